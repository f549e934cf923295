// The controller's calls over the loopback: an admin logs in and changes, the
// lock-out of wrong passwords expires on the injected clock, every admin text
// from a client is checked before it is read, go-to and gateway use refuse
// what a player may not do, two players form a party, and the spawn markers
// and drop drawings reach only the player who asked for them.
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Game/VNAdminCalls.h"
#include "Vorna/Game/VNGameState.h"
#include "Vorna/Game/VNPlayerController.h"

#include "Framework/ConsoleCommands.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Game/VNTuningAidCalls.h"
#include "Vorna/Persistence/VNMemoryPlayerStore.h"
#include "Vorna/Persistence/VNPersistence.h"
#include "Vorna/Settings/VNAdminLogin.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNSettingsProcess.h"
#include "Vorna/Settings/VornaGameModule.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/NetTestHarness.h"

#include "World/DebugDraw.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/NetworkVersion.h"

#include "Characters/GameLoopbackSetup.h"
#include "SettingsScope.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr const char* Password = "open sesame";
const std::string NotAnAdmin = "Not an admin: log in first (F12)";

// Runs a server and its clients in one process over the loopback. A test calls a method on a
// client's controller, steps the harness so the call and its answer can cross, then looks at the
// server's or a client's copy of the state. Settings and admin lock-outs are process-wide, so
// SetUp and TearDown both put them back to a known state.
class FControllerNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The figures pinned here are ones the tests compare with: Challenge must still be 1 after
        // a refused change, and the walk speed of 6 is the old value in the notice "6 -> 9".
        UVNOnlineSettings* Online = GetMutableDefault<UVNOnlineSettings>();
        Online->bSavePlayers = false;
        Online->bAccountsOnServer = false;
        GetMutableDefault<UVNPathwaySettings>()->Challenge = 1.0f;
        GetMutableDefault<UVNPlayerSettings>()->WalkSpeed = 6.0f;
        GetMutableDefault<UVNGatewaySettings>()->InteractRange = 3.0f;
        FCommandLine::Reset();
        FNetworkVersion::ResetForTests();
        FVornaGameModule().StartupModule();
        // The lock-outs belong to the process and not to the server, so without a fresh set the
        // wrong passwords of an earlier test would still count against the same address.
        FVNSettingsProcess::Get().AdminLockouts = FVNAdminLockouts();
        // Set before the harness starts the server, so the password is there from the server's
        // first moment; the last argument replaces a value already in the environment.
        setenv(VNAdminPasswordVariable, Password, 1);
        Harness = std::make_unique<FNetTestHarness>(WorldGameHarnessOptions());
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        UVNPersistence* Persistence = Harness->Server().GameInstance->GetSubsystem<UVNPersistence>();
        // The store can be swapped only once the server runs, because the persistence subsystem
        // belongs to its game instance. The subsystem is also the outer of the new store.
        Persistence->SetStore(NewObject<UVNMemoryPlayerStore>(Persistence));
    }
    void TearDown() override
    {
        // Takes back what an admin changed during the test; those overrides sit in the
        // process-wide settings and would outlive the harness.
        RestoreAllSettings();
        Harness.reset();
        unsetenv(VNAdminPasswordVariable);
        FVNSettingsProcess::Get().AdminLockouts = FVNAdminLockouts();
        FNetworkVersion::ResetForTests();
    }

    // Adds a client and returns the index that names it on both sides. Being joined is not enough
    // for the tests: they use the character at once, so this also waits until the server and the
    // client each have one.
    int32 Join(const std::string& Name)
    {
        const int32 Index = Harness->AddClient("?Name=" + Name);
        // EXPECT and not ASSERT here, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(Harness->StepUntilJoined());
        EXPECT_TRUE(Harness->StepUntil([&] { return ServerCharacter(Index) && ClientCharacter(Index); }));
        return Index;
    }
    AVNPlayerController* Client(int32 Index) const { return Cast<AVNPlayerController>(Harness->ClientController(Index)); }
    AVNPlayerController* Server(int32 Index) const { return Cast<AVNPlayerController>(Harness->ServerControllerOf(Index)); }
    // Gives null while the controller is not there yet, which lets Join poll it from the first
    // step on.
    AVNCharacter* ServerCharacter(int32 Index) const { return Server(Index) ? Server(Index)->GetVNCharacter() : nullptr; }
    AVNCharacter* ClientCharacter(int32 Index) const { return Client(Index) ? Client(Index)->GetVNCharacter() : nullptr; }

    // Sends one admin call from the client and waits for the server's reply to arrive.
    std::string Reply(int32 Index, const std::function<void(AVNPlayerController&)>& Call)
    {
        // Puts a marker in the reply line by running the client's side of the call directly,
        // without the network. If the server stays silent the marker is still there afterwards,
        // which tells "no answer" apart from an answer that is empty.
        Client(Index)->GetAdminCalls()->ClientAdminSays_Implementation("(none yet)");
        Call(*Client(Index));
        // Eight steps are the room given for the request to reach the server and the reply to come
        // back. The tests use the same number after a console command.
        Harness->Step(8);
        return Client(Index)->GetAdminReply();
    }
    std::string LogIn(int32 Index, const std::string& Given)
    {
        return Reply(Index, [&](AVNPlayerController& Player) { Player.AdminLogin(Given); });
    }
    // Lock-outs are looked up by remote address, not by player name. Null means that nothing has
    // been recorded against the address.
    const FVNAdminLockout* LockoutOf(int32 Index) const
    {
        return FVNSettingsProcess::Get().AdminLockouts.Find(Server(Index)->GetRemoteAddress());
    }

    FSettingsScope Settings;
    std::unique_ptr<FNetTestHarness> Harness;
};
} // namespace

