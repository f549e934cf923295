/*
 * Checks what a sign-in leaves behind for the next start: a session file with the address and
 * username, and the token in a credential store under those same two. A test fills them through
 * CreateAccount or by hand, then makes a second client and calls LoadSession on it, as a new run
 * would. The clients in a test share the file, the store and the service, so what one keeps or
 * removes is what the next one finds. Signing out and a 401 must clear both places, while an
 * adopted session must leave both alone.
 */
#include "Persistence/AccountTestSupport.h"

#include "Core/Log.h"
#include "Core/StringUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace
{
// A lasting store that fails to take the token, as a locked Secret Service would.
class FRefusingCredentialStore : public FVNMemoryCredentialStore
{
public:
    // It calls itself lasting, so a failed Put is reported as a refusal and not as the lack of a
    // Secret Service.
    FRefusingCredentialStore() : FVNMemoryCredentialStore(true) {}
    bool Put(const FVNCredentialKey& Key, const std::string& Token) override
    {
        // The base store does take the token; only the return value tells the caller that it was
        // refused.
        FVNMemoryCredentialStore::Put(Key, Token);
        return false;
    }
};

class AccountSession : public FAccountServiceTest
{
protected:
    std::string SessionFile() const { return UVNAccountClient::SessionFilePath(); }
    std::string SessionText() const { return ReadFile(SessionFile()); }
    std::optional<std::string> StoredToken(const std::string& User) const
    {
        // The cast lets this const helper call Get. The result is empty when nothing is stored for
        // that user at the service's address.
        return const_cast<FVNMemoryCredentialStore&>(Credentials).Get(FVNCredentialKey{Service.BaseUrl(), User});
    }
    void WriteSessionFile(const std::string& Text)
    {
        std::string Error;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, SessionFile(), Error)) << Error;
    }
};
} // namespace

TEST_F(AccountSession, TheFileHoldsTheAddressAndUsernameAndTheTokenGoesToTheCredentialStore)
{
    EXPECT_EQ(SessionFile(), Temp / "Account/session.json");
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->CreateAccount("ann", "pw", std::move(D)); }).bOk);
    EXPECT_EQ(SessionText(), "{\"url\":\"" + Service.BaseUrl() + "\",\"username\":\"ann\"}");
    EXPECT_EQ(StoredToken("ann"), Client->Token);
    EXPECT_EQ(SessionText().find(Client->Token), std::string::npos);

    // The next start, with the address in other letters, is signed in; another address is not.
    UVNAccountClient* Next = MakeClient();
    Next->BaseUrl = VNString::ToUpper(Service.BaseUrl());
    Next->LoadSession();
    EXPECT_EQ(Next->Token, Client->Token);
    EXPECT_EQ(Next->Username, "ann");
    // The list is not part of what is kept, so it stays empty until the service is asked.
    EXPECT_TRUE(Next->Characters.empty());
    UVNAccountClient* Elsewhere = MakeClient();
    Elsewhere->BaseUrl = "http://127.0.0.1:1";
    Elsewhere->LoadSession();
    EXPECT_TRUE(Elsewhere->Token.empty());
    // A client for another address ignores the file but must not remove it, since it still serves
    // the first address.
    EXPECT_TRUE(FFileHelper::FileExists(SessionFile()));
}

TEST_F(AccountSession, ATokenFoundInTheFileMovesToTheCredentialStoreAtOnce)
{
    // This file carries the token itself. Loading has to use it, put it in the store and write the
    // file again without it, all without a log line.
    WriteSessionFile("{\"url\":\"" + Service.BaseUrl() + "\",\"username\":\"ann\",\"token\":\"old-secret\"}");
    FLogCapture Logs;
    Client->LoadSession();
    EXPECT_EQ(Client->Token, "old-secret");
    EXPECT_EQ(SessionText(), "{\"url\":\"" + Service.BaseUrl() + "\",\"username\":\"ann\"}");
    EXPECT_EQ(StoredToken("ann"), "old-secret");
    EXPECT_TRUE(Logs.Lines().empty());

    // When the file can't be written again, the file holding the token goes rather than stays.
    WriteSessionFile("{\"url\":\"" + Service.BaseUrl() + "\",\"username\":\"ann\",\"token\":\"old-secret\"}");
    // A directory under the .part name makes writing the session file fail. The token must still
    // work for this run, but the file that holds it is removed.
    ASSERT_EQ(mkdir((SessionFile() + ".part").c_str(), 0755), 0);
    UVNAccountClient* Next = MakeClient();
    Next->LoadSession();
    EXPECT_EQ(Next->Token, "old-secret");
    EXPECT_FALSE(FFileHelper::FileExists(SessionFile()));
    EXPECT_TRUE(Logs.ContainsFragment("LogVornaAccounts", "Couldn't keep the session in"));
}

