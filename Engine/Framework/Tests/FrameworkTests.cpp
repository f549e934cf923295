/*
 * Drives the game framework through small test classes and checks what they did, in which order.
 * The pawn, HUD, controller and game mode classes append a line to one shared list when a hook or
 * console command reaches them, then hand on to the base class where they override something.
 * FFrameworkTest builds a fresh game around them for each of its tests. The map file tests need no
 * world and compare parsed maps and warnings with literal text. The engine tests work on the
 * process's engine with a context of their own, which they destroy, and put back the settings or
 * paths they changed.
 */
#include "Framework/ConsoleCommands.h"
#include "Framework/Engine.h"
#include "Framework/GameModeBase.h"
#include "Framework/GameSession.h"
#include "Framework/GameStateBase.h"
#include "Framework/GameplayStatics.h"
#include "Framework/HUD.h"
#include "Framework/MapLoader.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerStart.h"
#include "Framework/PlayerState.h"

#include "World/World.h"

#include "Object/Reflection.h"
#include "Object/WeakObjectPtr.h"

#include "Core/ConfigCache.h"
#include "Core/FileHelper.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "TestTempDir.h"

#include "TestGameFramework.h"
#include "TestProject.h"

#include <gtest/gtest.h>

namespace
{
// The order of events across all the test classes, oldest first. It outlives each test, so SetUp
// empties it, and tests that log in a player often clear it again to drop the joining steps.
std::vector<std::string> GSteps;
} // namespace

// A pawn that records its end and two console commands. Wave is shared with ATestHUD and Say with
// ATestController, so a test can tell which object answered a line.
class ATestPawn : public APawn
{
    VN_CLASS(ATestPawn, APawn)
public:
    ATestPawn() { SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root")); }
    void EndPlay(EEndPlayReason Reason) override
    {
        // Recorded before the base class runs, so the entry marks when the end of play began for
        // the pawn.
        GSteps.push_back("pawn gone");
        Super::EndPlay(Reason);
    }
    void Wave() { GSteps.push_back("pawn waves"); }
    void Say(const std::string& Who) { GSteps.push_back("pawn says " + Who); }
};

class ATestHUD : public AHUD
{
    VN_CLASS(ATestHUD, AHUD)
public:
    void ShowStats(int32 Page) { GSteps.push_back("HUD page " + std::to_string(Page)); }
    void Wave() { GSteps.push_back("HUD waves"); }
};

// Records when its pawn is about to leave, and offers a command with a parameter of each kind the
// console must convert: text, a whole number, a fraction and trailing text.
class ATestController : public APlayerController
{
    VN_CLASS(ATestController, APlayerController)
public:
    void PawnLeavingGame() override
    {
        GSteps.push_back("pawn leaving");
        Super::PawnLeavingGame();
    }
    void Say(const std::string& Who, int32 Times, float Volume, const std::string& Rest)
    {
        // std::to_string writes a float with six decimals, so 0.5 is recorded as "0.500000" and a
        // missing volume as "0.000000".
        GSteps.push_back(Who + "|" + std::to_string(Times) + "|" + std::to_string(Volume) + "|" + Rest);
    }
};

// Each override records its step and then calls the base class, so the list shows the order in
// which steps are entered. A step called from within another comes after its caller.
class ATestGameMode : public AGameModeBase
{
    VN_CLASS(ATestGameMode, AGameModeBase)
public:
    ATestGameMode()
    {
        DefaultPawnClass = ATestPawn::StaticClass();
        PlayerControllerClass = ATestController::StaticClass();
    }
    std::string InitNewPlayer(APlayerController* PC, const std::string& Id, const std::string& Options,
                              const std::string& Portal) override
    {
        GSteps.push_back("init " + Options);
        return Super::InitNewPlayer(PC, Id, Options, Portal);
    }
    void ChangeName(AController* Controller, const std::string& Name, bool bNameChange) override
    {
        // The flag tells a later rename from the first name given at login, which the two prefixes
        // keep apart in the list.
        GSteps.push_back(std::string(bNameChange ? "rename " : "name ") + Name);
        Super::ChangeName(Controller, Name, bNameChange);
    }
    void PostLogin(APlayerController* PC) override
    {
        GSteps.push_back("post-login");
        Super::PostLogin(PC);
    }
    APawn* SpawnDefaultPawnAtTransform(AController* Player, const FTransform& Transform) override
    {
        // The player count is read before the pawn exists, to show whether the joining player is
        // already counted by then.
        GSteps.push_back("spawn pawn with " + std::to_string(GetNumPlayers()) + " players");
        return Super::SpawnDefaultPawnAtTransform(Player, Transform);
    }
    void Logout(AController* Exiting) override
    {
        GSteps.push_back("logout");
        Super::Logout(Exiting);
    }
};

// VN_EXEC names the methods a console line may call. Without it a method such as Say is ordinary
// C++ and no typed line reaches it.
VN_IMPLEMENT_CLASS(ATestPawn)
VN_IMPLEMENT_CLASS(ATestController)
VN_IMPLEMENT_CLASS(ATestGameMode)
VN_EXEC(ATestController, Say)
VN_IMPLEMENT_CLASS(ATestHUD)
VN_EXEC(ATestPawn, Wave)
VN_EXEC(ATestPawn, Say)
VN_EXEC(ATestHUD, ShowStats)
VN_EXEC(ATestHUD, Wave)

namespace
{
// One game per test, with a single player start and the recording game mode. Nothing has begun
// play yet: tests that need a playing world call World->BeginPlay themselves, before or after the
// login.
class FFrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GSteps.clear();
        // The start's yaw and its three coordinates are all different and, but for pitch and roll,
        // not zero, so a pawn left at the origin or facing forward can't pass for one placed by
        // the start.
        Game = FTestGame::Builder("Test")
                   .With(VNTestGame::PlayerStart(FTransform(FRotator(0.0, 90.0, 0.0), FVector(10.0, 20.0, 30.0))))
                   .With(VNTestGame::GameMode<ATestGameMode>())
                   .Build();
        // World and GameMode point into Game and are not owned here. They are good until TearDown
        // resets it.
        World = Game->GetWorld();
        GameMode = VNTestGame::GameModeOf<ATestGameMode>(*Game);
    }
    void TearDown() override { Game.reset(); }

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    ATestGameMode* GameMode = nullptr;
};
} // namespace

