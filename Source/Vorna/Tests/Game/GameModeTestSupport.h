// A test game of "Overworld" under AVNGameMode: its own game instance (with the
// persistence and account subsystems), a player start, a recording player
// store, captured log lines, and every setting and the command line put back
// when the test ends. Players join through the engine's login path; in a
// dedicated-server world every joining controller is remote.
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

#include "SettingsScope.h"
#include "TestGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class FGameModeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the game with its player start and game mode (InitGame done, play not begun).
    void OpenWorld(ENetMode Mode, const FTransform& Start = FTransform::Identity);
    // Login then PostLogin; the controller, or null when refused at login.
    AVNPlayerController* Join(const std::string& Options);

    UVNPersistence* Persistence() const { return GameInstance->GetSubsystem<UVNPersistence>(); }
    UVNAccountSubsystem* Accounts() const { return GameInstance->GetSubsystem<UVNAccountSubsystem>(); }
    static std::string NameOf(const APlayerController* Player);

    // From before SetUp's settings to after the test.
    FSettingsScope Settings;
    std::unique_ptr<FTestGame> Game;
    UGameInstance* GameInstance = nullptr;
    UWorld* World = nullptr;
    AVNGameMode* GameMode = nullptr;
    UVNRecordingPlayerStore* Store = nullptr;
    FLogCapture Log;
};