TEST_F(AccountSession, UnreadableOrForeignFilesLeaveTheClientSignedOut)
{
    // The first three can't be read as a session. The last is well formed, but the store has no
    // token for that user, and a username alone signs nobody in.
    for (const std::string& Text : {std::string(""), std::string("[]"), std::string("{\"url\":5}"),
                                    "{\"url\":\"" + Service.BaseUrl() + "\",\"username\":\"nobody\"}"})
    {
        WriteSessionFile(Text);
        UVNAccountClient* Next = MakeClient();
        Next->LoadSession();
        EXPECT_TRUE(Next->Token.empty()) << Text;
    }
}

TEST_F(AccountSession, SigningOutForgetsTheSessionButKeepsTheUsername)
{
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->CreateAccount("ann", "pw", std::move(D)); }).bOk);
    const std::string Token = Client->Token;
    FLogCapture Logs;
    Client->SignOut();
    EXPECT_TRUE(Client->Token.empty());
    EXPECT_EQ(Client->Username, "ann");
    EXPECT_FALSE(FFileHelper::FileExists(SessionFile()));
    EXPECT_FALSE(StoredToken("ann").has_value());
    EXPECT_TRUE(Logs.Contains("LogVornaAccounts", ELogVerbosity::Log, "Signed out of ann"));
    // All the checks above pass without pumping, because signing out clears the local state
    // without waiting for the service. Only the DELETE needs the Flush.
    Client->Flush(3.0f);
    EXPECT_EQ(Service.Requests().back().Method, "DELETE");
    EXPECT_EQ(Service.Requests().back().Header("Authorization"), "Bearer " + Token);

    // Signed out already: nothing is sent or logged, and a session file still goes.
    WriteSessionFile("{\"url\":\"x\",\"username\":\"y\"}");
    Logs.Clear();
    const size_t Before = Service.NumRequests();
    Client->SignOut();
    EXPECT_EQ(Service.NumRequests(), Before);
    EXPECT_TRUE(Logs.Lines().empty());
    EXPECT_FALSE(FFileHelper::FileExists(SessionFile()));
}

TEST_F(AccountSession, ADroppedSessionRemovesTheEntryItWasStoredUnderEvenAfterARename)
{
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->CreateAccount("ann", "pw", std::move(D)); }).bOk);
    // The token was stored under "ann", and this answer changes the username to "Ann2". Removing
    // the entry by the current name would leave the first one behind, which is why the check below
    // counts the whole store instead of looking up one name.
    Service.GetWorld().Script("GET", "/me", FFakeReply(200, "{\"account\":{\"username\":\"Ann2\"}}"));
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->RefreshAccount(std::move(D)); }).bOk);
    EXPECT_EQ(Client->Username, "Ann2");
    Service.GetWorld().Script("GET", "/me", FFakeReply(401, "{}"));
    EXPECT_EQ(Call([&](FVNOnDone D) { Client->RefreshAccount(std::move(D)); }).Text,
              "Your sign-in has run out: sign in again");
    EXPECT_TRUE(Client->Token.empty());
    EXPECT_EQ(Credentials.Num(), 0u);
    EXPECT_FALSE(FFileHelper::FileExists(SessionFile()));
}

TEST_F(AccountSession, AnAdoptedSessionNeverTouchesTheFileOrTheCredentialStore)
{
    // The file and the store hold a complete session for the same address, so LoadSession would
    // have something to load if the adopted client looked.
    WriteSessionFile("{\"url\":\"" + Service.BaseUrl() + "\",\"username\":\"other\"}");
    Credentials.Put(FVNCredentialKey{Service.BaseUrl(), "other"}, "other-token");
    Client->AdoptSession("adopted", "ann");
    EXPECT_FALSE(Client->bRememberSession);
    Client->LoadSession();
    EXPECT_EQ(Client->Token, "adopted");
    Service.GetWorld().Accounts["ann"].Password = "pw";
    // Even a sign-in with a password, and the sign-out after it, leave the other user's file and
    // token as they were: adopting turns remembering off for this client from then on.
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->SignIn("ann", "pw", std::move(D)); }).bOk);
    Client->SignOut();
    EXPECT_EQ(SessionText(), "{\"url\":\"" + Service.BaseUrl() + "\",\"username\":\"other\"}");
    EXPECT_EQ(Credentials.Num(), 1u);
    EXPECT_EQ(StoredToken("other"), "other-token");
}

TEST_F(AccountSession, WithoutALastingCredentialStoreTheTokenStaysInMemoryOnly)
{
    FVNMemoryCredentialStore ThisRunOnly(false);
    // The override puts this store in place of the fixture's. The file is still written with the
    // username, so only the token is lost at the end of the run.
    FVNCredentialStoreOverride Override(ThisRunOnly);
    FLogCapture Logs;
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->CreateAccount("ann", "pw", std::move(D)); }).bOk);
    EXPECT_FALSE(Client->Token.empty());
    EXPECT_EQ(SessionText(), "{\"url\":\"" + Service.BaseUrl() + "\",\"username\":\"ann\"}");
    for (const FLogLine& Line : Logs.Lines())
    {
        // A token that can't be kept must not turn up in a log line either.
        EXPECT_EQ(Line.Message.find(Client->Token), std::string::npos) << Line.Message;
    }
}