TEST_F(FFrameworkTest, ALocalPlayerJoinsInTheEnginesOrder)
{
    std::string Error;
    APlayerController* Player = GameMode->LoginLocalPlayer("?Name=Ann?Ticket=abc", Error);
    ASSERT_NE(Player, nullptr) << Error;
    // "1 players" is the point of the last step: the new player is counted before its pawn is
    // spawned. The option string arrives whole at InitNewPlayer, and only the Name value goes on
    // to ChangeName.
    EXPECT_EQ(GSteps, (std::vector<std::string>{"init ?Name=Ann?Ticket=abc", "name Ann", "post-login",
                                                "spawn pawn with 1 players"}));
    EXPECT_EQ(Player->PlayerState->GetPlayerName(), "Ann");
    EXPECT_GE(Player->PlayerState->GetPlayerId(), 0);
    ASSERT_NE(Player->GetPawn(), nullptr);
    EXPECT_EQ(Player->GetPawn()->GetController(), Player);
    EXPECT_EQ(Player->GetPawn()->GetActorLocation().X, 10.0);
    // The controller takes over the pawn's facing, so the first control input doesn't swing the
    // view away from the start's yaw.
    EXPECT_EQ(Player->GetControlRotation().Yaw, Player->GetPawn()->GetActorRotation().Yaw);
    EXPECT_TRUE(Player->IsLocalController());
    ASSERT_NE(Player->GetHUD(), nullptr);
    EXPECT_EQ(Player->GetHUD()->GetOwningPlayerController(), Player);

    // Play begins only after the login here. The player state must still be listed in the game
    // state, and exactly once.
    World->BeginPlay();
    EXPECT_EQ(World->GetFirstPlayerController(), Player);
    EXPECT_EQ(GameMode->GameState->PlayerArray, (std::vector<APlayerState*>{Player->PlayerState}));
    EXPECT_EQ(UGameplayStatics::GetPlayerController(Player, 0), Player);
    EXPECT_EQ(UGameplayStatics::GetPlayerController(Player, 1), nullptr);
}

