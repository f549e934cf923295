/*
 * Checks what the world game mode writes as time passes and as players go: a JSON status file on a
 * timer, and player records at autosave, logout and the end of play. Time is moved by hand: a
 * clock override holds the current time, and RunFor advances it together with the world's ticks,
 * so timers and written times agree. The tests set the command line and settings before the world
 * opens, and count periods from BeginPlay. Records land in the fixture's Store, whose Calls list
 * shows what was asked of it and in which order.
 */
#include "GameModeTestSupport.h"

#include "Vorna/Game/VNServerStatus.h"

#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Settings/VNOnlineSettings.h"

#include "Framework/GameSession.h"
#include "Framework/Pawn.h"
#include "Physics/CapsuleComponent.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"
#include "Core/FileHelper.h"

#include "TestTempDir.h"

#include <string>

namespace
{
// This is 2023-11-14T22:13:20Z, the base for the times expected in the status files and saved
// records.
constexpr int64 StartUnixSeconds = 1'700'000'000;

// The load's result is dropped: a file that can't be read shows up as a text mismatch in the
// calling test.
std::string ReadFile(const std::string& Path)
{
    std::string Text;
    std::string Error;
    FFileHelper::LoadFileToString(Path, Text, Error);
    return Text;
}

void RunFor(UWorld* World, FClockOverride& Clock, double Seconds)
{
    for (double Done = 0.0; Done < Seconds; Done += 0.5)
    {
        Clock.Advance(0.5);
        World->Tick(0.5f);
    }
}
} // namespace

TEST_F(FGameModeTest, TheStatusFileIsWrittenAtOnceAndEvery15Seconds)
{
    FTestTempDir Dir;
    const std::string Path = Dir / "status.json";
    FCommandLine::Set("-server -StatusFile=" + Path);
    FClockOverride Clock(0.0, FDateTime::FromUnixTimestamp(StartUnixSeconds).Ticks);
    OpenWorld(ENetMode::Standalone);
    // The limit and both joins come before BeginPlay, because the first file is written there and
    // must already show 2 of 16.
    GameMode->GameSession->MaxPlayers = 16;
    Join("?Name=A");
    Join("?Name=B");
    World->BeginPlay();
    EXPECT_EQ(GameMode->GetStatusFilePath(), Path);
    EXPECT_EQ(ReadFile(Path), "{\"players\": 2, \"max\": 16, \"updated\": 1700000000}");

    // 29 ticks stop half a second short of the period, so the file is unchanged. The 30th tick
    // reaches 15 seconds and rewrites it.
    RunFor(World, Clock, 14.5);
    EXPECT_EQ(ReadFile(Path), "{\"players\": 2, \"max\": 16, \"updated\": 1700000000}");
    RunFor(World, Clock, 0.5);
    EXPECT_EQ(ReadFile(Path), "{\"players\": 2, \"max\": 16, \"updated\": 1700000015}");
    // The text is first written to a ".part" file and then moved into place, so a finished write
    // leaves none behind.
    EXPECT_FALSE(FFileHelper::FileExists(Path + ".part"));
    // Still active after firing, so the timer repeats.
    EXPECT_TRUE(World->GetTimerManager().IsTimerActive(GameMode->GetStatusTimer()));
}

TEST_F(FGameModeTest, TheStatusFileKeepsThePeriodTheRunAsksFor)
{
    FTestTempDir Dir;
    const std::string Path = Dir / "status.json";
    FCommandLine::Set("-server -StatusFile=" + Path + " -StatusFileSeconds=2");
    FClockOverride Clock(0.0, FDateTime::FromUnixTimestamp(StartUnixSeconds).Ticks);
    OpenWorld(ENetMode::DedicatedServer);
    World->BeginPlay();
    EXPECT_EQ(GameMode->GetStatusPeriod(), 2.0f);

    // Three ticks make 1.5 seconds, still the first file. The fourth reaches the 2 seconds asked
    // for.
    RunFor(World, Clock, 1.5);
    EXPECT_EQ(ReadFile(Path), "{\"players\": 0, \"max\": 16, \"updated\": 1700000000}");
    RunFor(World, Clock, 0.5);
    EXPECT_EQ(ReadFile(Path), "{\"players\": 0, \"max\": 16, \"updated\": 1700000002}");
}

