/*
 * Puts the settings default objects into a known state and gives tests the means to watch settings
 * change. FSettingsDefaultsScope rewrites those shared objects in place from an ini text such as
 * TestProjectIni, so it must stay alive as long as the test reads settings. A reader actor
 * subscribes to its world's listeners once its components are initialised, counts the calls, and
 * unsubscribes in EndPlay. FTestWorlds owns the worlds it makes until Destroy or its own end. The
 * fixture comparison stands apart and shares no state with the rest.
 */
#include "SettingsTestSupport.h"

#include "Core/ConfigFile.h"
#include "Core/Paths.h"
#include "Object/DeveloperSettings.h"
#include "Object/Reflection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Classes are looked up by these names at run time, so a renamed class shows up as a test failure,
// not as a compile error.
const char* const SettingsClassNames[] = {"VNPlayerSettings",   "VNGatewaySettings", "VNPathwaySettings",
                                          "VNCreatureSettings", "VNDropSettings",    "VNForgingSettings"};
} // namespace

std::string ShippedGameIniPath()
{
    return FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultGame.ini");
}

namespace
{
std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Out;
    std::istringstream Stream(Text);
    // A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
    for (std::string Line; std::getline(Stream, Line);)
    {
        Out.push_back(Line);
    }
    return Out;
}
} // namespace

void ExpectMatchesFixture(const std::string& RelativePath, const std::string& Actual)
{
    const std::string Path = FPaths::Combine(FPaths::ProjectDir(), RelativePath);
    if (const char* Update = std::getenv("VORNA_UPDATE_FIXTURES"); Update && std::string(Update) == "1")
    {
        // The temporary stream closes at the end of this statement, so the fixture is written out
        // before the return.
        std::ofstream(Path, std::ios::binary) << Actual;
        return;
    }
    std::ifstream Stream(Path, std::ios::binary);
    ASSERT_TRUE(Stream.good()) << "missing fixture " << Path;
    std::stringstream Expected;
    Expected << Stream.rdbuf();
    const std::vector<std::string> Want = SplitLines(Expected.str());
    const std::vector<std::string> Got = SplitLines(Actual);
    // The shared lines come first, so a failure names the first line that differs; the sizes are
    // compared only when one text is a prefix of the other.
    for (size_t I = 0; I < std::min(Want.size(), Got.size()); ++I)
    {
        ASSERT_EQ(Got[I], Want[I]) << RelativePath << " line " << I + 1;
    }
    ASSERT_EQ(Got.size(), Want.size()) << RelativePath;
}

// There is no section for VNDropSettings, so the scope has no project values to lay over that
// class's defaults.
const char* const TestProjectIni = R"ini(
[/Script/Vorna.VNPlayerSettings]
WalkSpeed=6
CameraDistance=4

[/Script/Vorna.VNGatewaySettings]
UseCooldown=5
bPortals=True
PortalSize=4
PartyDropRule=WholeParty

[/Script/Vorna.VNPathwaySettings]
Challenge=1
MaxLength=600
MaxPerTrip=40
ExposureEV100=8
ExposureCompensation=0
bWaves=True
bBarriers=True

[/Script/Vorna.VNCreatureSettings]
bElites=True
+Kinds=(Name="Husk",Attack=Melee,Health=50,Speed=4,ModelYaw=0)
+Kinds=(Attack=Throw,Health=30,Speed=3)

[/Script/Vorna.VNForgingSettings]
StockLengthShare=0.6
+Patterns=(Id=Gladius,Name="Gladius",Length=0.8,StockExtra=1.5)
+Patterns=(Id=Knife,Name="Knife",Length=0.25,StockExtra=1.2)
+Patterns=(Id=AxeHead,Name="Axe head",Length=0.2,StockExtra=1.1)
+Materials=(Id=Bronze,Name="Bronze",Workability=1.3)
+Materials=(Id=Iron,Name="Iron",Workability=1)
+Furnaces=(Name="Charcoal forge",MaxHeat=1150)
+Wheels=(Name="Sandstone wheel",GrindRate=0.002)
)ini";

FSettingsDefaultsScope::FSettingsDefaultsScope(std::string_view ProjectIni)
{
    FConfigFile Ini;
    Ini.ParseText(ProjectIni, "test.ini");
    for (const char* Name : SettingsClassNames)
    {
        UClass* Class = UClass::FindClass(Name);
        if (!Class)
        {
            ADD_FAILURE() << "no settings class " << Name;
            continue;
        }
        // Start from the class's own defaults, then the test's project values.
        UObject* Default = Class->GetDefaultObject();
        // Fresh is only the source of the copy and is freed at the end of the pass; the default
        // object keeps its address.
        const std::unique_ptr<UObject> Fresh(Class->CreateInstance());
        FSettingsScope::CopySettings(*Class, *Fresh, *Default);
        VNSettingsLoader::LoadConfigInto(*Default, Class->GetPathName(), Ini, LoadWarnings);
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(LoadWarnings.empty()) << LoadWarnings.front();
}

FTestWorlds::~FTestWorlds()
{
    for (UWorld* World : Worlds)
    {
        World->DestroyWorld();
    }
}

UWorld* FTestWorlds::Make(ENetMode Mode, bool bGameWorld)
{
    Worlds.push_back(UWorld::CreateWorld("SettingsTest", Mode, nullptr, bGameWorld));
    return Worlds.back();
}

void FTestWorlds::Destroy(UWorld* World)
{
    // Taken off the list first, or the destructor would destroy the same world again.
    std::erase(Worlds, World);
    World->DestroyWorld();
}

VN_IMPLEMENT_CLASS(AVNTestSettingsReader)

void AVNTestSettingsReader::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // In a world without listeners the actor subscribes to nothing and both counters stay at 0.
    if (UVNSettingsListeners* Listeners = UVNSettingsListeners::Of(GetWorld()))
    {
        Listeners->OnChanged("Player").AddUObject(this, &AVNTestSettingsReader::OnPlayerSettingsChanged);
        Listeners->OnChanged("Gateways", "Portal").AddUObject(this, &AVNTestSettingsReader::OnGatewayLookChanged);
    }
}

void AVNTestSettingsReader::EndPlay(EEndPlayReason Reason)
{
    if (UVNSettingsListeners* Listeners = UVNSettingsListeners::Of(GetWorld()))
    {
        Listeners->RemoveAll(this);
    }
    Super::EndPlay(Reason);
}

void AVNTestSettingsReader::OnPlayerSettingsChanged()
{
    ++PlayerRereads;
    // The count is already raised when the callback runs. Calling an empty std::function would
    // throw, so the callback is optional.
    if (OnReread)
    {
        OnReread();
    }
}
