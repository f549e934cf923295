/*
 * Sets the rules of a session: which classes to spawn, who may join and how a player enters and
 * leaves. InitGame must run first, since it registers the mode with the world and spawns the
 * session and the game state. A joining player goes through Login, which makes the controller and
 * its player state, and then PostLogin, which adds a HUD and a pawn. RemovePlayer undoes this in
 * an order that lets Logout still read the player's record.
 */
#include "Framework/GameModeBase.h"

#include "Framework/GameSession.h"
#include "Framework/GameStateBase.h"
#include "Framework/GameplayStatics.h"
#include "Framework/HUD.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerStart.h"
#include "Framework/PlayerState.h"

#include "World/ActorRegistry.h"
#include "World/World.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AGameModeBase)

AGameModeBase::AGameModeBase()
    : GameStateClass(AGameStateBase::StaticClass()), PlayerControllerClass(APlayerController::StaticClass()),
      PlayerStateClass(APlayerState::StaticClass()), HUDClass(AHUD::StaticClass()), DefaultPawnClass(APawn::StaticClass()),
      GameSessionClass(AGameSession::StaticClass())
{
}

UGameInstance* AGameModeBase::GetGameInstance() const
{
    return GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
}

void AGameModeBase::InitGame(const std::string&, const std::string& Options)
{
    OptionsString = Options;
    UWorld* World = GetWorld();
    // Registered before the spawns below, so the new actors can already find the game mode through
    // the world.
    World->SetGameMode(this);
    FActorSpawnParameters Params;
    Params.Owner = this;
    GameSession = World->SpawnActor<AGameSession>(GameSessionClass, FTransform::Identity, Params);
    GameState = World->SpawnActor<AGameStateBase>(GameStateClass, FTransform::Identity, Params);
    World->SetGameState(GameState);
}

// An empty string lets the player in; other text is the reason for refusal. The count doesn't
// include the newcomer yet, and without a session there is no limit here.
std::string AGameModeBase::PreLogin(const std::string&, const std::string&)
{
    if (GameSession && GameSession->AtCapacity(GetNumPlayers()))
    {
        return "Server full.";
    }
    return std::string();
}

// Connection is null for a local player. A null result means the login failed, with the reason in
// OutError; on success OutError is empty.
APlayerController* AGameModeBase::Login(UNetConnection* Connection, const std::string& Options, std::string& OutError)
{
    UWorld* World = GetWorld();
    FActorSpawnParameters Params;
    Params.Instigator = GetInstigator();
    auto* Controller = World->SpawnActor<APlayerController>(PlayerControllerClass, FTransform::Identity, Params);
    if (!Controller)
    {
        OutError = "Couldn't spawn a player controller.";
        return nullptr;
    }
    Controller->NetConnection = Connection;
    FActorSpawnParameters StateParams;
    StateParams.Owner = Controller;
    Controller->PlayerState = World->SpawnActor<APlayerState>(PlayerStateClass, FTransform::Identity, StateParams);
    if (Controller->PlayerState)
    {
        Controller->PlayerState->SetPlayerId(APlayerState::TakeNextPlayerId());
    }
    // The text returned decides the login: empty accepts, anything else destroys the new
    // controller.
    OutError = InitNewPlayer(Controller, std::string(), Options);
    if (!OutError.empty())
    {
        Controller->Destroy();
        return nullptr;
    }
    return Controller;
}

std::string AGameModeBase::InitNewPlayer(APlayerController* NewPlayerController, const std::string&,
                                         const std::string& Options, const std::string&)
{
    std::string Name = UGameplayStatics::ParseOption(Options, "Name");
    // A player who gives no name still gets one, because ChangeName ignores an empty name.
    if (Name.empty())
    {
        Name = "Player";
    }
    ChangeName(NewPlayerController, Name, false);
    return std::string();
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
    if (NewPlayer->IsLocalController() && HUDClass)
    {
        FActorSpawnParameters Params;
        Params.Owner = NewPlayer;
        NewPlayer->SetHUD(GetWorld()->SpawnActor<AHUD>(HUDClass, FTransform::Identity, Params));
    }
    // Comes after the HUD, so the HUD is already set when the pawn is spawned and possessed.
    HandleStartingNewPlayer(NewPlayer);
}

