/*
 * Drives the account subsystem of a running game instance through restoring a session, choosing a
 * character, joining a server and reporting notices, with HTTP answered by a fake account service
 * inside the test. The fixture points the online settings at that service, and Start then creates
 * the world whose subsystem picks them up, so settings have to be changed before Start. Calls that
 * reach the service finish while HTTP is pumped and go through Call; a plain callback is used
 * where the answer must come before the call returns. Travel stays pending until the engine ticks,
 * which lets a test look at the URL first.
 */
#include "Vorna/Persistence/VNAccountPlayerStore.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Persistence/VNRecordJson.h"

#include "Persistence/AccountTestSupport.h"

#include "Vorna/Settings/VNOnlineSettings.h"

#include "Framework/Engine.h"
#include "Framework/PlayerController.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"

#include "SettingsScope.h"

#include <string>
#include <vector>

namespace
{
// A game instance with the account subsystem, on a world with a local player; the account
// service is the fake one unless a test starts without it.
class AccountSubsystem : public FAccountServiceTest
{
protected:
    void SetUp() override
    {
        FAccountServiceTest::SetUp();
        // Empties the command line so that options given to the test program do not reach the code
        // under test.
        FCommandLine::Set("");
        UVNOnlineSettings* Online = GetMutableDefault<UVNOnlineSettings>();
        // The extra slash matters: the first test expects the client's BaseUrl without it, so the
        // subsystem has to strip it.
        Online->AccountServiceUrl = Service.BaseUrl() + "/";
        // The first test expects the client to end up with 2 seconds, so this shorter value shows
        // that the setting is not taken as it stands.
        Online->RequestTimeout = 0.5f;
    }
    void TearDown() override
    {
        // Null when a test never called Start or has already destroyed the context itself.
        if (Context)
        {
            UEngine::Get()->DestroyContext(*Context);
        }
        FCommandLine::Reset();
        FAccountServiceTest::TearDown();
    }

    enum class EService
    {
        Fake,
        None,
    };
    // Creates the world and returns its account subsystem. For EService::None the URL is cleared
    // before the context exists, because the subsystem sets up its client as it starts. A failed
    // Browse is reported with EXPECT, as ASSERT cannot be used in a function that returns a value.
    UVNAccountSubsystem* Start(EService Use = EService::Fake)
    {
        if (Use == EService::None)
        {
            GetMutableDefault<UVNOnlineSettings>()->AccountServiceUrl.clear();
        }
        Context = &UEngine::Get()->CreateContext(ENetMode::Standalone);
        std::string Error;
        EXPECT_TRUE(UEngine::Get()->Browse(*Context, "Overworld", Error)) << Error;
        return Context->GameInstance->GetSubsystem<UVNAccountSubsystem>();
    }
    // Call it only between Start and the end of the context: neither Context nor its world is
    // checked.
    APlayerController* Player() const { return Context->World->GetFirstPlayerController(); }

    // From before SetUp's settings to after the test.
    FSettingsScope Settings;
    // The engine creates and destroys it. A test that destroys it early has to set this back to
    // null, or TearDown would destroy it again.
    FWorldContext* Context = nullptr;
};

// Sets only the id and name; the other members keep their defaults.
FVNCharacterSummary Character(const std::string& Id, const std::string& Name)
{
    FVNCharacterSummary Summary;
    Summary.Id = Id;
    Summary.Name = Name;
    return Summary;
}
} // namespace

// The session file and the credential are written before Start because the session is restored
// during start-up. The file holds only the URL and the username; the token comes from the
// credential kept under that pair.
TEST_F(AccountSubsystem, StartsItsClientForTheConfiguredServiceAndRestoresTheSession)
{
    std::string Error;
    ASSERT_TRUE(FFileHelper::SaveStringToFile("{\"url\":\"" + Service.BaseUrl() + "\",\"username\":\"ann\"}",
                                              UVNAccountClient::SessionFilePath(), Error));
    Credentials.Put(FVNCredentialKey{Service.BaseUrl(), "ann"}, "remembered");
    UVNAccountSubsystem* Accounts = Start();
    ASSERT_NE(Accounts, nullptr);
    ASSERT_NE(Accounts->Client, nullptr);
    EXPECT_EQ(Accounts->Client->GetOuter(), Accounts);
    EXPECT_EQ(Accounts->Client->BaseUrl, Service.BaseUrl());
    EXPECT_EQ(Accounts->Client->Timeout, 2.0f);
    EXPECT_TRUE(Accounts->Client->bRememberSession);
    EXPECT_EQ(Accounts->Client->Token, "remembered");
    EXPECT_EQ(UVNAccountSubsystem::GetAccountSubsystem(Player()), Accounts);
    EXPECT_EQ(UVNAccountSubsystem::GetAccountSubsystem(nullptr), nullptr);
    // With a clock that begins at 0, -100 is already outside the ten seconds for which a notice
    // holds back later failures.
    EXPECT_EQ(Accounts->NoticeTime, -100.0);
}