// Goes through the three stages in order: refused before the login, logged in, then a change and
// its reset. The order matters, as the refusals can only be seen while Ann is not yet an admin.
TEST_F(FControllerNetTest, AnAdminLogsInAndItsChangeReachesEveryPlayer)
{
    const int32 Ann = Join("Ann");
    const int32 Bob = Join("Bob");
    EXPECT_FALSE(Server(Ann)->IsAdmin());

    EXPECT_EQ(Reply(Ann, [](AVNPlayerController& P) { P.AdminChange("Pathway.Challenge", "2"); }), NotAnAdmin);
    EXPECT_EQ(Reply(Ann, [](AVNPlayerController& P) { P.AdminReset(""); }), NotAnAdmin);
    // The tuning aids take another route than the admin panel, through the console, yet must end
    // in the same refusal. The checks after the loop show that the refused aids had no effect on
    // the server either.
    for (const char* Aid : {"VornaGod", "VornaShowSpawns", "VornaSmithy 2 2 2", "VornaKillMe", "VornaAbort"})
    {
        EXPECT_EQ(Reply(Ann, [Aid](AVNPlayerController& P) { P.ConsoleCommand(Aid); }), NotAnAdmin) << Aid;
    }
    EXPECT_FALSE(ServerCharacter(Ann)->IsGodMode());
    EXPECT_FALSE(Server(Ann)->GetTuningAids()->WantsSpawnMarkers());
    EXPECT_FLOAT_EQ(GetDefault<UVNPathwaySettings>()->Challenge, 1.0f);
    EXPECT_FALSE(LogIn(Ann, "guess").empty());
    EXPECT_FALSE(Client(Ann)->GetAdminCalls()->IsLoggedIn());

    EXPECT_EQ(LogIn(Ann, Password), "Logged in: your changes apply to everyone on this server until it restarts");
    EXPECT_TRUE(Client(Ann)->GetAdminCalls()->IsLoggedIn()) << "replicated to its owner";
    EXPECT_FALSE(Client(Bob)->GetAdminCalls()->IsLoggedIn());
    // A second login is answered without undoing the first, as the next line confirms on the
    // server.
    EXPECT_EQ(LogIn(Ann, Password), "You're an admin already");
    EXPECT_TRUE(Server(Ann)->GetAdminCalls()->IsLoggedIn());

    Client(Ann)->ConsoleCommand("VornaAdminSet Player.WalkSpeed 9");
    Harness->Step(8);
    // Read from Bob's world, although Ann made the change: the list of overrides must reach
    // clients other than the admin's. The same object is read again after the reset.
    const auto* ClientState = Cast<AVNGameState>(Harness->ClientWorld(Bob)->GetGameState());
    ASSERT_NE(ClientState, nullptr);
    ASSERT_EQ(ClientState->Overrides.size(), 1u);
    EXPECT_EQ(ClientState->Overrides[0], (FVNSettingOverride{"Player.WalkSpeed", "9"}));
    // The setting is in metres per second and the movement component works in centimetres, so 9
    // becomes 900.
    EXPECT_DOUBLE_EQ(ServerCharacter(Bob)->GetVNMovement()->MaxWalkSpeed, 900.0);
    // The notice goes to the other player; Ann's own screen line stays empty, since she has the
    // reply in her admin panel.
    EXPECT_EQ(ClientCharacter(Bob)->TravelComp->Shown->Message, "Admin Ann changed Player.WalkSpeed 6 -> 9");
    EXPECT_EQ(ClientCharacter(Ann)->TravelComp->Shown->Message, "");

    Client(Ann)->ConsoleCommand("VornaAdminReset");
    Harness->Step(8);
    // A reset without a key clears the whole list. The replicated list and the settings layer are
    // separate, so both are checked.
    EXPECT_TRUE(ClientState->Overrides.empty());
    EXPECT_FALSE(IsSettingOverridden("Player.WalkSpeed"));
}