TEST_F(FFrameworkTest, NamesComeFromTheNameOptionAndSetNameSkipsEmptyNames)
{
    World->BeginPlay();
    std::string Error;
    APlayerController* Player = GameMode->LoginLocalPlayer("", Error);
    EXPECT_EQ(Player->PlayerState->GetPlayerName(), "Player");
    // Drops "name Player" and the other joining steps, so the list holds renames only.
    GSteps.clear();
    // An empty name must stop before ChangeName. If it got through, the list would begin with
    // "rename " and no name.
    Player->SetName("");
    Player->SetName("Bob");
    EXPECT_EQ(GSteps, (std::vector<std::string>{"rename Bob"}));
    EXPECT_EQ(Player->PlayerState->GetPlayerName(), "Bob");
}

// A name is shown to everyone and sent to every client: a 10 MB one is cut, with one warning.
TEST_F(FFrameworkTest, ANameIsCutToItsBoundAndOtherwiseKeptAsGiven)
{
    World->BeginPlay();
    std::string Error;
    APlayerController* Player = GameMode->LoginLocalPlayer("", Error);
    const std::string Euro = "\xE2\x82\xAC";
    const size_t Max = APlayerState::MaxPlayerNameBytes;
    // With the bound at 256 bytes, 255 letters and the three-byte euro sign make 258. A plain cut
    // at 256 would keep one byte of the sign, so the cut moves back to 255. With 253 letters the
    // sign ends exactly at 256: nothing is cut and nothing is warned of.
    const struct
    {
        std::string Given;
        std::string Kept;
        bool bWarned;
    } Cases[] = {
        {"Ann", "Ann", false},
        {std::string(10u << 20, 'L'), std::string(Max, 'L'), true},
        // Never half a character: the euro sign across the bound goes whole.
        {std::string(Max - 1, 'x') + Euro, std::string(Max - 1, 'x'), true},
        {std::string(Max - 3, 'x') + Euro, std::string(Max - 3, 'x') + Euro, false},
        // Bytes that are no UTF-8 stay: two names must never become one record's.
        {"B\xFFob", "B\xFFob", false},
    };
    for (const auto& Case : Cases)
    {
        // A new capture for each case, so the warning of an earlier long name can't count for a
        // later short one.
        FLogCapture Capture;
        Player->SetName(Case.Given);
        EXPECT_EQ(Player->PlayerState->GetPlayerName(), Case.Kept) << Case.Given.size();
        EXPECT_EQ(Capture.ContainsFragment("LogEngine", "A player's name of "), Case.bWarned) << Case.Given.size();
    }
}

TEST_F(FFrameworkTest, PlayerCountsAndDistinctIds)
{
    World->BeginPlay();
    std::string Error;
    APlayerController* First = GameMode->LoginLocalPlayer("?Name=A", Error);
    APlayerController* Second = GameMode->LoginLocalPlayer("?Name=B", Error);
    EXPECT_EQ(GameMode->GetNumPlayers(), 2);
    EXPECT_NE(First->PlayerState->GetPlayerId(), Second->PlayerState->GetPlayerId());
    // A spectator keeps its controller and player state but is no longer counted as a player.
    Second->PlayerState->SetIsSpectator(true);
    EXPECT_EQ(GameMode->GetNumPlayers(), 1);
}

