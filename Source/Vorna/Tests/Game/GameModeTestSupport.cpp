/*
 * Sets up and tears down a game for tests of joining, saving and accounts. SetUp fixes the online
 * settings and empties the command line; a test may then add its switches before OpenWorld builds
 * the game and fills the pointers that Join and the subsystem getters use. Nothing but OpenWorld
 * sets those pointers, so it has to come first.
 */
#include "GameModeTestSupport.h"

#include "Vorna/Settings/VNOnlineSettings.h"

#include "Framework/PlayerState.h"

#include "Core/CommandLine.h"

#include "TestGameFramework.h"

void FGameModeTest::SetUp()
{
    UVNOnlineSettings* Online = GetMutableDefault<UVNOnlineSettings>();
    Online->bSavePlayers = true;
    Online->SaveEverySeconds = 0.0f;
    Online->bAccountsOnServer = true;
    FCommandLine::Reset();
}

void FGameModeTest::TearDown()
{
    // The game goes first, so it shuts down under the command line the test gave it.
    Game.reset();
    FCommandLine::Reset();
}

void FGameModeTest::OpenWorld(ENetMode Mode, const FTransform& Start)
{
    // Runs as the game is built, so the recording store is in place before a player can join.
    const auto UseRecordingStore = [this](UGameInstance& Instance) {
        UVNPersistence* Persistence = Instance.GetSubsystem<UVNPersistence>();
        Store = NewObject<UVNRecordingPlayerStore>(Persistence);
        Persistence->SetStore(Store);
    };
    Game = FTestGame::Builder("Overworld")
               .NetMode(Mode)
               .WithGameInstance(nullptr, UseRecordingStore)
               .With(VNTestGame::PlayerStart(Start))
               .With(VNTestGame::GameMode<AVNGameMode>())
               .Build();
    GameInstance = Game->GetGameInstance();
    World = Game->GetWorld();
    GameMode = VNTestGame::GameModeOf<AVNGameMode>(*Game);
}

AVNPlayerController* FGameModeTest::Join(const std::string& Options)
{
    std::string Error;
    APlayerController* Player = VNTestGame::Join(*GameMode, Options, Error);
    EXPECT_NE(Player, nullptr) << Error;
    return Cast<AVNPlayerController>(Player);
}

std::string FGameModeTest::NameOf(const APlayerController* Player)
{
    return Player && Player->PlayerState ? Player->PlayerState->GetPlayerName() : std::string();
}
