#include "Vorna/Settings/VornaGameModule.h"

#include "Core/CommandLine.h"
#include "Core/NetworkVersion.h"

#include <iterator>

void FVornaGameModule::StartupModule()
{
    // The engine keeps the first version it computes, so this runs before any connection.
    FNetworkVersion::SetLocalNetworkVersionOverride([] { return NetworkVersion; });
    FNetworkVersion::SetNetworkCompatibilityOverride(&FVornaGameModule::IsCompatible);
    FCommandLine::AddKnownOptions(std::vector<std::string_view>(std::begin(CommandLineOptions), std::end(CommandLineOptions)));
}

VN_IMPLEMENT_PRIMARY_GAME_MODULE(FVornaGameModule, Vorna, "Vorna")
