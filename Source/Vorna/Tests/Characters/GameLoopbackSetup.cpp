/*
 * Brings a loopback test of the world game up and down in a fixed order. The settings scope is
 * made first and handed back to the caller, the harness is built only after every setting is
 * written, and teardown drops the harness before the scope, so a server runs only while its
 * settings stand.
 */
#include "GameLoopbackSetup.h"

#include "CharacterTestWorld.h"

#include "Vorna/Game/VNGameMode.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VornaGameModule.h"

#include "Core/CommandLine.h"
#include "Core/NetworkVersion.h"

std::unique_ptr<FSettingsDefaultsScope> StartLoopbackGameSettings()
{
    // Made before the writes below, which change the class's default object, one object shared by
    // the whole process.
    auto Scope = std::make_unique<FSettingsDefaultsScope>(ShippedGameIni());
    UVNOnlineSettings* Online = GetMutableDefault<UVNOnlineSettings>();
    Online->bAccountsOnServer = false;
    Online->bSavePlayers = false;
    FCommandLine::Reset();
    FNetworkVersion::ResetForTests();
    FVornaGameModule().StartupModule();
    return Scope;
}

FNetTestHarnessOptions WorldGameHarnessOptions()
{
    FNetTestHarnessOptions Options;
    Options.GameModeClass = AVNGameMode::StaticClass();
    return Options;
}

void FTwoPlayerLoopbackTest::SetUp()
{
    Scope = StartLoopbackGameSettings();
    AdjustSettings();
    Harness = std::make_unique<FNetTestHarness>(WorldGameHarnessOptions());
    ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
    Harness->AddClient("?Name=Ann");
    Harness->AddClient("?Name=Bob");
    ASSERT_TRUE(Harness->StepUntilJoined());
}

void FTwoPlayerLoopbackTest::TearDown()
{
    Harness.reset();
    FNetworkVersion::ResetForTests();
    Scope.reset();
}