TEST_F(FFrameworkTest, ALeavingPlayersPawnGoesBeforeLogout)
{
    World->BeginPlay();
    std::string Error;
    APlayerController* Player = GameMode->LoginLocalPlayer("", Error);
    GSteps.clear();
    GameMode->RemovePlayer(Player);
    // RemovePlayer does all of this before it returns, with no tick between. The controller hears
    // first, while its pawn still exists, and the game mode's Logout runs when the pawn is already
    // gone.
    EXPECT_EQ(GSteps, (std::vector<std::string>{"pawn leaving", "pawn gone", "logout"}));
    EXPECT_EQ(GameMode->GetNumPlayers(), 0);
    // The lists of controllers and player states are read only after a frame has passed.
    World->Tick(0.1f);
    EXPECT_TRUE(World->GetPlayerControllers().empty());
    EXPECT_TRUE(GameMode->GameState->PlayerArray.empty());
}

TEST_F(FFrameworkTest, TheWorldIsToldOfEachPossessionOnceThePawnKnowsItsController)
{
    World->BeginPlay();
    std::vector<std::pair<APawn*, AController*>> Told;
    // The controller is read inside the callback, not afterwards. If the event went out before the
    // pawn had its new controller, null or the previous one would be recorded.
    const FDelegateHandle Handle = World->OnPawnPossessed.AddLambda([&Told](APawn* Pawn) {
        Told.emplace_back(Pawn, Pawn->GetController());
    });
    ATestPawn* Pawn = World->SpawnActor<ATestPawn>();
    APlayerController* First = World->SpawnActor<APlayerController>();
    APlayerController* Second = World->SpawnActor<APlayerController>();
    // Four calls, two events. The repeat by First changes nothing, Second taking the pawn from
    // First is a new possession, and possessing null takes no pawn and so tells of none.
    First->Possess(Pawn);
    First->Possess(Pawn);
    Second->Possess(Pawn);
    First->Possess(nullptr);
    using FTold = std::vector<std::pair<APawn*, AController*>>;
    EXPECT_EQ(Told, (FTold{{Pawn, First}, {Pawn, Second}})) << "a pawn already held is not taken again";
    // The lambda refers to Told, which ends with this test, while the world lives until TearDown.
    World->OnPawnPossessed.Remove(Handle);
}

TEST_F(FFrameworkTest, ADestroyedPawnLeavesItsControllerAtOnce)
{
    World->BeginPlay();
    ATestPawn* Pawn = World->SpawnActor<ATestPawn>();
    // A second pair that must stay untouched, so clearing every controller's pawn wouldn't pass.
    ATestPawn* Other = World->SpawnActor<ATestPawn>();
    APlayerController* Player = World->SpawnActor<APlayerController>();
    APlayerController* OtherPlayer = World->SpawnActor<APlayerController>();
    Player->Possess(Pawn);
    OtherPlayer->Possess(Other);
    Pawn->Destroy();
    // No tick lies between Destroy and this check: the controller must let go during the call. The
    // check after the tick covers the time when the pawn's memory may be gone.
    EXPECT_EQ(Player->GetPawn(), nullptr);
    EXPECT_EQ(OtherPlayer->GetPawn(), Other);
    World->Tick(0.1f);
    EXPECT_EQ(Player->GetPawn(), nullptr) << "nothing left pointing at the freed pawn";
}

TEST_F(FFrameworkTest, AnInstigatorReadsNullOnceItsPawnIsDestroyed)
{
    ATestPawn* Pawn = World->SpawnActor<ATestPawn>();
    FActorSpawnParameters Params;
    // The instigator is given in the two possible ways, at spawn and by the setter, since both
    // must end up null when the pawn is destroyed.
    Params.Instigator = Pawn;
    AActor* Shot = World->SpawnActor<AActor>(FTransform::Identity, Params);
    AActor* Echo = World->SpawnActor<AActor>();
    Echo->SetInstigator(Pawn);
    EXPECT_EQ(Shot->GetInstigator(), Pawn);
    EXPECT_EQ(Echo->GetInstigator(), Pawn);
    Pawn->Destroy();
    EXPECT_EQ(Shot->GetInstigator(), nullptr);
    EXPECT_EQ(Echo->GetInstigator(), nullptr);
}

