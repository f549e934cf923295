// AGameModeBase: the rules of a map, on the server (or standalone) only. It
// names the framework classes and runs the engine's order for a joining
// player:
//   Login: spawn the player controller -> InitNewPlayer(options) (the base
//   names the player from the "Name" option through ChangeName(..., false))
//   -> PostLogin -> HandleStartingNewPlayer -> RestartPlayer -> a player start
//   -> SpawnDefaultPawnAtTransform -> possess.
// A leaving player: the controller's PawnLeavingGame, then Logout.
#pragma once
#include "World/Actor.h"

#include <string>

class AController;
class AGameSession;
class AGameStateBase;
class APawn;
class APlayerController;
class APlayerStart;
class UGameInstance;
class UNetConnection;

class AGameModeBase : public AActor
{
    VN_CLASS(AGameModeBase, AActor)
public:
    AGameModeBase();

    UClass* GameStateClass;
    UClass* PlayerControllerClass;
    UClass* PlayerStateClass;
    UClass* HUDClass;
    UClass* DefaultPawnClass;
    UClass* GameSessionClass;

    AGameSession* GameSession = nullptr;
    AGameStateBase* GameState = nullptr;
    UGameInstance* GetGameInstance() const;

    // Made by the engine after spawning the game mode: session and game state.
    virtual void InitGame(const std::string& MapName, const std::string& Options);
    // The options the map was opened with ("?listen?Zone=North"), as InitGame got them: the
    // game reads its own options here, not from the process command line.
    std::string OptionsString;

    // A remote player's request to join; a non-empty answer refuses it with that reason.
    virtual std::string PreLogin(const std::string& Options, const std::string& Address);
    // Spawns the controller of a joining player and runs InitNewPlayer; null with OutError when refused.
    virtual APlayerController* Login(UNetConnection* Connection, const std::string& Options, std::string& OutError);
    virtual std::string InitNewPlayer(APlayerController* NewPlayerController, const std::string& UniqueId,
                                      const std::string& Options, const std::string& Portal = std::string());
    virtual void PostLogin(APlayerController* NewPlayer);
    virtual void HandleStartingNewPlayer(APlayerController* NewPlayer);
    virtual void RestartPlayer(AController* NewPlayer);
    virtual AActor* FindPlayerStart(AController* Player);
    virtual APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform);
    virtual UClass* GetDefaultPawnClassForController(AController* Controller);
    virtual void ChangeName(AController* Controller, const std::string& NewName, bool bNameChange);
    virtual void Logout(AController* Exiting);

    // Controllers with a player state that are not spectators (the one being spawned counts).
    int32 GetNumPlayers() const;

    // The whole join of a local player (standalone or listen host): Login then PostLogin.
    APlayerController* LoginLocalPlayer(const std::string& Options, std::string& OutError);
    // A player leaves: PawnLeavingGame, Logout, then the controller goes.
    void RemovePlayer(APlayerController* Leaving);

    void EndPlay(EEndPlayReason Reason) override;
};