// A session not kept whole is one warning naming the session file, followed by why: each part
// that could not be kept, or no Secret Service to keep the token in. A session kept whole warns nothing.
TEST_F(AccountSession, ASessionNotKeptWarnsWithTheSessionFileAndThenSaysWhy)
{
    const std::string NotKept = "Couldn't keep the session in " + SessionFile() + ": you'll sign in again next time";
    const std::string RefusedToken = "The credential store refused the sign-in token";
    const std::string NoSecretService = "No Secret Service runs to keep the sign-in token: it lasts for this run only";
    const std::string FileFailed = "The session file couldn't be written: ";
    enum class EStore
    {
        Keeps,
        Refuses,
        ThisRunOnly
    };
    struct FCase
    {
        const char* What;
        EStore Store;
        bool bFileBlocked;
        std::vector<std::string> Expected; // each a whole line, or the start of one ending in ": "
    };
    // Warnings are compared by position, so their order counts: the general line first, then the
    // file, then the token.
    const FCase Cases[] = {
        {"kept whole", EStore::Keeps, false, {}},
        {"token refused", EStore::Refuses, false, {NotKept, RefusedToken}},
        {"no Secret Service", EStore::ThisRunOnly, false, {NotKept, NoSecretService}},
        {"file blocked", EStore::Keeps, true, {NotKept, FileFailed}},
        {"both lost", EStore::Refuses, true, {NotKept, FileFailed, RefusedToken}},
    };
    // mkdir makes no parent folders, so writing the file once ensures its folder is there before a
    // case puts the blocking directory in it.
    WriteSessionFile("{}");
    int32 Account = 0;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        FRefusingCredentialStore Refusing;
        FVNMemoryCredentialStore ThisRunOnly(false);
        // Left empty, it keeps the fixture's own store in use. It is declared after the two stores
        // so that it is destroyed before them.
        std::optional<FVNCredentialStoreOverride> Override;
        if (Case.Store == EStore::Refuses)
        {
            Override.emplace(Refusing);
        }
        else if (Case.Store == EStore::ThisRunOnly)
        {
            Override.emplace(ThisRunOnly);
        }
        const std::string Blocker = SessionFile() + ".part";
        ASSERT_TRUE(!Case.bFileBlocked || mkdir(Blocker.c_str(), 0755) == 0);
        FLogCapture Logs;
        UVNAccountClient* Next = MakeClient();
        // The cases share one service, so each signs up under a new name, user1 to user5; a name
        // used twice could be refused.
        EXPECT_TRUE(Call([&](FVNOnDone D) { Next->CreateAccount("user" + std::to_string(++Account), "pw", std::move(D)); }).bOk);
        EXPECT_FALSE(Next->Token.empty()) << "signed in for this run all the same";
        std::vector<std::string> Warned;
        for (const FLogLine& Line : Logs.Lines())
        {
            // Lower values are more severe, so this also collects errors, which then fail the
            // check for exactly Warning.
            if (Line.Verbosity <= ELogVerbosity::Warning)
            {
                EXPECT_EQ(Line.Category, "LogVornaAccounts");
                EXPECT_EQ(Line.Verbosity, ELogVerbosity::Warning);
                Warned.push_back(Line.Message);
            }
        }
        ASSERT_EQ(Warned.size(), Case.Expected.size()) << ::testing::PrintToString(Warned);
        for (size_t Index = 0; Index < Warned.size(); ++Index)
        {
            const std::string& Expected = Case.Expected[Index];
            // What follows the colon is the system's reason and can vary, so the line only has to
            // start this way and go on with something.
            if (Expected.ends_with(": "))
            {
                EXPECT_TRUE(Warned[Index].starts_with(Expected) && Warned[Index].size() > Expected.size()) << Warned[Index];
            }
            else
            {
                EXPECT_EQ(Warned[Index], Expected);
            }
        }
        // The next blocked case makes the same directory again and would fail if it were still
        // there. Where none was made, the call fails and its result doesn't matter.
        rmdir(Blocker.c_str());
    }
}

TEST(CredentialStore, NoSecretServiceIsFoundWithoutASessionBus)
{
    // The values are copied because setenv and unsetenv can invalidate what getenv returned.
    // Afterwards the pointers only tell whether a variable was set at all.
    const char* Saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string Previous = Saved ? Saved : "";
    const char* SavedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string PreviousRuntime = SavedRuntime ? SavedRuntime : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vorna-bus", 1);
    EXPECT_FALSE(Vorna::Credentials::IsSecretServiceRunning());
    // Without an address D-Bus can still find the bus in the runtime directory, so that has to
    // point nowhere as well.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    EXPECT_FALSE(Vorna::Credentials::IsSecretServiceRunning());
    // The environment is shared by the whole process, so it is put back for later tests. A
    // variable that was not set is removed again, not left empty.
    Saved ? setenv("DBUS_SESSION_BUS_ADDRESS", Previous.c_str(), 1) : unsetenv("DBUS_SESSION_BUS_ADDRESS");
    SavedRuntime ? setenv("XDG_RUNTIME_DIR", PreviousRuntime.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
}
