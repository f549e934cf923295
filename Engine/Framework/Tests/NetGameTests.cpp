// Players joining a server over the loopback: the login order with the join
// options, refusals (network version, a full server), a kick with its reason
// and the way back to the default map, leaving, a lost server, names, long
// texts, and the server's clock on clients.
#include "NetTestActors.h"
#include "TestProject.h"

#include "Framework/Engine.h"
#include "Framework/GameSession.h"
#include "Framework/NetGame.h"
#include "Framework/GameStateBase.h"
#include "Framework/NetGame.h"
#include "Framework/PlayerState.h"

#include "Net/NetConnection.h"
#include "Net/NetDriver.h"

#include "World/World.h"

#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/NetworkVersion.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
// A context without a world counts as not back yet, so StepUntil can poll this while the travel is
// still under way. The net mode check rules out a title map that is being played as the client of
// some server.
bool IsBackOnTheTitleMap(const FWorldContext& Context)
{
    const UWorld* World = Context.World;
    return World && World->GetMapName() == VNTestProject::TitleMap && World->GetNetMode() != ENetMode::Client;
}

// What the engine announces of network failures while it lives: the kind, the map the player was
// left on, and the reason.
struct FFailureListener
{
    // One entry per announcement in the order they came, such as "join on <map>: <reason>". The
    // tests compare the whole list, so a failure announced twice is noticed as well.
    std::vector<std::string> Heard;
    FDelegateHandle Handle;
    // The lambda keeps this pointer, so the listener must stay where it was built and unsubscribe
    // before it goes. The tests declare it after the harness, which makes it go first. The engine
    // must exist both here and in the destructor.
    FFailureListener()
    {
        Handle = UEngine::Get()->NetworkFailureEvent.AddLambda(
            [this](UWorld* World, UNetDriver*, ENetworkFailure Failure, const std::string& Why) {
                // Every kind other than the two named here is written as "lost".
                const char* Kind = Failure == ENetworkFailure::PendingConnectionFailure ? "join"
                                   : Failure == ENetworkFailure::FailureReceived        ? "told"
                                                                                        : "lost";
                Heard.push_back(std::string(Kind) + " on " + (World ? World->GetMapName() : "nothing") + ": " + Why);
            });
    }
    ~FFailureListener() { UEngine::Get()->NetworkFailureEvent.Remove(Handle); }
};

// Copies the matching steps in the order they were recorded. An empty result means that no step
// began with the prefix.
std::vector<std::string> StepsWith(const std::string& Prefix)
{
    std::vector<std::string> Found;
    for (const std::string& Step : NetTestSteps())
    {
        // With a start position of 0, rfind can match only at the beginning of the step, so this
        // is a prefix test and not a search.
        if (Step.rfind(Prefix, 0) == 0)
        {
            Found.push_back(Step);
        }
    }
    return Found;
}
} // namespace

TEST(NetGame, AJoiningPlayerLogsInWithItsOptionsInTheEnginesOrder)
{
    FNetTestHarness Harness(NetTestOptions());
    ASSERT_TRUE(Harness.IsServerRunning()) << Harness.GetError();
    // Long enough to show that the options arrive uncut: the expected init step below contains all
    // 300 characters.
    const std::string Ticket(300, 'T');
    Harness.AddClient("?Name=Ann?Ticket=" + Ticket);
    ASSERT_TRUE(Harness.StepUntilJoined());
    Harness.Step(3);
    // The whole list is compared, so an extra step or a different order fails just as a missing
    // one does.
    EXPECT_EQ(NetTestSteps(), (std::vector<std::string>{"init ?Name=Ann?Ticket=" + Ticket, "name Ann", "post-login"}));
    APlayerController* Server = Harness.ServerControllerOf(0);
    ASSERT_NE(Server, nullptr);
    EXPECT_FALSE(Server->IsLocalController());
    EXPECT_EQ(Server->GetRemoteAddress(), "127.0.0.1");
    EXPECT_EQ(Harness.ServerGameMode()->GetNumPlayers(), 1);
    APlayerController* Local = Harness.ClientController(0);
    ASSERT_NE(Local->PlayerState, nullptr);
    EXPECT_EQ(Local->PlayerState->GetPlayerName(), "Ann");
    EXPECT_EQ(Local->PlayerState->GetPlayerId(), Server->PlayerState->GetPlayerId());
    ASSERT_NE(Local->GetPawn(), nullptr);
    EXPECT_TRUE(Local->GetPawn()->IsLocallyControlled());
    EXPECT_EQ(Local->GetPawn()->GetLocalRole(), ENetRole::AutonomousProxy);
    AGameStateBase* GameState = Harness.ClientWorld(0)->GetGameState();
    ASSERT_NE(GameState, nullptr);
    // Compares pointers: the array must hold exactly one entry, and it must be the very object the
    // local controller refers to.
    EXPECT_EQ(GameState->PlayerArray, (std::vector<APlayerState*>{Local->PlayerState}));
}