// A missing option gives 15 seconds silently, while a value that is present but unusable gives 15
// with a warning. 3600 is still accepted and 3601 is not. The nan case matters because every
// ordered comparison with it is false, so a check for too small or too large alone would let it
// through.
TEST(ServerStatusPeriod, ComesFromTheCommandLineWithinItsBoundsElseStaysAt15Seconds)
{
    const struct
    {
        const char* CommandLine;
        float Seconds;
        bool bWarns;
    } Cases[] = {
        {"-server", 15.0f, false},
        {"-StatusFileSeconds=0.5", 0.5f, false},
        {"-StatusFileSeconds=3600", 3600.0f, false},
        {"-StatusFileSeconds=0.1", 0.1f, false},
        {"-StatusFileSeconds=0", 15.0f, true},
        {"-StatusFileSeconds=-2", 15.0f, true},
        {"-StatusFileSeconds=3601", 15.0f, true},
        {"-StatusFileSeconds=soon", 15.0f, true},
        {"-StatusFileSeconds=nan", 15.0f, true},
        {"-StatusFileSeconds=", 15.0f, true},
    };
    for (const auto& Case : Cases)
    {
        // Fresh for each case, so a warning from the case before can't count for this one.
        std::string Warning;
        EXPECT_EQ(ReadServerStatusPeriod(Case.CommandLine, Warning), Case.Seconds) << Case.CommandLine;
        EXPECT_EQ(!Warning.empty(), Case.bWarns) << Case.CommandLine << ": " << Warning;
    }
}

TEST_F(FGameModeTest, AStatusFileThatCantBeMovedLeavesItsPartFileAndWarnsOnce)
{
    FTestTempDir Dir;
    const std::string Path = Dir / "taken";
    // A directory stands where the status file should go: the ".part" file beside it can be
    // written, but the move onto the directory fails.
    ASSERT_TRUE(FFileHelper::MakeDirectoryTree(Path));
    FCommandLine::Set("-StatusFile=" + Path);
    FClockOverride Clock(0.0, FDateTime::FromUnixTimestamp(StartUnixSeconds).Ticks);
    OpenWorld(ENetMode::DedicatedServer);
    World->BeginPlay();
    // Covers two failed moves, at BeginPlay and at 15 seconds. The part file carries the later
    // time, so writing goes on, yet the warning is given once.
    RunFor(World, Clock, 15.0);
    EXPECT_TRUE(FFileHelper::DirectoryExists(Path));
    EXPECT_EQ(ReadFile(Path + ".part"), "{\"players\": 0, \"max\": 16, \"updated\": 1700000015}");
    int32 Warnings = 0;
    for (const FLogLine& Line : Log.Lines())
    {
        Warnings += Line.Message.find("The status file isn't being updated") != std::string::npos;
    }
    EXPECT_EQ(Warnings, 1);
}

TEST_F(FGameModeTest, WithoutTheOptionNoStatusFileIsWritten)
{
    // The command line names no status file, so there is no path and the timer isn't started.
    OpenWorld(ENetMode::DedicatedServer);
    World->BeginPlay();
    EXPECT_TRUE(GameMode->GetStatusFilePath().empty());
    EXPECT_FALSE(World->GetTimerManager().IsTimerActive(GameMode->GetStatusTimer()));
}