// Uses up the permitted wrong guesses, shows that the right password does not help during the
// block, then moves the clock past it.
TEST_F(FControllerNetTest, WrongPasswordsLockTheAddressOutUntilTheClockHasMovedOn)
{
    // The injected clock lets the test get past the block without waiting for real time.
    FClockOverride Clock(100.0, 0);
    const int32 Ann = Join("Ann");
    for (int32 Attempt = 0; Attempt < FVNAdminLockouts::WrongPasswordsBeforeBlock; ++Attempt)
    {
        EXPECT_FALSE(LogIn(Ann, "guess").empty());
    }
    // The right password on purpose: a blocked address is refused whatever it sends, and the reply
    // has to carry the figure 60.
    const std::string Blocked = LogIn(Ann, Password);
    EXPECT_NE(Blocked.find("60"), std::string::npos) << Blocked;
    EXPECT_FALSE(Client(Ann)->GetAdminCalls()->IsLoggedIn());

    // Moving on by exactly the length of the block is enough for the next attempt to be heard.
    Clock.Advance(FVNAdminLockouts::BlockSeconds);
    EXPECT_EQ(LogIn(Ann, Password), "Logged in: your changes apply to everyone on this server until it restarts");
    EXPECT_TRUE(Client(Ann)->GetAdminCalls()->IsLoggedIn());
}

