// AVNGameMode: the rules of the world map "Overworld" on a dedicated server, a
// listen server or a standalone game. It names the world's framework classes,
// keeps each joining player's ticket for admission, has refused players turned
// away, spreads spawning players sideways, writes the status file for hosting
// tools when the command line names one, and has players saved on a timer, as
// they leave and at the end of play. The persistence subsystem of the game
// instance does the admitting and saving; without it those steps are skipped.
// Game thread only.
#pragma once
#include "Framework/GameModeBase.h"

#include "World/TimerManager.h"

#include "Object/WeakObjectPtr.h"

#include <string>

class UVNPersistence;

class AVNGameMode : public AGameModeBase
{
    VN_CLASS(AVNGameMode, AGameModeBase)
public:
    static constexpr size_t MaxTicketUnits = 256;
    // Sideways room per player already present, cm.
    static constexpr double SpawnSpacing = 160.0;
    static constexpr float EndPlayFlushSeconds = 5.0f;

    AVNGameMode();

    // Also refuses a remote player who would be kept under a name someone here already plays by.
    std::string PreLogin(const std::string& Options, const std::string& Address) override;
    std::string InitNewPlayer(APlayerController* NewPlayerController, const std::string& UniqueId,
                              const std::string& Options, const std::string& Portal = std::string()) override;
    void PostLogin(APlayerController* NewPlayer) override;
    void ChangeName(AController* Controller, const std::string& NewName, bool bNameChange) override;
    APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform) override;
    void Logout(AController* Exiting) override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // The status timer's callback. A failed write leaves the old file; the next one tries again.
    void WriteStatusFile();
    // The autosave timer's callback.
    void SaveAllPlayers();
    // Admission's refusal: logs and kicks the player, unless it or this game mode has gone.
    void TurnPlayerAway(const TWeakObjectPtr<APlayerController>& Player, const std::string& Reason);

    const std::string& GetStatusFilePath() const { return StatusFilePath; }
    // The status file's period (-StatusFileSeconds=, 15 s without it); 0 when there is no status file.
    float GetStatusPeriod() const { return StatusPeriod; }
    const FTimerHandle& GetStatusTimer() const { return StatusTimer; }
    const FTimerHandle& GetSaveTimer() const { return SaveTimer; }

private:
    UVNPersistence* GetPersistence() const;
    void StartStatusFile();
    void StartAutosave();

    std::string StatusFilePath;
    float StatusPeriod = 0.0f;
    FTimerHandle StatusTimer;
    FTimerHandle SaveTimer;
    bool bStatusFailureLogged = false;
};