TEST(NetGame, ARenameGoesThroughTheServersGameMode)
{
    FNetTestHarness Harness(NetTestOptions());
    Harness.AddClient("?Name=Ann");
    ASSERT_TRUE(Harness.StepUntilJoined());
    // The login has already recorded its own steps, among them "name Ann". Without this the
    // comparison with a single rename step would fail.
    NetTestSteps().clear();
    Harness.ClientController(0)->SetName("Bob");
    // The new name has to travel to the server and come back in the player state, where the last
    // check reads it on the client.
    Harness.Step(4);
    EXPECT_EQ(NetTestSteps(), (std::vector<std::string>{"rename Bob"}));
    EXPECT_EQ(Harness.ClientController(0)->PlayerState->GetPlayerName(), "Bob");
}

TEST(NetGame, RefusedPlayersGoBackToTheirDefaultMapWithTheReason)
{
    struct FCase
    {
        const char* What;
        int32 MaxPlayers;
        uint32 ServerVersion;
        const char* Reason;
    };
    // Each case leaves just one ground for refusal: 16 free seats with versions 25 and 24, or
    // equal versions with a single seat that is already taken.
    const FCase Cases[] = {
        {"a different network version", 16, 25,
         "The server runs network version 25, this game network version 24: they can't play together."},
        {"a full server", 1, 24, "Server full."},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // The joining game has to start as version 24. In the second round the server's override
        // from the first, 25, is still set at this point.
        FNetworkVersion::ResetForTests();
        FNetworkVersion::SetLocalNetworkVersionOverride([] { return 24u; });
        FNetTestHarnessOptions Options = NetTestOptions();
        // Server and client share one process and so one version override. The delay keeps the
        // hello on its way long enough to swap the version before the server reads it.
        Options.Conditions.LatencySeconds = 0.1;
        FNetTestHarness Harness(Options);
        FFailureListener Failures;
        Harness.ServerGameMode()->GameSession->MaxPlayers = Case.MaxPlayers;
        // The first player takes the only seat, so that the late one finds the server full.
        if (Case.MaxPlayers == 1)
        {
            Harness.AddClient("?Name=First");
            ASSERT_TRUE(Harness.StepUntilJoined());
        }
        const int32 Refused = Harness.AddClient("?Name=Late");
        // Once the hello has left the client, the server checks it against its own version.
        ASSERT_TRUE(Harness.StepUntil([&] {
            const UNetConnection* Server = Harness.ClientDriver(Refused)->GetServerConnection();
            return Server->GetState() == ENetConnectionState::Welcomed;
        }));
        FNetworkVersion::ResetForTests();
        const uint32 ServerVersion = Case.ServerVersion;
        // From here on the version asked for is the server's. For the full server it is 24 again,
        // so the version check passes and only the seats decide.
        FNetworkVersion::SetLocalNetworkVersionOverride([ServerVersion] { return ServerVersion; });
        EXPECT_TRUE(Harness.StepUntil([&] { return IsBackOnTheTitleMap(Harness.Client(Refused)); }));
        EXPECT_EQ(Harness.Client(Refused).LastTravelFailure, Case.Reason);
        // One more frame gives a repeated announcement the chance to show up: the list must hold
        // exactly one.
        Harness.Step();
        EXPECT_EQ(Failures.Heard, (std::vector<std::string>{"join on " + VNTestProject::TitleMap + ": " + Case.Reason}));
        EXPECT_EQ(Harness.ServerGameMode()->GetNumPlayers(), Case.MaxPlayers == 1 ? 1 : 0);
        // The refusal comes before the init step of the login, so the game mode has recorded
        // nothing for this player.
        EXPECT_TRUE(StepsWith("init ?Name=Late").empty());
    }
    FNetworkVersion::ResetForTests();
}