// Sends over-long, malformed and meaningless texts as a logged-in admin, so that what stops them
// is the check of the text and not the missing login.
TEST_F(FControllerNetTest, AdminTextsFromAClientAreCheckedBeforeTheyAreRead)
{
    const int32 Ann = Join("Ann");
    // The limit is 128 characters: one text is a single character over it, the other exactly on
    // it.
    const std::string TooLong(129, 'k');
    const std::string Longest(128, 'k');

    // A password over 128 characters is refused unread, with nothing to say, and never counts.
    EXPECT_EQ(LogIn(Ann, std::string(129, 'p')), "");
    // There is no entry for the address at all, so the over-long text did not count as a wrong
    // password.
    EXPECT_EQ(LockoutOf(Ann), nullptr);
    // rfind with position 0 is a test for "starts with": it looks at the start of the string and
    // nowhere else.
    ASSERT_EQ(LogIn(Ann, Password).rfind("Logged in", 0), 0u);

    struct FCase
    {
        const char* Name;
        std::string Key;
        std::string Value;
        bool bSpecificReason; // the override layer's own reason rather than the general one
    };
    // Texts over the limit are turned away with the general sentence. The rest get as far as the
    // settings layer, which gives its own reason; the key of exactly 128 characters belongs to
    // that group, which fixes the limit from below.
    const FCase Cases[] = {
        {"a key over 128 characters", TooLong, "1", false},
        {"a value over 128 characters", "Pathway.Challenge", std::string(129, '1'), false},
        {"a key of exactly 128 characters that names nothing", Longest, "1", true},
        {"an empty key", "", "1", true},
        {"a number that is no number", "Pathway.Challenge", "two", true},
        {"an empty value", "Pathway.Challenge", "", true},
        {"control characters", "Pathway.Challenge\n\t", "2\x01", true},
        {"broken UTF-8", "Pathway.\xff\xfe", "\xc3", true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string Said = Reply(Ann, [&](AVNPlayerController& P) { P.AdminChange(Case.Key, Case.Value); });
        EXPECT_FALSE(Said.empty());
        // The two sides must agree. For the 129-character key the flag is false, so the reply has
        // to be the general sentence; for the value "two" the flag is true, so it has to be
        // something else.
        EXPECT_EQ(Said == "This game can't change settings", !Case.bSpecificReason) << Said;
        EXPECT_FLOAT_EQ(GetDefault<UVNPathwaySettings>()->Challenge, 1.0f);
    }
    EXPECT_TRUE(Cast<AVNGameState>(Harness->ServerWorld()->GetGameState())->Overrides.empty());

    // A reset of an over-long key or of a key not overridden does nothing and says nothing.
    EXPECT_EQ(Reply(Ann, [&](AVNPlayerController& P) { P.AdminReset(TooLong); }), "(none yet)");
    // The marker that Reply put in place is still there, so no answer arrived at all. This differs
    // from the refused password above, which was answered with an empty text.
    EXPECT_EQ(Reply(Ann, [&](AVNPlayerController& P) { P.AdminReset("Pathway.Challenge"); }), "(none yet)");
}

TEST_F(FControllerNetTest, GoToFindsGatewaysByNameOrIdAndOnlyAnAdminMoves)
{
    const int32 Ann = Join("Ann");
    AVNCharacter* Character = ServerCharacter(Ann);
    const FVector Start = Character->GetActorLocation();
    auto GoTo = [&](const std::string& Name) {
        return Reply(Ann, [&](AVNPlayerController& P) { P.AdminGoTo(Name); });
    };
    EXPECT_EQ(GoTo("Harbour"), NotAnAdmin);
    EXPECT_EQ(Character->GetActorLocation(), Start);
    ASSERT_EQ(LogIn(Ann, Password).rfind("Logged in", 0), 0u);

    // One name asked for and its reply; a null reply stands for the refusal with a shortened name,
    // which is built in the loop.
    struct FCase
    {
        std::string Asked;
        const char* Reply;
    };
    // Between them the names cover a different case, a part of the name, and an id with spaces
    // around it. The order matters: Harbour is the last successful move and the two after it are
    // refused, so the character must end up at Harbour for the checks below.
    const FCase Cases[] = {
        {"old mill", "Moved to Old Mill"},
        {"Mill", "Moved to Old Mill"},
        {"  gw_harbour ", "Moved to Harbour"},
        {"Z", "No gateway called \"Z\" here"},
        {std::string(129, 'g'), nullptr},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Asked);
        // A name of 129 characters is quoted back cut to 128, so the refusal still says what was
        // looked for without echoing the whole text.
        const std::string Expected =
            Case.Reply ? Case.Reply : "No gateway called \"" + std::string(128, 'g') + "\" here";
        EXPECT_EQ(GoTo(Case.Asked), Expected);
        const FVNTravelView& Shown = ClientCharacter(Ann)->TravelComp->Shown;
        EXPECT_EQ(Shown.Message, Expected);
        // The end time comes from the client's copy and the present time from the server's
        // character, and steps have passed since the message was set. Hence the tolerance of half
        // a second around 3.
        EXPECT_NEAR(Shown.MessageUntil - Character->TravelComp->WorldSeconds(), 3.0, 0.5) << "shown for 3 s";
    }
    AVNGateway* Harbour = UVNTravelSubsystem::FindGatewayByName(Harness->ServerWorld(), "Harbour");
    ASSERT_NE(Harbour, nullptr);
    // Measured without height, because the character may drop to the ground after the move.
    EXPECT_LT(FVector::Dist2D(Character->GetActorLocation(), Harbour->ExitPoint()), 300.0);
    // A dot product above 0.9 means the view is within about 26 degrees of the gateway's forward
    // direction. It is read on the client, so the turn must have reached the player and not just
    // the server.
    EXPECT_GT(Client(Ann)->GetControlRotation().Vector().Dot(Harbour->GetActorForwardVector()), 0.9);

    // Puts the character in a trip directly, without going through a gateway. Being an admin does
    // not help then: the move is refused and the position stays as it was.
    UVNTravelSubsystem::Get(Harness->ServerWorld())->AddTripMembers({Character});
    const FVector InTrip = Character->GetActorLocation();
    EXPECT_NE(GoTo("Old Mill").find("pathway"), std::string::npos);
    EXPECT_EQ(Character->GetActorLocation(), InTrip);
}

