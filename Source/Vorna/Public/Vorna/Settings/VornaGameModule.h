// The game module "Vorna", the primary game module of the executable. Its
// start-up pins the network version so that clients and servers talk only
// when both carry the same one.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/ModuleManager.h"

class FVornaGameModule : public IModuleInterface
{
public:
    static constexpr uint32 NetworkVersion = 24;

    void StartupModule() override;
    bool IsGameModule() const override { return true; }

    // The hooks' rule: a peer is compatible only with the very same version.
    static bool IsCompatible(uint32 LocalVersion, uint32 RemoteVersion) { return LocalVersion == RemoteVersion; }
};
