#include "GameLoopbackSetup.h"

#include "CharacterTestWorld.h"

#include "Vorna/Game/VNGameMode.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VornaGameModule.h"

#include "Core/CommandLine.h"
#include "Core/NetworkVersion.h"

std::unique_ptr<FSettingsDefaultsScope> StartLoopbackGameSettings()
{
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