TEST_F(FControllerNetTest, APlayerUsesOnlyTheGatewayItStandsAtAndIsBroughtToItsExitEvenWhenTheTripIsRefused)
{
    const int32 Ann = Join("Ann");
    AVNCharacter* Character = ServerCharacter(Ann);
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(Harness->ServerWorld());
    AVNGateway* OldMill = UVNTravelSubsystem::FindGatewayByName(Harness->ServerWorld(), "Old Mill");
    ASSERT_NE(OldMill, nullptr);
    // Returns the screen line as it stands on the server after the command. It does not clear the
    // line first, so an ignored command would return the text of the one before.
    auto Use = [&](const std::string& Name) {
        Client(Ann)->ConsoleCommand("VornaUseGateway " + Name);
        Harness->Step(8);
        return Character->TravelComp->Shown->Message;
    };
    const FVector Start = Character->GetActorLocation();

    // Far from every gateway: a named one is refused and nothing moves; so is an over-long name.
    EXPECT_EQ(Use("Old Mill"), "Move closer to the gateway.");
    EXPECT_EQ(Character->GetActorLocation(), Start);
    // Emptied because the 200-character name gets no answer at all; the earlier refusal would
    // otherwise be taken for one.
    Character->TravelComp->Shown.Edit().Message.clear();
    EXPECT_EQ(Use(std::string(200, 'x')), "");
    EXPECT_FALSE(Travel->IsTravelling(Character));

    // At Old Mill, with no other gateway discovered yet: the refusal is shown, and the player stands at the
    // gateway's exit point all the same (the server moves it by its own moves too, so it may settle onto the
    // ground meanwhile).
    Character->SetActorLocation(OldMill->GetActorLocation() + FVector(150.0, 0.0, 100.0));
    // An empty name asks for the gateway the player is standing at, so no name has to be typed
    // there.
    EXPECT_EQ(Use(""), "This gateway can't take you anywhere yet: walk to another gateway to discover it.");
    EXPECT_LT(FVector::Dist2D(Character->GetActorLocation(), OldMill->ExitPoint()), 1.0);

    // A player held or already travelling is refused where it stands.
    Travel->AddTripMembers({Character});
    const FVector InTrip = Character->GetActorLocation();
    EXPECT_EQ(Use("Old Mill"), "Already in the pathway.");
    EXPECT_LT(FVector::Dist2D(Character->GetActorLocation(), InTrip), 1.0);
}

// The same invitation is accepted twice, first with room for one and then with room for four, so
// the limit alone makes the difference.
TEST_F(FControllerNetTest, TwoPlayersFormAPartyByConsoleCommandsAndAFullPartyRefuses)
{
    FLogCapture Log;
    const int32 Ann = Join("Ann");
    const int32 Bob = Join("Bob");
    auto* AnnState = Server(Ann)->GetPlayerState<AVNPlayerState>();
    auto* BobState = Server(Bob)->GetPlayerState<AVNPlayerState>();
    ASSERT_TRUE(AnnState && BobState);
    // With a limit of 1 Ann by herself is already a full party. The invitation still goes out; the
    // limit takes effect when Bob accepts.
    GetMutableDefault<UVNGatewaySettings>()->MaxPartySize = 1;

    Client(Ann)->ConsoleCommand("VornaInviteAll");
    Harness->Step(8);
    EXPECT_EQ(BobState->GetInviteFrom(), AnnState);
    EXPECT_EQ(AnnState->GetInviteFrom(), nullptr);
    Client(Bob)->ConsoleCommand("VornaAcceptInvite");
    Harness->Step(8);
    EXPECT_NE(AnnState->PartyKey(), BobState->PartyKey()) << "a full party refuses";
    // A refused acceptance uses the invitation up, which is why Ann has to invite again below.
    EXPECT_EQ(BobState->GetInviteFrom(), nullptr);

    GetMutableDefault<UVNGatewaySettings>()->MaxPartySize = 4;
    Client(Ann)->ConsoleCommand("VornaInviteAll");
    Harness->Step(8);
    Client(Bob)->ConsoleCommand("VornaAcceptInvite");
    Harness->Step(8);
    // Equal party keys are what shows that two players are in one party; the refused attempt above
    // left them different.
    EXPECT_EQ(AnnState->PartyKey(), BobState->PartyKey());
    EXPECT_EQ(AnnState->PartySize(), 2);
    EXPECT_TRUE(Log.ContainsFragment("LogVornaPlayer", "Bob joined the party of Ann (2 in it now)"));

    // Inviting a mate does nothing.
    Client(Ann)->ConsoleCommand("VornaInviteAll");
    Harness->Step(8);
    EXPECT_EQ(BobState->GetInviteFrom(), nullptr);
}