// Listen is run against a transport that only notes the number of connections asked for. Each case
// changes the seats of the same game session and listens again.
TEST(NetGame, AServerListensForItsSeatsAndAMarginOfConnections)
{
    // Records what the server asked for, then refuses: no second driver stays behind.
    struct FRecordingTransport : INetTransport
    {
        // Points at a variable of the test, because the transport itself is handed to whoever
        // calls the factory and may be gone when the number is read.
        int32* Asked;
        explicit FRecordingTransport(int32* InAsked) : Asked(InAsked) {}
        bool Listen(const FNetListenSettings& Settings, std::string& OutError) override
        {
            *Asked = Settings.MaxConnections;
            OutError = "recorded";
            return false;
        }
        bool Connect(const std::string&, int32, FNetPeer&, std::string&) override { return false; }
        void SendOn(FNetPeer, ENetLane, uint8, std::span<const uint8>) override {}
        void Disconnect(FNetPeer, bool) override {}
        void Poll(std::vector<FNetTransportEvent>&) override {}
        void Flush() override {}
        std::string GetPeerAddress(FNetPeer) const override { return {}; }
        int32 GetListenPort() const override { return 0; }
    };
    struct FCase
    {
        int32 MaxPlayers;
        int32 MaxConnections;
    };
    // The margin is added to a real seat count only: 0 seats ask for 0 connections, not for the
    // margin alone.
    const FCase Cases[] = {{16, 16 + VNNetGame::ConnectionMargin}, {2, 2 + VNNetGame::ConnectionMargin}, {0, 0}};
    FNetTestHarness Harness(NetTestOptions());
    for (const FCase& Case : Cases)
    {
        Harness.ServerGameMode()->GameSession->MaxPlayers = Case.MaxPlayers;
        // No case expects -1, so a Listen that fails before it reaches the transport can't pass
        // for a correct one.
        int32 Asked = -1;
        VNNetTransport::SetFactory([&Asked] { return std::make_unique<FRecordingTransport>(&Asked); });
        std::string Error;
        EXPECT_FALSE(VNNetGame::Listen(*Harness.ServerWorld(), VNUrl::Parse("Overworld", VNNetGame::DefaultPort), Error));
        EXPECT_EQ(Asked, Case.MaxConnections) << Case.MaxPlayers << " seats";
    }
    // The factory set in the loop refers to a variable that ended with its round, so it must not
    // stay installed. This puts back the one of the harness's loopback network.
    VNNetTransport::SetFactory(Harness.Network().MakeFactory());
}

TEST(NetGame, AKickedPlayerHearsWhyLeavesAndGoesBackToItsDefaultMap)
{
    FNetTestHarness Harness(NetTestOptions());
    Harness.AddClient("?Name=Ann");
    Harness.AddClient("?Name=Bob");
    ASSERT_TRUE(Harness.StepUntilJoined());
    NetTestSteps().clear();
    FFailureListener Failures;
    AGameModeBase* GameMode = Harness.ServerGameMode();
    EXPECT_TRUE(GameMode->GameSession->KickPlayer(Harness.ServerControllerOf(0), "The server turned you away."));
    EXPECT_TRUE(Harness.StepUntil([&] { return IsBackOnTheTitleMap(Harness.Client(0)); }));
    EXPECT_EQ(Harness.Client(0).LastTravelFailure, "The server turned you away.");
    // The pawn goes before the logout, and the kicked client's own step comes last with the reason
    // it was given.
    EXPECT_EQ(NetTestSteps(),
              (std::vector<std::string>{"pawn leaving", "logout", "client kicked: The server turned you away."}));
    EXPECT_EQ(GameMode->GetNumPlayers(), 1);
    // Leaves time for a second announcement to Ann and for the shorter player list to reach Bob,
    // whose copy is checked below.
    Harness.Step(3);
    // The kind is "told", not "lost": the reason came from the server, and the closing of the
    // connection that follows must not be announced as another failure.
    EXPECT_EQ(Failures.Heard, (std::vector<std::string>{"told on " + VNTestProject::TitleMap + ": The server turned you away."}));
    EXPECT_TRUE(Harness.ClientController(1) != nullptr);
    EXPECT_EQ(Harness.ClientWorld(1)->GetGameState()->PlayerArray.size(), 1u);
}

