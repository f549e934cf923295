// The world game mode across the loopback: the join options reach admission,
// a player without a ticket is turned away and its title screen hears why,
// and the handshake checks exactly the game module's network-version hooks.
#include "Vorna/Game/VNGameMode.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Game/VNPlayerController.h"
#include "Vorna/Settings/VornaGameModule.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Persistence/VNMemoryPlayerStore.h"
#include "Vorna/Persistence/VNPersistence.h"

#include "Framework/Engine.h"
#include "Framework/NetTestHarness.h"
#include "Framework/PlayerState.h"

#include "Net/NetConnection.h"
#include "Net/NetDriver.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/NetworkVersion.h"
#include "Core/Utf16.h"

#include "Characters/GameLoopbackSetup.h"
#include "SettingsScope.h"

#include <gtest/gtest.h>

namespace
{
// Runs a real server and its clients in one process through FNetTestHarness. Harness is null until
// StartServer has run, so a test calls that first, adds clients with join options, and then steps
// the harness until the state it waits for is there.
class FGameModeNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saving starts off, and a test that needs it turns it on after StartServer. StartupModule
        // has to follow ResetForTests: it installs the game's version hooks, and a later reset
        // would drop them again.
        GetMutableDefault<UVNOnlineSettings>()->bSavePlayers = false;
        FCommandLine::Reset();
        FNetworkVersion::ResetForTests();
        FVornaGameModule().StartupModule();
    }
    void TearDown() override
    {
        // The server and clients go down while the version hooks and test settings are still in
        // place.
        Harness.reset();
        FNetworkVersion::ResetForTests();
    }

    // A dedicated "Overworld" under the world game mode, its players kept in memory.
    void StartServer(bool bSignIns, FLoopbackConditions Conditions = {})
    {
        // Set before the harness is built, so the server's world already starts with the wanted
        // sign-in rule.
        GetMutableDefault<UVNOnlineSettings>()->bAccountsOnServer = bSignIns;
        FNetTestHarnessOptions Options = WorldGameHarnessOptions();
        Options.Conditions = Conditions;
        Harness = std::make_unique<FNetTestHarness>(Options);
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        UVNPersistence* Persistence = Harness->Server().GameInstance->GetSubsystem<UVNPersistence>();
        ASSERT_NE(Persistence, nullptr);
        // The store is swapped in once the server runs and before a test adds a client, so the
        // joins and saves of the test meet this store. Tickets must be added to it after
        // StartServer, since each call makes a new one.
        Store = NewObject<UVNMemoryPlayerStore>(Persistence);
        Persistence->SetStore(Store);
    }

    // Steps the whole harness until this client's world is the title map. The null check lets the
    // wait go on through a step at which the client has no world.
    bool BackOnTheTitleMap(int32 Client)
    {
        return Harness->StepUntil([&] {
            const UWorld* World = Harness->Client(Client).World;
            return World && World->GetMapName() == "MainMenu";
        });
    }

    // From before SetUp's settings to after the test.
    FSettingsScope Settings;
    // Held by pointer so that a test can drop one server and start another with different
    // settings.
    std::unique_ptr<FNetTestHarness> Harness;
    // Made with the server's persistence subsystem as its outer, so it must not be used once
    // Harness is reset.
    UVNMemoryPlayerStore* Store = nullptr;
};
} // namespace

TEST_F(FGameModeNetTest, APlayerWithoutATicketIsTurnedAwayAndItsTitleScreenSaysWhy)
{
    StartServer(true);
    FLogCapture Log;
    const int32 Zed = Harness->AddClient("?Name=Zed");
    ASSERT_TRUE(BackOnTheTitleMap(Zed));
    // The same sentence must turn up in three places: the client's travel failure, the server's
    // join log and the account notice, which puts its own words in front.
    const std::string Reason = "Sign in on the title screen to play on this server";
    EXPECT_EQ(Harness->Client(Zed).LastTravelFailure, Reason);
    EXPECT_TRUE(Log.ContainsFragment("LogVornaJoin", "away: " + Reason));
    // Gives the drop time to arrive before the notice is read. Read earlier, the notice would not
    // show that the refusal outlives the drop.
    Harness->Step(2);
    UVNAccountSubsystem* Accounts = Harness->Client(Zed).GameInstance->GetSubsystem<UVNAccountSubsystem>();
    ASSERT_NE(Accounts, nullptr);
    // The drop that follows the kick leaves the refusal in place.
    EXPECT_EQ(Accounts->TakeNotice(), "The server turned you away: " + Reason);
    EXPECT_EQ(Harness->ServerGameMode()->GetNumPlayers(), 0);
}

