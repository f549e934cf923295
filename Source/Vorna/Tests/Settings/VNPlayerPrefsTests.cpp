/*
 * Checks how a player's sensitivity, name and join address are read from an ini, limited, saved
 * and read again. Prefs builds the object over the fixture's Ini from given text, and Save writes
 * to a path in the test's own folder. Tests of saving load that file from disk again, so they see
 * what was written and not what is still in memory. The sensitivity limits come from
 * UVNPlayerSettings and are shared by the process, so the fixture sets them before each test.
 */
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Core/ConfigFile.h"
#include "Core/FileHelper.h"

#include "SettingsScope.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
class FPlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetRange(0.2f, 3.0f); }

    static void SetRange(float Min, float Max)
    {
        GetMutableDefault<UVNPlayerSettings>()->MenuSensitivityMin = Min;
        GetMutableDefault<UVNPlayerSettings>()->MenuSensitivityMax = Max;
    }
    // Prefs over an ini of the given text, saved to this test's folder.
    FVNPlayerPrefs Prefs(const std::string& IniText = std::string())
    {
        // Ini belongs to the fixture, so a second call in one test replaces the text that the
        // earlier prefs were built over.
        Ini.Clear();
        Ini.ParseText(IniText, "GameUserSettings.ini");
        // The path function captures the fixture, so the returned prefs must not be used after the
        // test ends.
        return FVNPlayerPrefs(Ini, [this] { return Path(); });
    }
    std::string Path() const { return Dir / "Saved/GameUserSettings.ini"; }
    FConfigFile Reread() const
    {
        FConfigFile File;
        EXPECT_TRUE(File.LoadFile(Path()));
        return File;
    }

    // The sensitivity range is put back when the test ends.
    FSettingsScope Settings;
    FTestTempDir Dir;
    FConfigFile Ini;
};
} // namespace

TEST_F(FPlayerPrefsTest, WithoutAFileTheDefaultsApply)
{
    FVNPlayerPrefs Defaults = Prefs();
    EXPECT_EQ(Defaults.GetMouseSensitivity(), 1.0f);
    EXPECT_EQ(Defaults.GetPlayerName(), MakeDefaultPlayerName(GetSystemUserName()));
    EXPECT_EQ(Defaults.GetJoinAddress(), "play.vorna.game");

    // An address of blanks alone counts as empty and gives way to the default, just like the empty
    // name.
    FVNPlayerPrefs Empty = Prefs("[/Script/Vorna.VNPlayerPrefs]\nPlayerName=\nJoinAddress=\"  \"\n");
    EXPECT_EQ(Empty.GetPlayerName(), MakeDefaultPlayerName(GetSystemUserName())) << "an empty name is no name";
    EXPECT_EQ(Empty.GetJoinAddress(), "play.vorna.game");
}

TEST_F(FPlayerPrefsTest, TheDefaultNameIsTheUserNamesLettersAndDigits)
{
    const struct
    {
        const char* UserName;
        const char* Name;
    } Cases[] = {{"john.doe-2", "johndoe2"}, {"___", "Player"}, {"", "Player"}, {"Zo\xC3\xAB", "Zo"}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(MakeDefaultPlayerName(Case.UserName), Case.Name) << Case.UserName;
    }
}

