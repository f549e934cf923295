/*
 * Checks where the account service address and a world's zone come from when several sources give
 * one. The static getters read the class default object and the process command line, so the tests
 * write to both and the fixture restores them. For a zone the order is the game mode's option, the
 * command line, the ZoneId setting and last the map name.
 */
#include "Vorna/Settings/VNOnlineSettings.h"

#include "Core/CommandLine.h"

#include "Framework/GameModeBase.h"

#include "World/World.h"

#include "SettingsScope.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Both values read the shared default object and the process command line; put them back.
class OnlineSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Defaults = GetMutableDefault<UVNOnlineSettings>();
        // Starts from an empty command line, so options given to the test program can't decide a
        // result.
        FCommandLine::Set("");
    }
    void TearDown() override { FCommandLine::Reset(); }

    FSettingsScope Settings;
    UVNOnlineSettings* Defaults = nullptr;
};
} // namespace

TEST_F(OnlineSettings, AccountUrlTakesTheCommandLineFirstWithoutBlanksOrTrailingSlashes)
{
    struct FCase
    {
        const char* Setting;
        const char* CommandLine;
        const char* Expected;
    };
    // Blanks must go before slashes, because blanks at the end would hide the slashes in front of
    // them. Quotes let an option's value hold blanks, which are trimmed in the same way. A value
    // of slashes alone ends up empty.
    const FCase Cases[] = {
        {"", "", ""},
        {"https://accounts.example", "", "https://accounts.example"},
        {"  https://accounts.example///  ", "", "https://accounts.example"},
        {"https://a.example/api/", "-log", "https://a.example/api"},
        {"https://a.example", "-AccountServiceUrl=http://127.0.0.1:8080//", "http://127.0.0.1:8080"},
        {"https://a.example", "-AccountServiceUrl=\" http://b.example/ \" -log", "http://b.example"},
        // Given but empty, the option still replaces the setting.
        {"https://a.example", "-AccountServiceUrl= -log", ""},
        {"///", "", ""},
    };
    for (const FCase& Case : Cases)
    {
        Defaults->AccountServiceUrl = Case.Setting;
        FCommandLine::Set(Case.CommandLine);
        EXPECT_EQ(UVNOnlineSettings::GetAccountServiceUrl(), Case.Expected)
            << "setting '" << Case.Setting << "' command line '" << Case.CommandLine << "'";
    }
}

TEST_F(OnlineSettings, ZoneComesFromTheCommandLineThenTheSettingThenTheMap)
{
    struct FCase
    {
        const char* ZoneId;
        const char* CommandLine;
        const char* MapName;
        const char* Expected;
    };
    // A package path is cut to its last name, and a play-in-editor prefix goes only when a number
    // follows it. An empty zone option falls through to the setting, unlike the empty account
    // option above. The TimeZone case shows that an option must match by its whole name, not by
    // its ending.
    const FCase Cases[] = {
        {"", "", "Overworld", "Overworld"},
        {"", "", "/Game/Maps/Overworld.Overworld", "Overworld"},
        {"", "", "UEDPIE_0_Overworld", "Overworld"},
        {"", "", "UEDPIE_12_North", "North"},
        {"", "", "UEDPIE_Overworld", "UEDPIE_Overworld"}, // no instance number: no prefix
        {"", "", "", "None"},                             // no world
        {"Harbour", "", "Overworld", "Harbour"},
        {"Harbour", "-Zone=Peaks", "Overworld", "Peaks"},
        {"Harbour", "-Zone= -log", "Overworld", "Harbour"}, // an empty option doesn't count
        {"", "-TimeZone=Peaks", "Overworld", "Overworld"},
    };
    for (const FCase& Case : Cases)
    {
        Defaults->ZoneId = FName(Case.ZoneId);
        FCommandLine::Set(Case.CommandLine);
        EXPECT_EQ(UVNOnlineSettings::GetZoneForMap(Case.MapName).ToString(), Case.Expected)
            << "zone '" << Case.ZoneId << "' command line '" << Case.CommandLine << "' map '" << Case.MapName << "'";
    }
}

TEST_F(OnlineSettings, ZoneOfAWorldIsItsMapAndNoneWithoutOne)
{
    UWorld* World = UWorld::CreateWorld("Overworld", ENetMode::Standalone, nullptr);
    EXPECT_EQ(UVNOnlineSettings::GetZone(World).ToString(), "Overworld");
    // Checked while ZoneId is still unset, so None can only come from the absent world.
    EXPECT_TRUE(UVNOnlineSettings::GetZone(nullptr).IsNone());
    Defaults->ZoneId = FName("Harbour");
    // The same world now gives the setting, so the zone isn't fixed when the world is first asked.
    EXPECT_EQ(UVNOnlineSettings::GetZone(World).ToString(), "Harbour");
    World->DestroyWorld();
}

// Each world's zone is the option its own game mode was given, so two worlds of one
// process (a server beside a travelled listen host, tests) serve their own zones.
TEST_F(OnlineSettings, TheZoneOptionOfAWorldsGameModeComesBeforeTheCommandLine)
{
    // Cases that fall through must give Peaks, which tells the command line apart from the map
    // name Overworld.
    FCommandLine::Set("-Zone=Peaks");
    const struct
    {
        const char* Options;
        const char* Expected;
    } Cases[] = {
        {"?Zone=North", "North"},
        {"?listen?Zone=Harbour", "Harbour"},
        {"?listen", "Peaks"},
        {"?Zone=", "Peaks"}, // empty: doesn't count
    };
    // All worlds exist before the first zone is read. If the option were held once per process,
    // the last world's would answer for the others.
    std::vector<UWorld*> Worlds;
    for (const auto& Case : Cases)
    {
        UWorld* World = UWorld::CreateWorld("Overworld", ENetMode::DedicatedServer, nullptr);
        // GetZone is passed only the world, so it has to find these options through the game mode
        // spawned in it.
        World->SpawnActor<AGameModeBase>()->InitGame("Overworld", Case.Options);
        Worlds.push_back(World);
    }
    for (size_t Index = 0; Index < Worlds.size(); ++Index)
    {
        EXPECT_EQ(UVNOnlineSettings::GetZone(Worlds[Index]).ToString(), Cases[Index].Expected) << Cases[Index].Options;
    }
    for (UWorld* World : Worlds)
    {
        World->DestroyWorld();
    }
}
