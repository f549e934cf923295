// The game module "Vorna", the primary game module of the executable. Its
// start-up pins the network version so that clients and servers talk only
// when both carry the same one, and names the command-line options it reads.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/ModuleManager.h"

#include <string_view>

class FVornaGameModule : public IModuleInterface
{
public:
    static constexpr uint32 NetworkVersion = 24;
    // The options of the command line the game reads (the engine knows its own).
    static constexpr std::string_view CommandLineOptions[] = {
        "StatusFile=",  "StatusFileSeconds=", "VornaAutoplay=",    "AccountServiceUrl=", "Zone=",
        "PlayerStore=", "PlayerStoreDir=",    "PlayerServiceUrl=", "SkipTitle",          "NoAccounts",
    };

    void StartupModule() override;
    bool IsGameModule() const override { return true; }

    // The hooks' rule: a peer is compatible only with the very same version.
    static bool IsCompatible(uint32 LocalVersion, uint32 RemoteVersion) { return LocalVersion == RemoteVersion; }
};
