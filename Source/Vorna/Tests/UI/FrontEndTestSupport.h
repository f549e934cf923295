// A title screen on a title map whose game instance talks to the fake account
// service, with a fixed clock: tests step it (Tick), wait for its requests
// (Pump) and read its state, or draw it in headless ImGui frames.
#pragma once
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/UI/VNFrontEnd.h"

#include "Persistence/AccountTestSupport.h"

#include "Framework/Engine.h"
#include "Framework/PlayerController.h"

#include "World/World.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"

#include "SettingsScope.h"

#include <memory>

class FFrontEndTest : public FAccountServiceTest
{
protected:
    void SetUp() override
    {
        FAccountServiceTest::SetUp();
        FCommandLine::Set("");
        UVNOnlineSettings* Online = GetMutableDefault<UVNOnlineSettings>();
        Online->AccountServiceUrl = Service.BaseUrl();
        Online->RequestTimeout = 2.0f;
    }
    void TearDown() override
    {
        FrontEnd.reset();
        if (Context)
        {
            UEngine::Get()->DestroyContext(*Context);
        }
        FCommandLine::Reset();
        FAccountServiceTest::TearDown();
    }

    // The title map with its game instance; no account service when bService is false.
    void OpenTitleMap(bool bService = true)
    {
        if (!bService)
        {
            GetMutableDefault<UVNOnlineSettings>()->AccountServiceUrl.clear();
        }
        Context = &UEngine::Get()->CreateContext(ENetMode::Standalone);
        std::string Error;
        ASSERT_TRUE(UEngine::Get()->Browse(*Context, "MainMenu", Error)) << Error;
    }
    SVNFrontEnd& Open(bool bService = true)
    {
        if (!Context)
        {
            OpenTitleMap(bService);
        }
        FrontEnd = SVNFrontEnd::Make(Player());
        return *FrontEnd;
    }
    APlayerController* Player() const { return Context->World->GetFirstPlayerController(); }
    UVNAccountSubsystem* Accounts() const { return UVNAccountSubsystem::GetAccountSubsystem(Player()); }
    UVNAccountClient* AccountClient() const { return Accounts()->GetClient(); }

    // Waits for the requests under way, then lets the clock pass a tick.
    void Pump()
    {
        EXPECT_TRUE(PumpHttpUntil([this] { return AccountClient()->Pending == 0; }));
        Tick();
    }
    void Tick(double Seconds = 0.0)
    {
        Clock.Advance(Seconds);
        FrontEnd->Tick();
    }
    // An account "ann" (password "password1") with characters named as given, oldest first.
    void MakeAccount(const std::vector<std::string>& Names)
    {
        FFakeServiceWorld& World = Service.GetWorld();
        std::lock_guard<std::mutex> Lock(World.Mutex);
        FFakeAccount& Account = World.Accounts["ann"];
        Account.Password = "password1";
        for (const std::string& Name : Names)
        {
            FFakeCharacter Character;
            Character.Id = "ch-" + std::to_string(World.NextNumber++);
            Character.Name = Name;
            Account.Characters.push_back(Character);
        }
    }
    void SignInElsewhere()
    {
        EXPECT_TRUE(Call([&](FVNOnDone D) { AccountClient()->SignIn("ann", "password1", std::move(D)); }).bOk);
    }
    size_t RequestsTo(const std::string& Method, const std::string& Path) const
    {
        size_t Count = 0;
        for (const FFakeRequest& Request : Service.Requests())
        {
            Count += Request.Method == Method && Request.Path == Path;
        }
        return Count;
    }

    FSettingsScope Settings;
    FClockOverride Clock{1000.0, FDateTime::UnixEpochTicks};
    FWorldContext* Context = nullptr;
    std::shared_ptr<SVNFrontEnd> FrontEnd;
};