TEST(NetGame, ALeavingPlayersPawnGoesBeforeLogoutOnTheServer)
{
    FNetTestHarness Harness(NetTestOptions());
    Harness.AddClient("?Name=Ann");
    ASSERT_TRUE(Harness.StepUntilJoined());
    NetTestSteps().clear();
    Harness.RemoveClient(0);
    Harness.Step(3);
    EXPECT_EQ(NetTestSteps(), (std::vector<std::string>{"pawn leaving", "logout"}));
    EXPECT_EQ(Harness.ServerGameMode()->GetNumPlayers(), 0);
    // The player is already gone from the count; its connection gets three more frames to leave
    // the driver's list.
    Harness.Step(3);
    EXPECT_TRUE(Harness.ServerDriver()->GetClientConnections().empty());
}

TEST(NetGame, AServerDriverThatGoesStopsListeningToItsWorld)
{
    FNetTestHarness Harness(NetTestOptions());
    ASSERT_TRUE(Harness.IsServerRunning()) << Harness.GetError();
    UWorld* World = Harness.ServerWorld();
    // Counting the listeners before and after shows that the driver removes its own binding and no
    // other: the number must drop by exactly one.
    const int32 WithDriver = World->OnActorDestroyed.Num();
    ASSERT_GE(WithDriver, 1);
    Harness.ServerDriver()->DestroyObject();
    EXPECT_EQ(World->OnActorDestroyed.Num(), WithDriver - 1);
    // The world goes on destroying actors without its driver.
    World->SpawnActor<AActor>()->Destroy();
    Harness.Step(2);
}

TEST(NetGame, AClientDriverGoesWithItsContextAndANewContextHasNone)
{
    FNetTestHarness Harness(NetTestOptions());
    Harness.AddClient("?Name=Ann");
    ASSERT_TRUE(Harness.StepUntilJoined());
    // A weak pointer watches the driver without keeping it alive. The check after RemoveClient has
    // no step in between, so the driver must be gone as soon as the client is removed.
    const TWeakObjectPtr<UNetDriver> Driver(Harness.ClientDriver(0));
    ASSERT_TRUE(Driver.IsValid());
    EXPECT_EQ(Harness.Client(0).ClientDriver, Driver);
    Harness.RemoveClient(0);
    EXPECT_FALSE(Driver.IsValid());

    FWorldContext& Fresh = UEngine::Get()->CreateContext(ENetMode::Standalone);
    EXPECT_EQ(VNNetGame::GetClientDriver(Fresh), nullptr);
    UEngine::Get()->DestroyContext(Fresh);
}

TEST(NetGame, ALostOrUnreachableServerSendsTheClientBackWithTheReason)
{
    FNetTestHarness Harness(NetTestOptions());
    Harness.AddClient("?Name=Ann");
    ASSERT_TRUE(Harness.StepUntilJoined());
    Harness.StopServer();
    EXPECT_TRUE(Harness.StepUntil([&] { return IsBackOnTheTitleMap(Harness.Client(0)); }));
    EXPECT_EQ(Harness.Client(0).LastTravelFailure, "The server is shutting down.");

    // The server is still stopped, so nobody answers this join. The reason is then the client's
    // own and names the address it tried, unlike the one above, which speaks for the server.
    const int32 Lonely = Harness.AddClient("?Name=Bob");
    EXPECT_TRUE(Harness.StepUntil([&] { return IsBackOnTheTitleMap(Harness.Client(Lonely)); }));
    EXPECT_EQ(Harness.Client(Lonely).LastTravelFailure, "Couldn't reach the server at 127.0.0.1:7777.");
}

