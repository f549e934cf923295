// A world of "Overworld" under AVNGameMode for one test: its own game instance
// (with the persistence and account subsystems), a player start, a recording
// player store, captured log lines, and the online settings and command line
// put back when the test ends. Players join through the engine's login path;
// in a dedicated-server world every joining controller is remote.
#pragma once
#include "Vorna/Game/VNGameMode.h"
#include "Vorna/Game/VNPlayerController.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Persistence/VNPersistence.h"
#include "Persistence/VNRecordingPlayerStore.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Core/Log.h"
#include "Core/Name.h"
#include "Core/Transform.h"

#include <gtest/gtest.h>

#include <string>

class FGameModeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the world with its player start and game mode (InitGame done, play not begun).
    void OpenWorld(ENetMode Mode, const FTransform& Start = FTransform::Identity);
    // Login then PostLogin; the controller, or null when refused at login.
    AVNPlayerController* Join(const std::string& Options);

    UVNPersistence* Persistence() const { return GameInstance->GetSubsystem<UVNPersistence>(); }
    UVNAccountSubsystem* Accounts() const { return GameInstance->GetSubsystem<UVNAccountSubsystem>(); }
    static std::string NameOf(const APlayerController* Player);

    UGameInstance* GameInstance = nullptr;
    UWorld* World = nullptr;
    AVNGameMode* GameMode = nullptr;
    UVNRecordingPlayerStore* Store = nullptr;
    FLogCapture Log;

private:
    bool bSavedSavePlayers = true;
    float SavedSaveEverySeconds = 0.0f;
    bool bSavedAccountsOnServer = true;
};