TEST_F(AccountSubsystem, JoiningGetsATicketThenChoosesTheCharacterAndTravelsWithIt)
{
    UVNAccountSubsystem* Accounts = Start();
    const FVNCharacterSummary Ann = SignUpWithCharacter(Accounts->Client);
    FLogCapture Logs;
    // The blanks around the address are on purpose: the travel URL below must hold it trimmed.
    const FDone Done =
        Call([&](FVNOnDone D) { Accounts->JoinServer(Player(), Ann, "  127.0.0.1:7777 ", std::move(D)); });
    EXPECT_TRUE(Done.bOk);
    EXPECT_EQ(Done.Text, "");
    ASSERT_TRUE(Context->bPendingTravel);
    // Cuts the ticket out by length alone, which would accept other text of the same length; the
    // next check compares the whole URL and so covers the prefix too.
    const std::string Ticket = Context->PendingTravelURL.substr(std::string("127.0.0.1:7777?Ticket=").size());
    EXPECT_EQ(Context->PendingTravelURL, "127.0.0.1:7777?Ticket=" + Ticket);
    // The ticket is one the service issued, and it is still there because nobody has redeemed it.
    EXPECT_EQ(Service.GetWorld().Tickets.count(Ticket), 1u);
    ASSERT_TRUE(Accounts->GetChosenCharacter().has_value());
    EXPECT_EQ(Accounts->GetChosenCharacter()->Id, Ann.Id);
    EXPECT_TRUE(Logs.Contains("LogVornaAccounts", ELogVerbosity::Log, "Joining 127.0.0.1:7777 as Ann"));

    // The travel fails here (no net layer): the notice says so, and no line shows the ticket.
    UEngine::Get()->Tick(0.016f);
    EXPECT_EQ(Accounts->TakeNotice(), "Couldn't join: This build can't join servers.");
    // The capture began before the join, so this covers the lines of the join as well as those of
    // the failed travel.
    for (const FLogLine& Line : Logs.Lines())
    {
        EXPECT_EQ(Line.Message.find(Ticket), std::string::npos) << Line.Message;
    }
}

TEST_F(AccountSubsystem, BadAddressesAndFailedTicketsKeepThePreviousChoice)
{
    UVNAccountSubsystem* Accounts = Start();
    const FVNCharacterSummary Ann = SignUpWithCharacter(Accounts->Client);
    Accounts->ChooseCharacter(Character("old", "Old"));
    // Counted after the sign-up, so that an unchanged number later shows that refused joins send
    // no request.
    const size_t Before = Service.NumRequests();
    const std::string Example = "Type the server's address, e.g. play.vorna.game:7777";
    // In turn: empty, only blanks, options after a host, and options with no host.
    for (const char* Address : {"", "   ", "host:7777?Name=admin", "?"})
    {
        // A plain callback instead of Call: nothing pumps HTTP here, so the refusal has to arrive
        // before JoinServer returns.
        std::optional<FDone> Done;
        Accounts->JoinServer(Player(), Ann, Address,
                             [&](bool bOk, const std::string& Text) {
                                 Done = FDone{true, bOk, Text};
                             });
        ASSERT_TRUE(Done.has_value()) << Address;
        EXPECT_FALSE(Done->bOk);
        EXPECT_EQ(Done->Text, Example);
    }
    // The address h:1 is acceptable by itself, so it is the missing controller that is refused
    // here, with the same text.
    std::optional<FDone> NoController;
    Accounts->JoinServer(nullptr, Ann, "h:1",
                         [&](bool bOk, const std::string& Text) {
                             NoController = FDone{true, bOk, Text};
                         });
    EXPECT_EQ(NoController->Text, Example);
    EXPECT_EQ(Service.NumRequests(), Before);

    // A script stays in force until it is replaced. The 401 further down has the same method and
    // path and so takes over from this 500.
    Service.GetWorld().Script("POST", "/me/join-tickets", FFakeReply(500, "{\"error\":\"Down for upkeep\"}"));
    EXPECT_EQ(Call([&](FVNOnDone D) { Accounts->JoinServer(Player(), Ann, "h:1", std::move(D)); }).Text,
              "Down for upkeep");
    // The earlier choice survives because a character is chosen only once its ticket has arrived.
    EXPECT_EQ(Accounts->GetChosenCharacter()->Id, "old");
    EXPECT_FALSE(Context->bPendingTravel);

    // The body carries no error text, so the message expected below is the client's own wording
    // for a 401.
    Service.GetWorld().Script("POST", "/me/join-tickets", FFakeReply(401, "{}"));
    EXPECT_EQ(Call([&](FVNOnDone D) { Accounts->JoinServer(Player(), Ann, "h:1", std::move(D)); }).Text,
              "Your sign-in has run out: sign in again");
    // Signed out: the choice is kept but not offered; this machine then plays by name.
    EXPECT_TRUE(Accounts->bHasChosen);
    EXPECT_FALSE(Accounts->GetChosenCharacter().has_value());
}

