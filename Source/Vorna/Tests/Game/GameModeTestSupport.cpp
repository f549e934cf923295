#include "GameModeTestSupport.h"

#include "Vorna/Settings/VNOnlineSettings.h"

#include "Framework/PlayerStart.h"
#include "Framework/PlayerState.h"

#include "Core/CommandLine.h"

void FGameModeTest::SetUp()
{
    const UVNOnlineSettings* Online = GetDefault<UVNOnlineSettings>();
    bSavedSavePlayers = Online->bSavePlayers;
    SavedSaveEverySeconds = Online->SaveEverySeconds;
    bSavedAccountsOnServer = Online->bAccountsOnServer;
    UVNOnlineSettings* Mutable = GetMutableDefault<UVNOnlineSettings>();
    Mutable->bSavePlayers = true;
    Mutable->SaveEverySeconds = 0.0f;
    Mutable->bAccountsOnServer = true;
    FCommandLine::Reset();
}

void FGameModeTest::TearDown()
{
    if (World)
    {
        World->DestroyWorld();
    }
    if (GameInstance)
    {
        GameInstance->Shutdown();
        GameInstance->DestroyObject();
    }
    UVNOnlineSettings* Mutable = GetMutableDefault<UVNOnlineSettings>();
    Mutable->bSavePlayers = bSavedSavePlayers;
    Mutable->SaveEverySeconds = SavedSaveEverySeconds;
    Mutable->bAccountsOnServer = bSavedAccountsOnServer;
    FCommandLine::Reset();
}

void FGameModeTest::OpenWorld(ENetMode Mode, const FTransform& Start)
{
    GameInstance = NewObject<UGameInstance>();
    GameInstance->Init();
    Store = NewObject<UVNRecordingPlayerStore>(Persistence());
    Persistence()->SetStore(Store);
    World = UWorld::CreateWorld("Overworld", Mode, GameInstance);
    GameInstance->SetWorld(World);
    World->SpawnActor<APlayerStart>(Start);
    GameMode = World->SpawnActor<AVNGameMode>();
    GameMode->InitGame("Overworld", "");
}

AVNPlayerController* FGameModeTest::Join(const std::string& Options)
{
    std::string Error;
    APlayerController* Player = GameMode->Login(nullptr, Options, Error);
    EXPECT_NE(Player, nullptr) << Error;
    if (Player)
    {
        GameMode->PostLogin(Player);
    }
    return Cast<AVNPlayerController>(Player);
}

std::string FGameModeTest::NameOf(const APlayerController* Player)
{
    return Player && Player->PlayerState ? Player->PlayerState->GetPlayerName() : std::string();
}