TEST_F(FFrameworkTest, ALocalPlayerCannotBeKicked)
{
    World->BeginPlay();
    std::string Error;
    APlayerController* Player = GameMode->LoginLocalPlayer("", Error);
    // The refusal is the return value, and the next check makes sure that the controller was not
    // destroyed all the same.
    EXPECT_FALSE(GameMode->GameSession->KickPlayer(Player, "Go away"));
    EXPECT_FALSE(Player->IsActorBeingDestroyed());
    EXPECT_EQ(GameMode->GameSession->MaxPlayers, 16);
}

TEST_F(FFrameworkTest, ExecFunctionsTakeTypedParametersAndTheLastTextTakesTheRest)
{
    World->BeginPlay();
    std::string Error;
    APlayerController* Player = GameMode->LoginLocalPlayer("", Error);
    GSteps.clear();
    // Quotes keep "Ann Lee" one argument, 3 and 0.5 are converted, and the last text parameter
    // takes the remaining words with their spaces. Command names match whatever their case.
    Player->ConsoleCommand("say \"Ann Lee\" 3 0.5 JUMP 2 3 4");
    // Arguments left out become zero or empty text, and the command still runs.
    Player->ConsoleCommand("SAY Bob");
    EXPECT_EQ(GSteps, (std::vector<std::string>{"Ann Lee|3|0.500000|JUMP 2 3 4", "Bob|0|0.000000|"}));
    EXPECT_EQ(Player->ConsoleCommand("nosuchcommand x", false), "Command not recognized: nosuchcommand x");
    EXPECT_TRUE(VNConsole::HasExec(Player, "Say"));
    // HasExec asks about one object's own class: the game mode has no Say, though the controller
    // it made does.
    EXPECT_FALSE(VNConsole::HasExec(GameMode, "Say"));
}

TEST_F(FFrameworkTest, ALineTheControllerDoesNotKnowGoesToThePawnThenTheHUD)
{
    World->BeginPlay();
    std::string Error;
    APlayerController* Player = GameMode->LoginLocalPlayer("", Error);
    ASSERT_NE(Player->GetPawn(), nullptr);
    // The test HUD replaces the one made at login, because ShowStats and this Wave exist only on
    // ATestHUD.
    Player->SetHUD(World->SpawnActor<ATestHUD>());
    GSteps.clear();
    // The three lines show the order of asking. Pawn and HUD both know "wave" and the pawn wins,
    // only the HUD knows ShowStats, and "say" stops at the controller although the pawn has one
    // too.
    Player->ConsoleCommand("wave");
    Player->ConsoleCommand("ShowStats 2");
    Player->ConsoleCommand("say Cat");
    EXPECT_EQ(GSteps, (std::vector<std::string>{"pawn waves", "HUD page 2", "Cat|0|0.000000|"}));

    // Lines nobody knows are answered with the line cut and cleaned.
    EXPECT_EQ(Player->ConsoleCommand("odd\x01line", false), "Command not recognized: odd?line");
    // The echoed line is cut to 128 characters, so 200 letters come back as 128 after the fixed
    // words.
    EXPECT_EQ(Player->ConsoleCommand(std::string(200, 'z'), false),
              "Command not recognized: " + std::string(128, 'z'));
}

TEST(MapFiles, NamesAreNormalisedAndUnsafeNamesRefused)
{
    EXPECT_EQ(VNMaps::NormaliseMapName("Overworld"), "Overworld");
    // Folders before the last slash and the object name after the dot are dropped. The same rule
    // turns a path that climbs out of the maps folder into its bare last part.
    EXPECT_EQ(VNMaps::NormaliseMapName("/Game/Maps/Overworld.Overworld"), "Overworld");
    EXPECT_EQ(VNMaps::NormaliseMapName("../etc/passwd"), "passwd");
    // A name with a character that isn't allowed, or with nothing left of it, becomes the empty
    // string, which is how refusal is told.
    EXPECT_EQ(VNMaps::NormaliseMapName("Over world"), "");
    EXPECT_EQ(VNMaps::NormaliseMapName(".."), "");
    EXPECT_TRUE(VNMaps::MapExists(VNTestProject::FieldMap));
    EXPECT_FALSE(VNMaps::MapExists("NoSuchMap"));
}