// An empty result means the address is accepted. Blanks around it are allowed, a tab counts as a
// blank, and a question mark is refused wherever it stands in these examples.
TEST_F(AccountSubsystem, TheJoinAddressRuleRefusesBlanksAndOptionsForEveryJoin)
{
    // The ticket join and the plain join (which has no ticket) share it.
    EXPECT_EQ(UVNAccountSubsystem::JoinAddressRefusal(" host:7777 "), "");
    for (const char* Address : {"", " \t", "host:7777?Name=x", "?listen"})
    {
        EXPECT_EQ(UVNAccountSubsystem::JoinAddressRefusal(Address),
                  "Type the server's address, e.g. " + UVNAccountSubsystem::ExampleServerAddress())
            << Address;
    }
}

TEST_F(AccountSubsystem, AnswersArrivingAfterTheControllerIsGoneAreDropped)
{
    UVNAccountSubsystem* Accounts = Start();
    const FVNCharacterSummary Ann = SignUpWithCharacter(Accounts->Client);
    FFakeReply Slow(200, "{\"ticket\":\"jt-late\"}");
    // Long enough for the request to be still under way when the world closes, yet well within the
    // client's 2-second timeout.
    Slow.DelaySeconds = 0.3;
    Service.GetWorld().Script("POST", "/me/join-tickets", Slow);
    bool bCalled = false;
    // Taken before the join, so that the later comparison concerns this request alone.
    const int32 Baseline = FHttpManager::Get().GetNumPending();
    Accounts->JoinServer(Player(), Ann, "h:1", [&](bool, const std::string&) { bCalled = true; });
    EXPECT_EQ(Accounts->Client->Pending, 1);
    // Shutting down closes the world first, then waits for the client's request.
    UEngine::Get()->DestroyContext(*Context);
    // Keeps TearDown from destroying the same context a second time.
    Context = nullptr;
    // Nothing here pumps HTTP, so DestroyContext itself has to see the request through.
    EXPECT_EQ(FHttpManager::Get().GetNumPending(), Baseline);
    EXPECT_FALSE(bCalled);
}

TEST_F(AccountSubsystem, PlayingHereChoosesTheCharacterAndOpensTheOverworld)
{
    UVNAccountSubsystem* Accounts = Start();
    FLogCapture Logs;
    // Without a controller there is nobody to travel, and no choice may be left behind either.
    Accounts->PlayHere(nullptr, Character("x", "Nobody"));
    EXPECT_FALSE(Accounts->bHasChosen);
    Accounts->PlayHere(Player(), Character("ch-1", "Ann"));
    EXPECT_TRUE(Accounts->bHasChosen);
    EXPECT_EQ(Accounts->Chosen.Name, "Ann");
    EXPECT_EQ(Context->PendingTravelURL, "Overworld");
    EXPECT_TRUE(Logs.Contains("LogVornaAccounts", ELogVerbosity::Log, "Playing Ann on our own"));
    // Not signed in: nothing is offered as chosen.
    EXPECT_FALSE(Accounts->GetChosenCharacter().has_value());
    // The choice made above was only held back: once a session exists it is offered without
    // choosing again.
    Accounts->Client->AdoptSession("t", "ann");
    ASSERT_TRUE(Accounts->GetChosenCharacter().has_value());
    EXPECT_EQ(Accounts->GetChosenCharacter()->Id, "ch-1");

    // Replaces the Overworld travel, which is still pending because no tick has carried it out.
    UVNAccountSubsystem::ReturnToMainMenu(Player());
    EXPECT_EQ(Context->PendingTravelURL, "MainMenu");
}