TEST_F(FGameModeNetTest, TheNameAndTicketOptionsReachTheWorldGameMode)
{
    StartServer(true);
    FVNSeat Seat;
    // The seat's name differs from the Name option, so the check below tells which of them won:
    // Aria from the ticket, not Zed from the options.
    Seat.CharacterId = "c-17";
    Seat.Name = "Aria";
    Store->AddTicket("good-ticket", Seat);
    Harness->AddClient("?Name=Zed?Ticket=good-ticket");
    ASSERT_TRUE(Harness->StepUntilJoined());
    // Looks at the client's own copy of the player state, which may be missing or still hold
    // another name just after the join, hence the wait and the null check.
    EXPECT_TRUE(Harness->StepUntil([&] {
        const APlayerState* State = Harness->ClientController(0)->PlayerState;
        return State && State->GetPlayerName() == "Aria";
    }));

    // Without sign-ins the ticket stays with the controller, cut to 256 units.
    Harness.reset();
    StartServer(false);
    // 300 letters t are 300 UTF-16 units, 44 more than the limit. With no ticket redeemed, the
    // player keeps the name from its options.
    Harness->AddClient("?Name=Ann?Ticket=" + std::string(300, 't'));
    ASSERT_TRUE(Harness->StepUntilJoined());
    auto* Server = Cast<AVNPlayerController>(Harness->ServerControllerOf(0));
    ASSERT_NE(Server, nullptr);
    EXPECT_EQ(VNUtf16::Utf16Length(Server->JoinTicket), AVNGameMode::MaxTicketUnits);
    EXPECT_EQ(Server->PlayerState->GetPlayerName(), "Ann");
    EXPECT_EQ(Harness->ServerGameMode()->GetNumPlayers(), 1);
}

// The operator's lines of a ticket join: the connection's join line has only the address, so the
// redeemed ticket names the player at that address; seating and leaving are the players' lines.
TEST_F(FGameModeNetTest, ATicketJoinNamesThePlayerOnceRedeemedAndNeverLogsTheTicket)
{
    StartServer(true);
    // Turned on after StartServer has put the memory store in place. The leaving line checked
    // below says "saving" because of it.
    GetMutableDefault<UVNOnlineSettings>()->bSavePlayers = true;
    FLogCapture Log;
    FVNSeat Seat;
    Seat.CharacterId = "c-17";
    Seat.Name = "Aria";
    Seat.Username = "aria";
    // Level 4 and the two discovered places are what the joined line must report as "level 4, 2
    // gateways discovered".
    Seat.bHasRecord = true;
    Seat.Record.Level = 4;
    Seat.Record.Discovered = {FVNPlaceRef{FName("Overworld"), FName("gw_stonegate")}, FVNPlaceRef{FName("Overworld"), FName("gw_old_mill")}};
    Store->AddTicket("secret-ticket", Seat);
    Harness->AddClient("?Name=Zed?Ticket=secret-ticket");
    ASSERT_TRUE(Harness->StepUntilJoined());
    APlayerController* Server = Harness->ServerControllerOf(0);
    ASSERT_TRUE(Harness->StepUntil([&] { return Server->PlayerState->GetPlayerName() == "Aria"; }));
    // Read while the connection is still up, because the line about leaving, checked after the
    // client is gone, needs the address too.
    const std::string Address = Server->NetConnection->GetRemoteAddress();
    EXPECT_TRUE(Log.Contains("LogVornaPlayers", ELogVerbosity::Log, Address + " signed in as Aria"));
    EXPECT_TRUE(Log.Contains("LogVornaPlayers", ELogVerbosity::Log,
                             Server->GetName() + " joined as Aria (c-17, account aria): level 4, 2 gateways discovered"));
    // The seating line belongs to the players' category and must not appear a second time under
    // the join category.
    EXPECT_FALSE(Log.ContainsFragment("LogVornaJoin", "joined as"));

    Harness->RemoveClient(0);
    Harness->Step(3);
    EXPECT_TRUE(Log.Contains("LogNet", ELogVerbosity::Log, "Aria (" + Address + ") left: The player left."));
    bool bLeaving = false;
    for (const FLogLine& Line : Log.Lines())
    {
        // Goes through the captured lines of every category, so a ticket printed by any part of
        // the join would fail here.
        EXPECT_EQ(Line.Message.find("secret-ticket"), std::string::npos) << Line.Message;
        // Compares only up to "X=", since the coordinates depend on where the pawn stood. Once a
        // match is found, the flag stays true for the rest of the loop.
        bLeaving = bLeaving || (Line.Category == "LogVornaPlayers" &&
                                Line.Message.starts_with("c-17 is leaving (saving; last known: 2 gateways, X="));
    }
    EXPECT_TRUE(bLeaving) << "the leaving line tells what was last known of the player";
}