TEST(MapFiles, MalformedEntriesAreWarningsAndTheRestLoads)
{
    // Entry 0 is good, 1 lacks a class, 2 has two numbers for a location, 3 has a bad rotation and
    // a property that is not text, and 4 is not an object at all.
    const std::string Text = R"({"gameMode": "TestGameMode", "actors": [
        {"class": "PlayerStart", "name": "Start", "location": [1, 2, 3]},
        {"name": "NoClass"},
        {"class": "PlayerStart", "location": [1, 2]},
        {"class": "PlayerStart", "rotation": ["a", 0, 0], "properties": {"PlayerStartTag": 5}},
        7
    ]})";
    VNMaps::FMapFile Map;
    std::vector<std::string> Warnings;
    std::string Error;
    ASSERT_TRUE(VNMaps::ParseMapFile(Text, Map, Warnings, Error)) << Error;
    EXPECT_EQ(Map.GameMode, "TestGameMode");
    // Only the two entries without a class are dropped; a bad member costs just that member.
    // Warnings count places in the file, so "actor 3" is Map.Actors[2] here.
    ASSERT_EQ(Map.Actors.size(), 3u);
    EXPECT_EQ(Map.Actors[0].Location[2], 3.0);
    EXPECT_EQ(Warnings, (std::vector<std::string>{
                            "actor 1 has no \"class\"",
                            "actor 2: \"location\" needs three numbers: left at 0, 0, 0",
                            "actor 3: \"rotation\" needs three numbers: left at 0, 0, 0",
                            "actor 3: property \"PlayerStartTag\" must be struct text in a string",
                            "actor 4 has no \"class\"",
                        }));
    // A text that is not a map may be refused or read as an empty map; either passes. What must
    // not happen is that actors come out of it.
    for (const char* Bad : {"", "[", "[]", "{\"actors\": 3}"})
    {
        VNMaps::FMapFile Ignored;
        std::vector<std::string> IgnoredWarnings;
        std::string BadError;
        const bool bRead = VNMaps::ParseMapFile(Bad, Ignored, IgnoredWarnings, BadError);
        EXPECT_TRUE(!bRead || Ignored.Actors.empty()) << Bad;
    }
}