TEST_F(FPlayerPrefsTest, SensitivityIsClampedToTheMenuRangeOnlyWhenItIsARange)
{
    FVNPlayerPrefs FromFile = Prefs("[/Script/Vorna.VNPlayerPrefs]\nMouseSensitivity=0.1\n");
    EXPECT_FLOAT_EQ(FromFile.GetMouseSensitivity(), 0.2f);
    // Equal limits are no range, so clamping stops and the stored 0.1 shows.
    SetRange(3.0f, 3.0f);
    EXPECT_FLOAT_EQ(FromFile.GetMouseSensitivity(), 0.1f) << "reading clamps without changing the stored value";

    SetRange(0.2f, 3.0f);
    FVNPlayerPrefs Set = Prefs();
    Set.SetMouseSensitivity(5.0f);
    // Turning the range off reveals what was stored: 3, not the 5 that was passed in.
    SetRange(3.0f, 3.0f);
    EXPECT_FLOAT_EQ(Set.GetMouseSensitivity(), 3.0f) << "setting stores the clamped value";
    Set.SetMouseSensitivity(7.5f);
    EXPECT_FLOAT_EQ(Set.GetMouseSensitivity(), 7.5f);
    // The range is still off, so clamping can't be what keeps these two values out.
    Set.SetMouseSensitivity(std::numeric_limits<float>::quiet_NaN());
    Set.SetMouseSensitivity(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(Set.GetMouseSensitivity(), 7.5f) << "a value that is no number is ignored";
}

TEST_F(FPlayerPrefsTest, SavingWritesTheThreeKeysAndTheyReadBack)
{
    // Ann is never read or set through the prefs before saving, and the other section doesn't
    // belong to them; both must survive the save.
    FVNPlayerPrefs Written = Prefs("[/Script/Engine.Other]\nKept=1\n[/Script/Vorna.VNPlayerPrefs]\nPlayerName=Ann\n");
    Written.SetJoinAddress("  host.example:7777 ");
    Written.SetMouseSensitivity(1.25f);
    std::string Error;
    ASSERT_TRUE(Written.Save(Error)) << Error;

    const FConfigFile File = Reread();
    const FConfigSection* Section = File.FindSection("/Script/Vorna.VNPlayerPrefs");
    ASSERT_NE(Section, nullptr);
    ASSERT_EQ(Section->GetEntries().size(), 3u);
    EXPECT_EQ(*Section->FindValue("MouseSensitivity"), "1.25");
    EXPECT_EQ(*Section->FindValue("PlayerName"), "Ann") << "a key never read keeps its file value";
    EXPECT_EQ(*Section->FindValue("JoinAddress"), "host.example:7777");
    EXPECT_NE(File.FindSection("/Script/Engine.Other"), nullptr);

    // Fresh prefs over the loaded file prove the round trip, as Written would answer from its own
    // values.
    Ini = File;
    FVNPlayerPrefs Read(Ini, [this] { return Path(); });
    EXPECT_FLOAT_EQ(Read.GetMouseSensitivity(), 1.25f);
    EXPECT_EQ(Read.GetJoinAddress(), "host.example:7777");
}

TEST_F(FPlayerPrefsTest, ATypedNameCantAddLinesOrSectionsToTheFile)
{
    FVNPlayerPrefs Written = Prefs();
    // A line break kept in the name would end its line in the file, and the bracketed text would
    // then be read as a section.
    const std::string Hostile = "Ann\n[/Script/Engine.GameSession]\r\nMaxPlayers=1";
    Written.SetPlayerName(Hostile);
    // Quotes, backslashes and semicolons can have a meaning in an ini, so they must be written in
    // a form that reads back unchanged. Unlike the line breaks, they stay in the value.
    Written.SetJoinAddress("\"quoted\" \\path\\ ;not a comment");
    std::string Error;
    ASSERT_TRUE(Written.Save(Error)) << Error;

    const FConfigFile File = Reread();
    EXPECT_EQ(File.GetSectionNames(), (std::vector<std::string>{"/Script/Vorna.VNPlayerPrefs"}));
    Ini = File;
    FVNPlayerPrefs Read(Ini, [this] { return Path(); });
    // Both kinds of line break are removed and the rest is joined, so the name stays on one line.
    EXPECT_EQ(Read.GetPlayerName(), "Ann[/Script/Engine.GameSession]MaxPlayers=1");
    EXPECT_EQ(Read.GetJoinAddress(), "\"quoted\" \\path\\ ;not a comment");

    // Names over the limit are cut when set, without waiting for a save: of 400 letters,
    // MaxTextUnits remain.
    Written.SetPlayerName(std::string(400, 'n'));
    EXPECT_EQ(Written.GetPlayerName(), std::string(FVNPlayerPrefs::MaxTextUnits, 'n'));
}

TEST_F(FPlayerPrefsTest, AFileThatCantBeWrittenIsReported)
{
    // A directory at the file's own path makes the write fail without any change to permissions.
    ASSERT_TRUE(FFileHelper::MakeDirectoryTree(Path()));
    FVNPlayerPrefs Written = Prefs();
    std::string Error;
    EXPECT_FALSE(Written.Save(Error));
    // The error text must name the file, so that whoever reads it knows which one couldn't be
    // saved.
    EXPECT_NE(Error.find("GameUserSettings.ini"), std::string::npos) << Error;
}