void AGameModeBase::HandleStartingNewPlayer(APlayerController* NewPlayer)
{
    RestartPlayer(NewPlayer);
}

void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
    if (!NewPlayer || NewPlayer->IsActorBeingDestroyed())
    {
        return;
    }
    AActor* Start = FindPlayerStart(NewPlayer);
    // With no player start in the map the pawn appears at the origin.
    FTransform SpawnTransform = Start ? Start->GetActorTransform() : FTransform::Identity;
    // Only the place and the facing are taken from the start; a start scaled in the map must not
    // scale the pawn.
    SpawnTransform.SetScale3D(FVector(1.0, 1.0, 1.0));
    APawn* Pawn = SpawnDefaultPawnAtTransform(NewPlayer, SpawnTransform);
    if (Pawn)
    {
        // Possess also turns the control rotation to the pawn's, so the player looks the way the
        // start faces. A former pawn is let go but not destroyed.
        NewPlayer->Possess(Pawn);
    }
}

// Takes the first start in the registry whoever asks, so players share it.
AActor* AGameModeBase::FindPlayerStart(AController*)
{
    const UActorRegistry* Registry = GetWorld()->GetActorRegistry();
    const std::vector<APlayerStart*> Starts = Registry ? Registry->GetAll<APlayerStart>() : std::vector<APlayerStart*>();
    return Starts.empty() ? nullptr : Starts.front();
}

APawn* AGameModeBase::SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform)
{
    FActorSpawnParameters Params;
    Params.Instigator = GetInstigator();
    // A start that is blocked, say by another player, should shift the pawn and not leave the
    // newcomer without one.
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
    Params.ObjectFlags = RF_Transient;
    return GetWorld()->SpawnActor<APawn>(GetDefaultPawnClassForController(NewPlayer), SpawnTransform, Params);
}

UClass* AGameModeBase::GetDefaultPawnClassForController(AController*)
{
    return DefaultPawnClass;
}

void AGameModeBase::ChangeName(AController* Controller, const std::string& NewName, bool)
{
    if (Controller && Controller->PlayerState && !NewName.empty())
    {
        Controller->PlayerState->SetPlayerName(NewName);
    }
}

void AGameModeBase::Logout(AController*)
{
}

// Spectators, and controllers that have no player state, don't take up a place.
int32 AGameModeBase::GetNumPlayers() const
{
    int32 Count = 0;
    for (APlayerController* Controller : GetWorld()->GetActorsOfClass<APlayerController>())
    {
        if (Controller->PlayerState && !Controller->PlayerState->IsSpectator())
        {
            ++Count;
        }
    }
    return Count;
}

// Runs both halves of joining at once, with no connection and without asking PreLogin, so the
// capacity check doesn't apply to the local player.
APlayerController* AGameModeBase::LoginLocalPlayer(const std::string& Options, std::string& OutError)
{
    APlayerController* Controller = Login(nullptr, Options, OutError);
    if (Controller)
    {
        PostLogin(Controller);
    }
    return Controller;
}

void AGameModeBase::RemovePlayer(APlayerController* Leaving)
{
    if (!Leaving || Leaving->IsActorBeingDestroyed())
    {
        return;
    }
    // The record must be refreshed from the pawn before Logout saves it.
    Leaving->PawnLeavingGame();
    Logout(Leaving);
    // The player state is reached through the controller, so it goes first, and only after Logout
    // has had the chance to read it.
    if (Leaving->PlayerState)
    {
        Leaving->PlayerState->Destroy();
    }
    Leaving->Destroy();
}

void AGameModeBase::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    // Clears the world's pointer only if it still names this mode, so a successor isn't wiped.
    if (UWorld* World = GetWorld(); World && World->GetAuthGameMode() == this)
    {
        World->SetGameMode(nullptr);
    }
}