TEST_F(FControllerNetTest, SpawnMarkersAndDropDrawingsReachOnlyThePlayerWhoSwitchedThemOn)
{
    // With discovery, the countdown and the gathering switched off, a trip can start at once from
    // a gateway nobody has discovered.
    UVNGatewaySettings* Gateways = GetMutableDefault<UVNGatewaySettings>();
    Gateways->bDiscovery = false;
    Gateways->bGatherCountdown = false;
    Gateways->bPartyMustGather = false;
    Gateways->MaxPartySize = 4;
    UVNPathwaySettings* Paths = GetMutableDefault<UVNPathwaySettings>();
    Paths->bSpawnCreatures = true;
    Paths->FirstSpawnDelay = 0.2f;
    Paths->SpawnGap = 0.2f;
    Paths->MaxPerTrip = 10;
    // Replaces the whole list of kinds, so the label on a marker can only be this name. The easy
    // and hard figures are equal, so the challenge changes neither the interval nor the number
    // alive.
    FVNCreatureKind Gnawer;
    Gnawer.Name = "Gnawer";
    Gnawer.MinLevel = 1;
    Gnawer.MaxLevel = 200;
    Gnawer.SpawnIntervalEasy = Gnawer.SpawnIntervalHard = 0.2f;
    Gnawer.MaxAliveEasy = Gnawer.MaxAliveHard = 4;
    Gnawer.MaxPerTrip = 10;
    Gnawer.SpawnAheadMin = 5.0f;
    Gnawer.SpawnAheadMax = 10.0f;
    Gnawer.Health = 50.0f;
    Gnawer.Speed = 0.1f;
    Gnawer.AttackReach = 0.5f;
    Gnawer.WindUp = Gnawer.Recovery = 1.0f;
    Gnawer.Height = 1.8f;
    Gnawer.Radius = 0.4f;
    GetMutableDefault<UVNCreatureSettings>()->Kinds = {Gnawer};

    const int32 Ann = Join("Ann");
    const int32 Bob = Join("Bob");
    // Bob has to be in the same party and so in the same trip. If he stayed behind, his empty
    // screen would prove nothing about who receives the drawings.
    Client(Ann)->ConsoleCommand("VornaInviteAll");
    Harness->Step(8);
    Client(Bob)->ConsoleCommand("VornaAcceptInvite");
    Harness->Step(8);
    ASSERT_EQ(LogIn(Ann, Password).rfind("Logged in", 0), 0u);
    Client(Ann)->ConsoleCommand("VornaShowSpawns");
    Harness->Step(8);
    EXPECT_EQ(ClientCharacter(Ann)->TravelComp->Shown->Message, "Spawn markers on");
    Client(Ann)->ConsoleCommand("VornaShowDrops");
    Harness->Step(8);
    EXPECT_EQ(ClientCharacter(Ann)->TravelComp->Shown->Message, "Drop drawings on");

    AVNGateway* OldMill = UVNTravelSubsystem::FindGatewayByName(Harness->ServerWorld(), "Old Mill");
    ASSERT_NE(OldMill, nullptr);
    ServerCharacter(Ann)->SetActorLocation(OldMill->GetActorLocation() + FVector(150.0, 0.0, 100.0));
    ServerCharacter(Bob)->SetActorLocation(OldMill->GetActorLocation() + FVector(150.0, 150.0, 100.0));
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(Harness->ServerWorld());
    std::string Refusal;
    // Started directly on the server instead of by console command, so a refusal can be read here
    // and printed if the trip does not start.
    ASSERT_TRUE(Travel->TryStartTrip(ServerCharacter(Ann), OldMill, Refusal)) << Refusal;
    ASSERT_NE(Travel->IsTravelling(ServerCharacter(Bob)), nullptr) << "the party went in together";

    // A marker is a 60 cm sphere in the plain or the elite colour, labelled with the kind.
    auto Markers = [&](int32 Index) {
        std::vector<FDebugSphere> Found;
        for (const FDebugSphere& Sphere : UDebugDrawSubsystem::Of(Harness->ClientWorld(Index))->Spheres())
        {
            // The radius picks the markers out from other spheres. Copies are collected, so a
            // marker found can still be examined after the list of drawings changes.
            if (Sphere.Radius == 60.0f)
            {
                Found.push_back(Sphere);
            }
        }
        return Found;
    };
    // Allows up to 600 steps, since a creature must first come out and its marker must then cross
    // to Ann's client.
    ASSERT_TRUE(Harness->StepUntil([&] { return !Markers(Ann).empty(); }, 600)) << "a creature came out and Ann saw it";
    const FDebugSphere Marker = Markers(Ann).front();
    // Both colours pass, as the test does not settle whether the creature is an elite one.
    EXPECT_TRUE(Marker.Color == FColor(243, 156, 18) || Marker.Color == FColor(0, 255, 255));
    EXPECT_FLOAT_EQ(Marker.Timing.Lifetime, 5.0f);
    const auto& Texts = UDebugDrawSubsystem::Of(Harness->ClientWorld(Ann))->Texts();
    ASSERT_FALSE(Texts.empty());
    const std::string& Label = Texts.front().Text;
    EXPECT_TRUE(Label == "Gnawer" || Label == "Gnawer (ELITE)") << Label;
    EXPECT_LT(FVector::Dist(Texts.front().Location, Marker.Center + FVector(0.0, 0.0, 120.0)), 1.0);
    EXPECT_TRUE(Markers(Bob).empty()) << "Bob never asked for markers";

    // Ann's abort draws her drop search on her screen: the spot chosen is the big green sphere above it.
    Client(Ann)->ConsoleCommand("VornaAbort");
    ASSERT_TRUE(Harness->StepUntil([&] { return !Travel->IsTravelling(ServerCharacter(Ann)); }));
    // Taken from the record of the finished trip on the server, to compare with what Ann's client
    // has drawn.
    const FVector Landed = ServerCharacter(Ann)->TravelComp->LastTrip().LandingSpot;
    Harness->Step(8);
    auto Landings = [&](int32 Index) {
        std::vector<FDebugSphere> Found;
        for (const FDebugSphere& Sphere : UDebugDrawSubsystem::Of(Harness->ClientWorld(Index))->Spheres())
        {
            // Size and colour together pick out the chosen landing spot; the search draws other
            // spheres as well.
            if (Sphere.Radius == 200.0f && Sphere.Color == FColor::Green)
            {
                Found.push_back(Sphere);
            }
        }
        return Found;
    };
    ASSERT_EQ(Landings(Ann).size(), 1u);
    EXPECT_FLOAT_EQ(Landings(Ann).front().Timing.Lifetime, 30.0f);
    EXPECT_LT(FVector::Dist(Landings(Ann).front().Center, Landed + FVector(0.0, 0.0, 100.0)), 1.0);
    EXPECT_TRUE(Landings(Bob).empty());
}

// A tuning aid typed at a client's console is refused by the server, and the refusal comes back to the
// console it was typed at, beside the admin panel's reply line.
TEST_F(FControllerNetTest, ACommandAPlayerMayNotRunIsRefusedAtTheConsoleItWasTypedAt)
{
    const int32 Ann = Join("Ann");
    std::vector<std::string> Shown;
    // The listener writes into a local vector, so it has to be removed before the test ends.
    const int Listener = VNConsole::AddOutputListener([&](const std::string& Line) { Shown.push_back(Line); });
    Client(Ann)->ConsoleCommand("VornaGod");
    Harness->Step(8);
    VNConsole::RemoveOutputListener(Listener);
    // Comparing the whole list shows that the refusal was printed once and that nothing else was.
    EXPECT_EQ(Shown, std::vector<std::string>{"The server says: " + NotAnAdmin});
    EXPECT_FALSE(ServerCharacter(Ann)->IsGodMode());
}
