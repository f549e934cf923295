#include "Vorna/Settings/VornaGameModule.h"

#include "Core/NetworkVersion.h"

void FVornaGameModule::StartupModule()
{
    // The engine keeps the first version it computes, so this runs before any connection.
    FNetworkVersion::SetLocalNetworkVersionOverride([] { return NetworkVersion; });
    FNetworkVersion::SetNetworkCompatibilityOverride(&FVornaGameModule::IsCompatible);
}

VN_IMPLEMENT_PRIMARY_GAME_MODULE(FVornaGameModule, Vorna, "Vorna")