TEST_F(FGameModeNetTest, TheHandshakeChecksTheGameModulesNetworkVersion)
{
    // Client and server share one process and so one set of version hooks. The latency leaves a
    // gap between the client sending its hello and the server checking it, in which the hooks can
    // be swapped.
    FLoopbackConditions Slow;
    Slow.LatencySeconds = 0.1;
    StartServer(false, Slow);
    Harness->AddClient("?Name=Same");
    ASSERT_TRUE(Harness->StepUntilJoined());

    // A client built with version 25: its hello leaves with 25, the server's module says 24.
    FNetworkVersion::ResetForTests();
    FNetworkVersion::SetLocalNetworkVersionOverride([] { return 25u; });
    const int32 Newer = Harness->AddClient("?Name=Newer");
    // In this state the client's hello has left with 25 while it is still on its way to the
    // server.
    ASSERT_TRUE(Harness->StepUntil([&] {
        return Harness->ClientDriver(Newer)->GetServerConnection()->GetState() == ENetConnectionState::Welcomed;
    }));
    // Puts the module's version 24 back before the next step. With the override still in place the
    // server would also answer 25, and the two would agree.
    FNetworkVersion::ResetForTests();
    FVornaGameModule().StartupModule();
    ASSERT_TRUE(BackOnTheTitleMap(Newer));
    EXPECT_EQ(Harness->Client(Newer).LastTravelFailure,
              "The server runs network version 24, this game network version 25: they can't play together.");
    // The one player counted is the first client, which joined with a matching version and is not
    // disturbed by the refusal.
    EXPECT_EQ(Harness->ServerGameMode()->GetNumPlayers(), 1);
}

TEST_F(FGameModeNetTest, WithoutSignInsAVisitShorterThanTheFirstAutosaveIsSavedAtLogout)
{
    StartServer(false);
    GetMutableDefault<UVNOnlineSettings>()->bSavePlayers = true;
    FLogCapture Log;
    Harness->AddClient("?Name=Ann");
    ASSERT_TRUE(Harness->StepUntilJoined());
    UVNPersistence* Persistence = Harness->Server().GameInstance->GetSubsystem<UVNPersistence>();
    EXPECT_TRUE(Persistence->IsLoaded(Harness->ServerControllerOf(0))) << "loaded at login, before any autosave";
    Harness->RemoveClient(0);
    Harness->Step(3);
    // Without sign-ins the record is filed under the player's name, not under a character id such
    // as c-17.
    const FVNPlayerRecord* Saved = Store->FindRecord("Ann");
    ASSERT_NE(Saved, nullptr);
    EXPECT_TRUE(Saved->bHasLocation) << "taken from the pawn before it went";
    // The location text is built from the saved record, so the log line and the record must agree
    // on it.
    EXPECT_TRUE(Log.Contains("LogVornaPlayers", ELogVerbosity::Log,
                             "Ann is leaving (saving; last known: 0 gateways, " + Saved->Location.ToString() + ")"));
    EXPECT_FALSE(Log.ContainsFragment("LogVornaPlayers", "never tracked"));
}

TEST_F(FGameModeNetTest, APlayerTurnedAwayLeavesUnsavedWithTheReasonAndNoWarning)
{
    StartServer(true);
    // Saving is on, so the empty store at the end comes from the refusal and not from the setting.
    GetMutableDefault<UVNOnlineSettings>()->bSavePlayers = true;
    FLogCapture Log;
    const int32 Zed = Harness->AddClient("?Name=Zed");
    ASSERT_TRUE(BackOnTheTitleMap(Zed));
    Harness->Step(3);
    size_t Said = 0;
    for (const FLogLine& Line : Log.Lines())
    {
        // Matches the ending alone, which leaves open how the line names the player. The count
        // shows that it is said once, and at normal verbosity.
        if (Line.Message.ends_with(" left before the server admitted them: not saved"))
        {
            ++Said;
            EXPECT_EQ(Line.Verbosity, ELogVerbosity::Log);
        }
    }
    EXPECT_EQ(Said, 1u);
    EXPECT_FALSE(Log.ContainsFragment("LogVornaPlayers", "never tracked"));
    EXPECT_EQ(Store->NumRecords(), 0u);
}