TEST(NetGame, TextsLongerThanTheGameAllowsArriveAndOnlyThoseOverTheWireLimitDoNot)
{
    FNetTestHarness Harness(NetTestOptions());
    Harness.AddClient("?Name=Ann");
    ASSERT_TRUE(Harness.StepUntilJoined());
    ANetTestActor* Actor = nullptr;
    // Returns the client's copy and sets Actor to the one on the server. The texts are sent
    // through the copy, and the lengths that arrived are read from Actor.
    ANetTestActor* Copy = SpawnOwnedTestActor(Harness, 0, Actor);
    ASSERT_NE(Copy, nullptr);
    Copy->ServerText(std::string(200, 'a'));
    // One byte over the limit, and placed between two texts that are allowed: the next one must
    // still arrive, so only this call is dropped. The last text shows that the limit itself is
    // still accepted.
    Copy->ServerText(std::string(VNNetLimits::DefaultMaxStringBytes + 1, 'b'));
    Copy->ServerText(std::string(VNNetLimits::DefaultMaxStringBytes, 'c'));
    Harness.Step(4);
    EXPECT_EQ(Actor->TextLengths, (std::vector<size_t>{200, VNNetLimits::DefaultMaxStringBytes}));
}

TEST(NetGame, TheServersClockReachesClientsSmoothedAndNeverRunsBackwards)
{
    FNetTestHarnessOptions Options = NetTestOptions();
    Options.Conditions.LatencySeconds = 0.05;
    Options.Conditions.JitterSeconds = 0.03;
    FNetTestHarness Harness(Options);
    // Lets the server's world time run ahead before anyone joins. The last check needs the two
    // worlds more than 2.5 seconds apart, so a client that just returned its own time would fail.
    Harness.Step(90);
    Harness.AddClient("?Name=Ann");
    ASSERT_TRUE(Harness.StepUntilJoined());
    Harness.Step(30);
    const AGameStateBase* Client = Harness.ClientWorld(0)->GetGameState();
    ASSERT_NE(Client, nullptr);
    double Last = Client->GetServerWorldTimeSeconds();
    double WorstError = 0.0;
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        Harness.Step();
        const double Now = Client->GetServerWorldTimeSeconds();
        // Strictly greater: a clock that stands still for a frame while it waits for the server to
        // catch up fails too.
        EXPECT_GT(Now, Last);
        Last = Now;
        // Both times are read after the same step, and the largest gap of the 120 frames counts,
        // not the average.
        WorstError = std::max(WorstError, std::abs(Now - Harness.ServerWorld()->GetTimeSeconds()));
    }
    EXPECT_LT(WorstError, 0.1);
    EXPECT_GT(Harness.ServerWorld()->GetTimeSeconds() - Harness.ClientWorld(0)->GetTimeSeconds(), 2.5);
}

TEST(NetGame, TheListenPortIsAWholeNumberFrom1To65535)
{
    // Without the option the default port is used. Blanks around a quoted number are ignored, so "
    // 7778 " gives 7778.
    const std::pair<std::string, int32> Good[] = {
        {"", VNNetGame::DefaultPort}, {"-server -port=1", 1}, {"-port=65535", 65535}, {"-port=\" 7778 \"", 7778},
    };
    for (const auto& [Line, Expected] : Good)
    {
        FCommandLine::Set(Line);
        int32 Port = 0;
        std::string Error;
        EXPECT_TRUE(VNNetGame::ReadListenPort(Port, Error)) << Line << ": " << Error;
        EXPECT_EQ(Port, Expected) << Line;
    }
    // 0 and 65536 lie just outside the range. The empty text is an option without a value, which
    // is refused, unlike a missing option. The last three begin with digits, so a reader that
    // stops at the first odd character would wrongly take them; 0x1E61 would be 7777 in
    // hexadecimal.
    for (const std::string Bad : {"abc", "0", "-1", "65536", "99999", "", "7777x", "0x1E61", "1e3"})
    {
        FCommandLine::Set("-server -port=" + Bad);
        int32 Port = 0;
        std::string Error;
        EXPECT_FALSE(VNNetGame::ReadListenPort(Port, Error)) << Bad;
        EXPECT_EQ(Error, "-port=" + Bad + " is no port: give a whole number from 1 to 65535");
        // The same bad text that ReadListenPort reports makes GetListenPort fall back to the
        // default.
        EXPECT_EQ(VNNetGame::GetListenPort(), VNNetGame::DefaultPort);
    }
    // The command line is shared by the whole process, so the last bad port must not reach later
    // tests.
    FCommandLine::Reset();
}