TEST_F(AccountSubsystem, ARefusalNoticeOutlivesTheDropThatFollowsItForTenSeconds)
{
    UVNAccountSubsystem* Accounts = Start();
    // A clock under the test's control lets both sides of the ten-second limit be checked without
    // waiting.
    FClockOverride Clock(1000.0, FDateTime::UnixEpochTicks);
    Accounts->SetNotice("The server turned you away: Full");
    EXPECT_EQ(Accounts->NoticeTime, 1000.0);
    // At 1009.9 the refusal is 9.9 seconds old and stays; the further 0.1 brings it to ten
    // seconds, and the same failure then replaces it.
    Clock.Advance(9.9);
    Accounts->OnNetworkFailure(Context->World, nullptr, ENetworkFailure::ConnectionLost, "closed");
    EXPECT_EQ(Accounts->Notice, "The server turned you away: Full");
    Clock.Advance(0.1);
    Accounts->OnNetworkFailure(Context->World, nullptr, ENetworkFailure::ConnectionLost, "closed");
    EXPECT_EQ(Accounts->Notice, "The connection to the server was lost (closed)");
    EXPECT_EQ(Accounts->TakeNotice(), "The connection to the server was lost (closed)");
    // Taking a notice empties its text but leaves its time, which is still the 1010.0 of the
    // replacement.
    EXPECT_EQ(Accounts->TakeNotice(), "");
    EXPECT_EQ(Accounts->NoticeTime, 1010.0);

    // An empty notice never holds anything back; a travel failure always replaces.
    Accounts->OnNetworkFailure(nullptr, nullptr, ENetworkFailure::PendingConnectionFailure, "refused");
    EXPECT_EQ(Accounts->Notice, "Couldn't join: refused");
    // No time has passed since the last notice, so the ten-second hold does not apply to travel
    // failures.
    Accounts->OnTravelFailure(Context->World, ETravelFailure::ClientTravelFailure, "no map");
    EXPECT_EQ(Accounts->Notice, "Couldn't get there: no map");

    // Another game instance's failures are not ours.
    FWorldContext& Other = UEngine::Get()->CreateContext(ENetMode::Standalone);
    std::string Error;
    ASSERT_TRUE(UEngine::Get()->Browse(Other, "Overworld", Error));
    // The travel is tried on the next tick, and its failure must reach only the subsystem of the
    // world concerned.
    UEngine::Get()->SetClientTravel(Other.World, "NoSuchMap");
    UEngine::Get()->Tick(0.016f);
    EXPECT_EQ(Accounts->Notice, "Couldn't get there: no map");
    EXPECT_EQ(Other.GameInstance->GetSubsystem<UVNAccountSubsystem>()->Notice,
              "Couldn't get there: There is no map named \"NoSuchMap\".");
    // Destroyed by hand because TearDown knows only of Context.
    UEngine::Get()->DestroyContext(Other);
}

TEST_F(AccountSubsystem, TheAccountStoreKeepsALocalCopyAndGoesThroughTheClient)
{
    UVNAccountSubsystem* Accounts = Start();
    const FVNCharacterSummary Ann = SignUpWithCharacter(Accounts->Client);
    UVNAccountPlayerStore* Store = Make<UVNAccountPlayerStore>();
    // The backup is wired up by hand and writes under the test's own temporary folder.
    UVNJsonPlayerStore* Backup = NewObject<UVNJsonPlayerStore>(Store);
    Backup->Folder = Temp / "Backup";
    Store->Backup = Backup;
    EXPECT_EQ(Store->Describe(), "an account (none)");
    EXPECT_FALSE(Store->ChecksSignIns());

    FVNPlayerRecord Record;
    Record.PlayerId = Ann.Id;
    Record.Level = 3;
    std::vector<bool> Saves;
    std::vector<EVNLoadResult> Loads;
    // With no client the save answers false and the load Failed, both before the call returns. The
    // backup file is written all the same, so the local copy does not depend on the account.
    Store->Save(Record, [&](bool bKept) { Saves.push_back(bKept); });
    Store->Load(Ann.Id, [&](EVNLoadResult Result, const FVNPlayerRecord&) { Loads.push_back(Result); });
    EXPECT_EQ(Saves, std::vector<bool>{false});
    EXPECT_EQ(Loads, std::vector<EVNLoadResult>{EVNLoadResult::Failed});
    std::string Pretty;
    std::string Error;
    ASSERT_TRUE(Vorna::RecordJson::ToText(Record, Pretty, Error));
    EXPECT_EQ(ReadFile(Temp / ("Backup/" + Ann.Id + ".json")), Pretty);

    // From here on the same store goes through the signed-in client.
    Store->Client = Accounts->Client;
    EXPECT_EQ(Store->Describe(), "the account ann at " + Service.BaseUrl());
    Record.Level = 4;
    Store->Save(Record, [&](bool bKept) { Saves.push_back(bKept); });
    // Waits up to five seconds for the request, so that the callback has run before the checks.
    Store->Flush(5.0f);
    EXPECT_EQ(Saves, (std::vector<bool>{false, true}));
    // The load has not been sent yet, so the last request is the save. Its body and the local copy
    // are the same text.
    EXPECT_EQ(Service.Requests().back().Body, ReadFile(Temp / ("Backup/" + Ann.Id + ".json")));
    std::optional<FVNPlayerRecord> Loaded;
    Store->Load(Ann.Id,
                [&](EVNLoadResult Result, const FVNPlayerRecord& R)
                {
                    if (Result == EVNLoadResult::Found)
                        Loaded = R;
                });
    Store->Flush(5.0f);
    ASSERT_TRUE(Loaded.has_value());
    // Level 4 is from the second save; the first, with level 3, never reached the service.
    EXPECT_EQ(Loaded->Level, 4);
    EXPECT_EQ(Loaded->PlayerId, Ann.Id);
}