TEST_F(FGameModeTest, TheAutosaveTimerRunsOnlyWhileSavingWithAPositivePeriod)
{
    const struct
    {
        bool bSavePlayers;
        float SaveEverySeconds;
        float Period; // 0: no timer
    } Cases[] = {
        {true, 60.0f, 60.0f}, {false, 60.0f, 0.0f}, {true, 0.0f, 0.0f}, {true, -5.0f, 0.0f},
        {true, 0.5f, 0.5f}, {true, 0.01f, 0.01f}, // any positive period, however short, is the one kept
    };
    for (const auto& Case : Cases)
    {
        GetMutableDefault<UVNOnlineSettings>()->bSavePlayers = Case.bSavePlayers;
        GetMutableDefault<UVNOnlineSettings>()->SaveEverySeconds = Case.SaveEverySeconds;
        // Each case gets its own world and game mode, so a timer from one case can't be seen in
        // the next. The settings are in place before InitGame.
        UWorld* Other = UWorld::CreateWorld("Overworld", ENetMode::DedicatedServer, nullptr);
        auto* Mode = Other->SpawnActor<AVNGameMode>();
        Mode->InitGame("Overworld", "");
        Other->BeginPlay();
        const FTimerManager& Timers = Other->GetTimerManager();
        EXPECT_EQ(Timers.IsTimerActive(Mode->GetSaveTimer()), Case.Period > 0.0f) << Case.SaveEverySeconds;
        if (Case.Period > 0.0f)
        {
            // No tick has run since BeginPlay, so the time remaining is still the whole period.
            EXPECT_FLOAT_EQ(Timers.GetTimerRemaining(Mode->GetSaveTimer()), Case.Period);
        }
        Other->DestroyWorld();
    }
}

TEST_F(FGameModeTest, TheAutosaveSavesEveryPlayerOfTheWorld)
{
    GetMutableDefault<UVNOnlineSettings>()->SaveEverySeconds = 60.0f;
    FClockOverride Clock(0.0, FDateTime::FromUnixTimestamp(StartUnixSeconds).Ticks);
    OpenWorld(ENetMode::Standalone);
    Join("?Name=Bob");
    World->BeginPlay();
    // 119 ticks without a record show that joining alone saves nothing. The 120th tick reaches the
    // 60 second period.
    RunFor(World, Clock, 59.5);
    EXPECT_EQ(Store->FindRecord("Bob"), nullptr);
    RunFor(World, Clock, 0.5);
    ASSERT_NE(Store->FindRecord("Bob"), nullptr);
    // The start time 22:13:20 plus 60 seconds.
    EXPECT_EQ(Store->FindRecord("Bob")->SavedAt, "2023-11-14T22:14:20.000Z");
    EXPECT_EQ(Store->FindRecord("Bob")->Zone, FName("Overworld"));
}

TEST_F(FGameModeTest, ALeavingPlayerIsSavedWithWhereItsPawnStood)
{
    OpenWorld(ENetMode::Standalone);
    AVNPlayerController* Player = Join("?Name=Bob");
    World->BeginPlay();
    // Records keep the feet: the capsule's centre stands a half-height above them.
    const auto* Character = Cast<AVNCharacter>(Player->GetPawn());
    ASSERT_NE(Character, nullptr);
    const double HalfHeight = Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    // Raised by the half-height so that the feet are at 7: with a half-height of 90, the actor
    // would stand at 97 and the record would still say 7.
    Player->GetPawn()->SetActorLocation(FVector(5.0, 6.0, 7.0 + HalfHeight));
    // Forgets what the store was asked during the join, so the list below holds just what leaving
    // causes.
    Store->Calls.clear();
    GameMode->RemovePlayer(Player);
    EXPECT_EQ(Store->Calls, (std::vector<std::string>{"save Bob"}));
    ASSERT_NE(Store->FindRecord("Bob"), nullptr);
    EXPECT_TRUE(Store->FindRecord("Bob")->bHasLocation);
    EXPECT_EQ(Store->FindRecord("Bob")->Location, FVector(5.0, 6.0, 7.0));
    // Once saved, the player is no longer tracked.
    EXPECT_EQ(Persistence()->FindTracked(Player), nullptr);
}

TEST_F(FGameModeTest, TheEndOfPlaySavesEveryoneThenFlushesTheStores)
{
    OpenWorld(ENetMode::Standalone);
    Join("?Name=Bob");
    Join("?Name=Cy");
    World->BeginPlay();
    Store->Calls.clear();
    World->EndPlay(EEndPlayReason::Quit);
    // The flush has to come last, as one made before the saves would not cover them.
    EXPECT_EQ(Store->Calls, (std::vector<std::string>{"save Bob", "save Cy", "flush 5"}));
}