TEST(NetGame, TheJoinAndLeaveLinesNameThePlayerCleanedAndCut)
{
    struct FCase
    {
        const char* Why;
        std::string Options;
        std::string Shown;
    };
    // The line break turns into a single question mark and the rest of the name stays, so the text
    // after it can't begin a log line of its own.
    const std::vector<FCase> Cases = {
        {"a plain name", "?Name=Ann", "Ann"},
        {"a line break cannot start a forged line", "?Name=Eve\nLogNet: x joined", "Eve?LogNet: x joined"},
        {"a long name is cut", "?Name=" + std::string(100, 'L'), std::string(VNNetGame::MaxLoggedNameUnits, 'L')},
        {"the ticket never shows", "?Name=Cy?Ticket=s3cr3t", "Cy"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        // Declared outside the block below, so it also hears what is logged while the harness is
        // torn down.
        FLogCapture Capture;
        {
            FNetTestHarness Harness(NetTestOptions());
            Harness.AddClient(Case.Options);
            ASSERT_TRUE(Harness.StepUntilJoined());
            Harness.RemoveClient(0);
            Harness.Step(3);
        }
        std::vector<std::string> Lines;
        for (const FLogLine& Line : Capture.Lines())
        {
            // Picks the lines that name a peer by its address. The port after the colon is left
            // open here and in the checks below.
            if (Line.Category == "LogNet" && Line.Message.find(" (127.0.0.1:") != std::string::npos)
            {
                Lines.push_back(Line.Message);
            }
        }
        // Joined, left, and what the link carried.
        ASSERT_EQ(Lines.size(), 3u);
        EXPECT_TRUE(Lines[0].starts_with(Case.Shown + " (127.0.0.1:") && Lines[0].ends_with(") joined")) << Lines[0];
        EXPECT_TRUE(Lines[1].starts_with(Case.Shown + " (127.0.0.1:") && Lines[1].find(") left: ") != std::string::npos)
            << Lines[1];
        // Each number must start with 1 to 9, so a count of 0 fails while 10 passes. The match
        // covers the whole line, and since the dot doesn't match a line break, a raw one in the
        // name would fail as well.
        static const std::regex Traffic(
            R"(.*\) was sent [1-9][0-9]* bytes in [1-9][0-9]* packets and sent [1-9][0-9]* bytes in [1-9][0-9]* packets)");
        EXPECT_TRUE(Lines[2].starts_with(Case.Shown + " (127.0.0.1:") && std::regex_match(Lines[2], Traffic)) << Lines[2];
        // Searches everything captured under LogNet, not just the three lines picked out above.
        EXPECT_FALSE(Capture.ContainsFragment("LogNet", "s3cr3t"));
    }
}

TEST(NetGame, ADedicatedServerThatCantListenOpensNothingWhileAListenServerPlaysOn)
{
    FNetTestHarness Harness(NetTestOptions());
    ASSERT_TRUE(Harness.IsServerRunning()) << Harness.GetError();
    UEngine* Engine = UEngine::Get();

    // The loopback's port is taken by the harness's server.
    const std::string Map = Harness.ServerWorld()->GetMapName();
    FWorldContext& Second = Engine->CreateContext(ENetMode::DedicatedServer);
    std::string Error;
    EXPECT_FALSE(Engine->Browse(Second, Map, Error));
    EXPECT_EQ(Error, "Couldn't listen for players: Port 7777 is taken.");
    // The refused server must not leave a map open in its context.
    EXPECT_EQ(Second.World, nullptr);
    Engine->DestroyContext(Second);

    FWorldContext& Host = Engine->CreateContext(ENetMode::Standalone);
    // Starts after the dedicated server's attempt, so the warning found below can only come from
    // the listen server.
    FLogCapture Capture;
    EXPECT_TRUE(Engine->Browse(Host, Map + "?listen", Error)) << Error;
    ASSERT_NE(Host.World, nullptr);
    // The world still counts as a listen server with its local player; the taken port is reported
    // as a warning and doesn't make Browse fail.
    EXPECT_EQ(Host.World->GetNetMode(), ENetMode::ListenServer);
    EXPECT_NE(Host.World->GetFirstPlayerController(), nullptr);
    EXPECT_TRUE(Capture.Contains("LogEngine", ELogVerbosity::Warning, "Couldn't listen for players: Port 7777 is taken."));
    Engine->DestroyContext(Host);
}