TEST_F(AccountSubsystem, ANoticeIsKeptWithTheTimeItWasSet)
{
    UVNAccountSubsystem* Accounts = Start(EService::None);
    EXPECT_EQ(Accounts->GetNotice(), "");
    EXPECT_EQ(Accounts->GetNoticeTime(), -100.0);
    FClockOverride Clock(42.5, 0);
    Accounts->SetNotice("The server turned you away: full");
    EXPECT_EQ(Accounts->GetNotice(), "The server turned you away: full");
    EXPECT_EQ(Accounts->GetNoticeTime(), 42.5);
    // Looks the subsystem up from a world here, where the earlier tests start from a controller.
    EXPECT_EQ(GetAccountSubsystem(Context->World), Accounts);
}

TEST_F(AccountSubsystem, AChosenCharacterCountsOnlyWhileASessionIsHeld)
{
    UVNAccountSubsystem* Accounts = Start(EService::None);
    // Choosing needs no session; the choice is stored and merely not offered until there is one.
    Accounts->ChooseCharacter({"c-1", "Aria", 1, "", ""});
    EXPECT_FALSE(Accounts->GetChosenCharacter().has_value());
    Accounts->GetClient()->AdoptSession("token", "ann");
    ASSERT_TRUE(Accounts->GetChosenCharacter().has_value());
    EXPECT_EQ(Accounts->GetChosenCharacter()->Name, "Aria");
    // Drops the token, which hides the choice again, but keeps the username.
    Accounts->GetClient()->ForgetSession();
    EXPECT_FALSE(Accounts->GetChosenCharacter().has_value());
    EXPECT_EQ(Accounts->GetClient()->GetUsername(), "ann");
}

TEST_F(AccountSubsystem, WithoutAnAccountServiceEveryRequestAnswersAtOnceAsUnreachable)
{
    UVNAccountSubsystem* Accounts = Start(EService::None);
    APlayerController* Ann = Player();
    std::vector<std::string> Answers;
    // Folds the flag and the text into one string, so that one comparison checks the result and
    // the order of all six answers.
    const auto Keep = [&](bool bOk, const std::string& Text) { Answers.push_back((bOk ? "ok " : "no ") + Text); };
    UVNAccountClient* Client = Accounts->GetClient();
    ASSERT_EQ(Client->BaseUrl, "");
    Client->SignIn("ann", "secret", Keep);
    Client->CreateAccount("ann", "secret", Keep);
    Client->CreateCharacter("Aria", Keep);
    Accounts->JoinServer(Ann, {"c-1", "Aria", 1, "", ""}, "  ", Keep);
    Accounts->JoinServer(Ann, {"c-1", "Aria", 1, "", ""}, "host?Ticket=x", Keep);
    // This address passes the rule once trimmed and fails only for lack of a service, while the
    // two before it are refused for the address. The address is therefore checked first.
    Accounts->JoinServer(Ann, {"c-1", "Aria", 1, "", ""}, " host:7777 ", Keep);
    const std::string NoService = "no Can't reach the account server: check your connection and try again";
    const std::string BadAddress = "no Type the server's address, e.g. play.vorna.game:7777";
    EXPECT_EQ(Answers, (std::vector<std::string>{NoService, NoService, NoService, BadAddress, BadAddress, NoService}));
    EXPECT_FALSE(Accounts->GetChosenCharacter().has_value());
    // Requests that were never sent must not be left counted as under way.
    EXPECT_EQ(Client->Pending, 0);
}