// Members of the wrong type, numbers past any world's size and repeated names: each is one
// warning that says what stands instead, and the rest of the map loads.
TEST(MapFiles, WrongTypesWildNumbersAndRepeatedNamesAreWarnedAndBounded)
{
    // A bad value is replaced by its default, not clamped: a location of 2e7 becomes 0, 0, 0 and
    // not 1e7. Names are compared without case, so "start" collides with "Start", and later
    // repeats are measured against the first holder, actor 0.
    const struct
    {
        const char* Text;
        std::vector<std::string> Warnings;
    } Cases[] = {
        {R"({"gameMode": 3, "actors": [{"class": "PlayerStart"}]})",
         {"\"gameMode\" is not a string: the map's game mode is the settings'"}},
        {R"({"actors": {"class": "PlayerStart"}})", {"\"actors\" is not an array: the map is empty"}},
        {R"({"actors": [{"class": "PlayerStart", "name": 5, "location": "here", "properties": [1]}]})",
         {"actor 0: \"name\" is not a string: named after its class",
          "actor 0: \"location\" needs three numbers: left at 0, 0, 0",
          "actor 0: \"properties\" is not an object: none set"}},
        {R"({"actors": [{"class": "PlayerStart", "scale": [1e308, 1, -1e308], "location": [0, 0, 2e7],
                         "rotation": [0, 1e300, 0]}]})",
         {"actor 0: \"location\" is out of range (at most 1e+07 either way): left at 0, 0, 0",
          "actor 0: \"rotation\" is out of range (at most 100000 either way): left at 0, 0, 0",
          "actor 0: \"scale\" is out of range (at most 10000 either way): left at 1, 1, 1"}},
        {R"({"actors": [{"class": "PlayerStart", "name": "Start"}, {"class": "PlayerStart", "name": "start"},
                        {"class": "PlayerStart", "name": "Start"}]})",
         {"actor 1: the name \"start\" is actor 0's already: named after its class",
          "actor 2: the name \"Start\" is actor 0's already: named after its class"}},
    };
    for (const auto& Case : Cases)
    {
        VNMaps::FMapFile Map;
        std::vector<std::string> Warnings;
        std::string Error;
        ASSERT_TRUE(VNMaps::ParseMapFile(Case.Text, Map, Warnings, Error)) << Error;
        EXPECT_EQ(Warnings, Case.Warnings) << Case.Text;
        // Whatever the warnings say, the values kept must lie within the bounds, since these are
        // what a spawn would use.
        for (const VNMaps::FMapFile::FActorEntry& Actor : Map.Actors)
        {
            for (int I = 0; I < 3; ++I)
            {
                EXPECT_LE(std::abs(Actor.Scale[I]), 1.0e4) << Case.Text;
                EXPECT_LE(std::abs(Actor.Location[I]), 1.0e7) << Case.Text;
            }
        }
    }
}

TEST(Engine, DefaultMapsAndEachMapsGameModeComeFromTheProjectsEngineIni)
{
    const UEngine* Engine = UEngine::Get();
    EXPECT_EQ(Engine->GetDefaultMap(ENetMode::Standalone), VNTestProject::TitleMap);
    EXPECT_EQ(Engine->GetDefaultMap(ENetMode::DedicatedServer), VNTestProject::FieldMap);

    // These lines go on top of the settings already loaded. "Arena" names a real game mode and is
    // found in either case, while "Broken" names a class that exists but is no game mode, so the
    // base game mode stands in.
    FConfigCache::EngineIni().ParseText(R"ini(
[/Script/EngineSettings.GameMapsSettings]
+MapGameModes=(Map="Arena",GameMode="TestGameMode")
+MapGameModes=(Map="Broken",GameMode="PlayerStart")
)ini", "test.ini");
    EXPECT_EQ(Engine->GetGameModeClassForMap("Arena"), ATestGameMode::StaticClass());
    EXPECT_EQ(Engine->GetGameModeClassForMap("arena"), ATestGameMode::StaticClass());
    EXPECT_EQ(Engine->GetGameModeClassForMap("Broken"), AGameModeBase::StaticClass()) << "not a game mode class";
    EXPECT_EQ(Engine->GetGameModeClassForMap("Unlisted"), AGameModeBase::StaticClass());

    // The engine has no maps of its own to fall back on.
    FConfigCache::Reset();
    EXPECT_EQ(Engine->GetDefaultMap(ENetMode::Standalone), "");
    EXPECT_EQ(Engine->GetDefaultMap(ENetMode::DedicatedServer), "");
    // The config cache is shared by the whole process, so the project's settings are loaded again
    // for the tests that follow.
    VNTestProject::LoadEngineIni();
}

