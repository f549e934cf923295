// An account client pointed at a fake account service, with calls that wait
// (pumping HTTP) for their completion.
#pragma once
#include "Vorna/Persistence/VNAccountClient.h"

#include "Persistence/FakeServices.h"
#include "Persistence/PersistenceTestSupport.h"

struct FDone
{
    bool bCalled = false;
    bool bOk = false;
    std::string Text;
};

// Starts an account call with a completion and pumps HTTP until it is called (at most MaxSeconds).
inline FDone CallAndWait(const std::function<void(FVNOnDone)>& Start, double MaxSeconds = 5.0)
{
    auto Result = std::make_shared<FDone>();
    Start([Result](bool bOk, const std::string& Text) { *Result = FDone{true, bOk, Text}; });
    EXPECT_TRUE(PumpHttpUntil([Result] { return Result->bCalled; }, MaxSeconds));
    return *Result;
}

class FAccountServiceTest : public FStoreTestBase
{
protected:
    void SetUp() override
    {
        FStoreTestBase::SetUp();
        Client = MakeClient();
    }

    UVNAccountClient* MakeClient()
    {
        UVNAccountClient* Made = Make<UVNAccountClient>();
        Made->BaseUrl = Service.BaseUrl();
        Made->Timeout = 2.0f;
        return Made;
    }

    // Starts a call with a completion and pumps until it is called.
    FDone Call(const std::function<void(FVNOnDone)>& Start) { return CallAndWait(Start); }

    // A signed-in account with one character "Ann" (returned).
    FVNCharacterSummary SignUpWithCharacter(UVNAccountClient* On, const std::string& User = "ann")
    {
        EXPECT_TRUE(Call([&](FVNOnDone D) { On->CreateAccount(User, "pw", std::move(D)); }).bOk);
        EXPECT_TRUE(Call([&](FVNOnDone D) { On->CreateCharacter("Ann", std::move(D)); }).bOk);
        return On->Characters.empty() ? FVNCharacterSummary() : On->Characters.front();
    }

    FFakeAccountService Service;
    UVNAccountClient* Client = nullptr;
};