TEST(Engine, OpenLevelTakesEffectOnALaterFrameAndListenMakesAListenServer)
{
    UEngine* Engine = UEngine::Get();
    FWorldContext& Context = Engine->CreateContext(ENetMode::Standalone);
    std::string Error;
    ASSERT_TRUE(Engine->Browse(Context, VNTestProject::FieldMap, Error)) << Error;
    UWorld* First = Context.World;
    // First is a bare pointer to a world that travel destroys. The weak pointer can be asked
    // afterwards whether it is gone.
    TWeakObjectPtr<UWorld> WeakFirst(First);
    EXPECT_EQ(First->GetMapName(), VNTestProject::FieldMap);
    EXPECT_EQ(First->GetNetMode(), ENetMode::Standalone);
    ASSERT_NE(First->GetFirstPlayerController(), nullptr);

    UGameplayStatics::OpenLevel(First->GetFirstPlayerController(), VNTestProject::FieldMap, true, "listen");
    // OpenLevel has only filed the request: the caller still stands in the old world, which must
    // not vanish under it before the tick.
    EXPECT_EQ(Context.World, First);
    Engine->Tick(0.016f);
    ASSERT_NE(Context.World, nullptr);
    EXPECT_FALSE(WeakFirst.IsValid());
    EXPECT_EQ(Context.World->GetNetMode(), ENetMode::ListenServer);

    // A map that doesn't exist keeps the current world and says why.
    UWorld* Current = Context.World;
    // The opposite outcome to the travel above: the same world pointer stays in the context, and
    // the reason is kept in LastTravelFailure.
    Engine->SetClientTravel(Current, "NoSuchMap");
    Engine->Tick(0.016f);
    EXPECT_EQ(Context.World, Current);
    EXPECT_EQ(Context.LastTravelFailure, "There is no map named \"NoSuchMap\".");
    Engine->DestroyContext(Context);
}

TEST(Engine, AFailedTravelNeverLogsTheJoinTicket)
{
    UEngine* Engine = UEngine::Get();
    FWorldContext& Context = Engine->CreateContext(ENetMode::Standalone);
    std::string Error;
    ASSERT_TRUE(Engine->Browse(Context, VNTestProject::FieldMap, Error)) << Error;
    FLogCapture Capture;
    Engine->SetClientTravel(Context.World, "NoSuchMap?Ticket=s3cr3t?Name=Ann");
    Engine->Tick(0.016f);
    // Only the ticket's value is masked. The map name and the other options stay readable in the
    // log.
    EXPECT_TRUE(Capture.ContainsFragment("LogEngine", "NoSuchMap?Ticket=***?Name=Ann"));
    EXPECT_FALSE(Capture.ContainsFragment("LogEngine", "s3cr3t"));
    Engine->DestroyContext(Context);
}

TEST(Engine, AMapFileThatCantBeReadDoesNotOpenAndTheCurrentWorldStays)
{
    FTestTempDir Project;
    // "Good" is an empty but valid map, "Cut" is JSON that ends too early, and "List" is sound
    // JSON whose top level is an array and not an object.
    const std::pair<const char*, const char*> Maps[] = {
        {"Good", "{\"actors\": []}"}, {"Cut", "{\"actors\": [{\"class\": \"PlayerStart\""}, {"List", "[1, 2]"}};
    for (const auto& [Name, Text] : Maps)
    {
        std::string Error;
        ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, Project / ("Content/Maps/" + std::string(Name) + ".json"), Error));
    }
    // Map names are looked up under the project's Content/Maps, so the paths must point at the
    // temporary project before the first Browse.
    FPaths::Initialize(Project.Get());
    UEngine* Engine = UEngine::Get();
    FWorldContext& Context = Engine->CreateContext(ENetMode::DedicatedServer);
    std::string Error;
    ASSERT_TRUE(Engine->Browse(Context, "Good", Error)) << Error;
    const TWeakObjectPtr<UWorld> Good(Context.World);
    for (const char* Unreadable : {"Cut", "List"})
    {
        // Browse returns false and fills Error. The old world must not be torn down before the new
        // map has proved readable, which the weak pointer and the context both confirm.
        EXPECT_FALSE(Engine->Browse(Context, Unreadable, Error));
        EXPECT_TRUE(Error.starts_with("The map " + std::string(Unreadable) + " can't be read: ")) << Error;
        EXPECT_TRUE(Good.IsValid());
        EXPECT_EQ(Context.World, Good.Get());
    }
    Engine->DestroyContext(Context);
    // Puts the usual paths back for later tests, after the context that used the temporary project
    // is gone.
    FPaths::Initialize();
}
