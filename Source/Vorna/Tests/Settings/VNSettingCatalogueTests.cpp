/*
 * Checks the table of setting rows and the lookups built on it. The first tests walk the table
 * itself: the order of its sections and groups, the limits of its rows, and a few rows in detail.
 * The later ones go through FindSettingRow, MakeSettingKey and CanonicalSettingKey, which turn a
 * text key into a row and index and back again. The last two cover the sections whose rows
 * describe list entries and the classes behind the plain sections. Nothing here loads or changes a
 * setting's value.
 */
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNSettingCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
// One expected section; its place in SectionGroups() is the place its run of rows must have in the
// catalogue.
struct FSectionGroups
{
    const char* Section;
    std::vector<std::string> Groups; // in the order of their first row
};

// The sections in catalogue order; their row counts and offsets are the fixture's
// (SettingDeclarationFixtureTests.cpp).
const std::vector<FSectionGroups>& SectionGroups()
{
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const std::vector<FSectionGroups> Sections = {
        {"Player", {"Health", "Moving", "Jump", "Camera", "Stamina", "Dodge roll", "Crouch & slide", "Mantle", "Climb",
                    "Magic bolt", "Being hit", "Level"}},
        {"Gateways", {"Gateways", "Discovery", "Combat", "Abort", "Death penalty", "Party", "Portal", "Downed"}},
        {"Pathway", {"Challenge", "Corridor", "Clouds", "Look", "Walls", "Difficulty", "Spawning", "Waves", "Catch-up",
                     "Scaling", "Barriers"}},
        {"Kind", {"Kind", "Spawning", "Stats", "Body", "Model", "Clips"}},
        {"Creatures", {"Emerging", "Lunge", "Corridor pieces", "Grab", "Ranged", "Throw", "Cast", "Elites",
                       "Attack slots"}},
        {"Drops", {"Half circle", "Inconvenience", "Valid ground"}},
        {"Forging", {"Forging", "Bar", "Anvil", "Grinder", "Quench", "Shaping", "Quality", "Look", "Smithy",
                     "Smithy light", "Anvil view", "Fire light"}},
        {"Material", {"Material", "Heat", "Heat treating"}},
        {"Pattern", {"Shape", "Stock", "Pattern"}},
        {"Furnace", {"Furnace"}},
        {"Wheel", {"Wheel"}},
    };
    return Sections;
}
} // namespace

TEST(SettingCatalogue, SectionsHoldTheirRowsInOrderWithTheirGroups)
{
    // Each section one unbroken run of rows, the runs in catalogue order.
    std::vector<std::string> Runs;
    // Runs parallel to Runs: Groups[i] holds the distinct groups of the section in Runs[i], so the
    // two must grow together.
    std::vector<std::vector<std::string>> Groups;
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        // Compares with the last run alone, so a section that resumes after another one opens a
        // second run. Rows in the order Player, Gateways, Player would give three runs and fail
        // the comparison below.
        if (Runs.empty() || Runs.back() != Row.Section)
        {
            Runs.emplace_back(Row.Section);
            Groups.emplace_back();
        }
        // A group is noted at its first row only, so its rows may be split up within the section
        // without failing here.
        if (std::find(Groups.back().begin(), Groups.back().end(), Row.Group) == Groups.back().end())
        {
            Groups.back().emplace_back(Row.Group);
        }
    }
    // Stops the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(Runs.size(), SectionGroups().size());
    for (size_t At = 0; At < Runs.size(); ++At)
    {
        SCOPED_TRACE(SectionGroups()[At].Section);
        EXPECT_EQ(Runs[At], SectionGroups()[At].Section);
        EXPECT_EQ(Groups[At], SectionGroups()[At].Groups);
    }
}

TEST(SettingCatalogue, RowsAreWellFormed)
{
    std::set<std::string> Keys;
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        SCOPED_TRACE(Row.Name);
        // The set compares case-sensitively while key lookup ignores case. Two names that differ
        // only in case pass here and fail in EveryRowsKeyFindsItAgain, where one key would find
        // the same row for both.
        EXPECT_TRUE(Keys.insert(std::string(Row.Section) + "." + Row.Name).second) << "duplicate row";
        const bool bNumeric = Row.Kind == Vorna::SettingKind::Number || Row.Kind == Vorna::SettingKind::Integer;
        // Bool and enum rows must leave the four limits unset; the range checks below have no
        // meaning for them.
        if (!bNumeric)
        {
            EXPECT_FALSE(IsSettingLimitSet(Row.ClampMin) || IsSettingLimitSet(Row.ClampMax));
            EXPECT_FALSE(IsSettingLimitSet(Row.UIMin) || IsSettingLimitSet(Row.UIMax));
            continue;
        }
        // Every numeric row has a slider; limits, where set, are ordered.
        EXPECT_TRUE(IsSettingLimitSet(Row.UIMin) && IsSettingLimitSet(Row.UIMax));
        // Strictly less, so a slider whose two ends are equal fails too.
        EXPECT_LT(Row.UIMin, Row.UIMax);
        if (IsSettingLimitSet(Row.ClampMin) && IsSettingLimitSet(Row.ClampMax))
        {
            EXPECT_LT(Row.ClampMin, Row.ClampMax);
        }
        // A lower limit may stand alone, as for Player.MaxLevel, which starts at 1 and has no
        // upper one. The reverse is refused.
        if (IsSettingLimitSet(Row.ClampMax))
        {
            EXPECT_TRUE(IsSettingLimitSet(Row.ClampMin)) << "an upper limit never comes alone";
        }
    }
}

TEST(SettingCatalogue, RowsCarryTheirKindsLimitsAndText)
{
    const FVNSettingRow* Challenge = FindSettingRow("Pathway.Challenge");
    ASSERT_NE(Challenge, nullptr);
    EXPECT_EQ(Challenge->Kind, Vorna::SettingKind::Number);
    EXPECT_STREQ(Challenge->Group, "Challenge");
    // EXPECT_EQ compares floats exactly, so the row must hold the same float as the literal, not
    // merely a close one.
    EXPECT_EQ(Challenge->ClampMin, 0.1f);
    EXPECT_EQ(Challenge->ClampMax, 5.0f);
    EXPECT_EQ(Challenge->UIMin, 0.25f);
    EXPECT_EQ(Challenge->UIMax, 3.0f);

    const FVNSettingRow* Exposure = FindSettingRow("Pathway.ExposureEV100");
    ASSERT_NE(Exposure, nullptr);
    EXPECT_FALSE(IsSettingLimitSet(Exposure->ClampMin));
    EXPECT_FALSE(IsSettingLimitSet(Exposure->ClampMax));
    // An unset lower limit is stored as the lowest finite float, not as zero or NaN. Code that
    // reads ClampMin directly gets this number, so ask IsSettingLimitSet first.
    EXPECT_EQ(Exposure->ClampMin, -3.4028235e38f);

    const FVNSettingRow* MaxLevel = FindSettingRow("Player.MaxLevel");
    ASSERT_NE(MaxLevel, nullptr);
    EXPECT_EQ(MaxLevel->Kind, Vorna::SettingKind::Integer);
    EXPECT_EQ(MaxLevel->ClampMin, 1.0f);
    EXPECT_FALSE(IsSettingLimitSet(MaxLevel->ClampMax));

    EXPECT_EQ(FindSettingRow("Gateways.PartyDropRule")->Kind, Vorna::SettingKind::Enum);
    // The list is called Kinds in the key, while the row it finds belongs to the section Kind.
    EXPECT_EQ(FindSettingRow("Kinds.0.Attack")->Kind, Vorna::SettingKind::Enum);
    EXPECT_EQ(FindSettingRow("Pathway.bWaves")->Kind, Vorna::SettingKind::Bool);
    EXPECT_STREQ(FindSettingRow("Player.MaxHealth")->Description, "Full health.");
    // EXPECT_STREQ tells null from an empty string, so a row without a description must still
    // point to a text.
    EXPECT_STREQ(FindSettingRow("Forging.ChargeSeconds")->Description, "");
}

// One key and the row it must find; the expected names use the catalogue's spelling, whatever the
// key's own.
struct FKeyCase
{
    const char* Key;
    const char* Section; // null: no row
    const char* Name;
    // The list index written in the key, or -1 for a key of a plain section. It isn't compared
    // when no row is expected.
    int32 Index;
};

TEST(SettingCatalogue, KeysFindRowsByTheirGrammar)
{
    // A plain key is Section.Name, a list key is ListName.Index.Name, and letter case is ignored.
    // "KINDS.7.health" picks the list Kinds, hence row section Kind, and index 7. Leading zeros
    // are dropped, so 0007 is also 7. The index runs from 0 to 9999 without a sign: 9999 is found,
    // 10000 and +1 are not. Whether the list really has such an entry plays no part here.
    // StockLengthShare exists in two sections, so the part before it decides the row.
    const FKeyCase Cases[] = {
        {"Pathway.Challenge", "Pathway", "Challenge", -1},
        {"pathway.CHALLENGE", "Pathway", "Challenge", -1},
        {"Gateways.PartyDropRule", "Gateways", "PartyDropRule", -1},
        {"Kinds.0.Health", "Kind", "Health", 0},
        {"KINDS.7.health", "Kind", "Health", 7},
        {"Kinds.0007.Health", "Kind", "Health", 7},
        {"Kinds.9999.Health", "Kind", "Health", 9999},
        {"Patterns.1.StockExtra", "Pattern", "StockExtra", 1},
        {"Materials.0.Workability", "Material", "Workability", 0},
        {"Furnaces.0.MaxHeat", "Furnace", "MaxHeat", 0},
        {"Wheels.0.GrindRate", "Wheel", "GrindRate", 0},
        {"Forging.StockLengthShare", "Forging", "StockLengthShare", -1},
        {"Patterns.0.StockLengthShare", "Pattern", "StockLengthShare", 0},
        // Names nothing.
        {"Pathway.Nope", nullptr, nullptr, -1},
        {"Kind.Health", nullptr, nullptr, -1},
        {"Pattern.StockExtra", nullptr, nullptr, -1},
        {"Kinds.-1.Health", nullptr, nullptr, -1},
        {"Kinds.x.Health", nullptr, nullptr, -1},
        {"Kinds.10000.Health", nullptr, nullptr, -1},
        {"Kinds..Health", nullptr, nullptr, -1},
        {"Kinds.+1.Health", nullptr, nullptr, -1},
        {"Kinds.0.StockExtra", nullptr, nullptr, -1},
        {"Online.ZoneId", nullptr, nullptr, -1},
        {"Gateways.PortalMaterial", nullptr, nullptr, -1},
        {"Forging.Patterns", nullptr, nullptr, -1},
        {"Pathway", nullptr, nullptr, -1},
        {"Pathway.Challenge.", nullptr, nullptr, -1},
        {".Pathway.Challenge", nullptr, nullptr, -1},
        {"Kinds.0.Health.Extra", nullptr, nullptr, -1},
        {"Player.Challenge", nullptr, nullptr, -1},
        {"", nullptr, nullptr, -1},
    };
    for (const FKeyCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Key);
        // A start value that no case expects, so a plain key passes only if the lookup itself
        // writes -1.
        int32 Index = 123;
        const FVNSettingRow* Row = FindSettingRow(Case.Key, &Index);
        if (!Case.Section)
        {
            EXPECT_EQ(Row, nullptr);
            continue;
        }
        ASSERT_NE(Row, nullptr);
        EXPECT_STREQ(Row->Section, Case.Section);
        EXPECT_STREQ(Row->Name, Case.Name);
        EXPECT_EQ(Index, Case.Index);
    }
}

TEST(SettingCatalogue, EveryRowsKeyFindsItAgain)
{
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        // Rows that describe list entries need an index in their key; rows of plain sections have
        // none.
        const bool bArray = FindSettingArrayByRowSection(Row.Section) != nullptr;
        const std::string Key = MakeSettingKey(Row, bArray ? 3 : 0);
        SCOPED_TRACE(Key);
        int32 Index = -2;
        // Compares addresses: the lookup must return the catalogue's own row, not an equal copy,
        // and no earlier row may answer to the same key.
        EXPECT_EQ(FindSettingRow(Key, &Index), &Row);
        EXPECT_EQ(Index, bArray ? 3 : -1);
    }
    // The key is built from the row, so it comes out in the catalogue's spelling however the row
    // was looked up. A plain row ignores the index, here -1 and 0 in the loop above.
    EXPECT_EQ(MakeSettingKey(*FindSettingRow("kinds.2.health"), 2), "Kinds.2.Health");
    EXPECT_EQ(MakeSettingKey(*FindSettingRow("PATHWAY.challenge"), -1), "Pathway.Challenge");
}

TEST(SettingCatalogue, CanonicalKeysAgreeForEverySpellingOfOneValue)
{
    EXPECT_EQ(CanonicalSettingKey("Kinds.0.Health"), "kinds.0.health");
    EXPECT_EQ(CanonicalSettingKey("KINDS.0000.health"), "kinds.0.health");
    // Only leading zeros go: 010 becomes 10, so entries 1 and 10 keep different keys.
    EXPECT_EQ(CanonicalSettingKey("Kinds.010.Health"), "kinds.10.health");
    EXPECT_EQ(CanonicalSettingKey("pathway.challenge"), "pathway.challenge");
    EXPECT_NE(CanonicalSettingKey("Kinds.1.Health"), CanonicalSettingKey("Kinds.10.Health"));
    // A key that names no row is still lowercased rather than turned into an empty text.
    EXPECT_EQ(CanonicalSettingKey("No.Such"), "no.such");
}

TEST(SettingCatalogue, ArrayTableNamesItsListsAndRowSections)
{
    EXPECT_EQ(GetSettingArraySections(), (std::vector<std::string>{"Kind", "Pattern", "Material", "Furnace", "Wheel"}));
    const std::span<const FVNSettingArray> Arrays = SettingArrays();
    // Stops here on a wrong size, since Arrays[4] below would otherwise reach past the end.
    ASSERT_EQ(Arrays.size(), 5u);
    EXPECT_STREQ(Arrays[0].ArrayName, "Kinds");
    EXPECT_STREQ(Arrays[0].OwnerSection, "Creatures");
    EXPECT_STREQ(Arrays[4].ArrayName, "Wheels");
    EXPECT_STREQ(Arrays[4].OwnerSection, "Forging");
    // The lookup goes by row section, ignoring case. Forging owns lists but is not itself the
    // section of a list's rows, so it finds nothing.
    EXPECT_EQ(FindSettingArrayByRowSection("pattern"), &Arrays[1]);
    EXPECT_EQ(FindSettingArrayByRowSection("Forging"), nullptr);
}

TEST(SettingCatalogue, APlainSectionNamesTheSettingsClassThatHoldsItsValues)
{
    // Kind and Pattern have no class of their own, because their values sit in lists held by
    // another section; the array table names Creatures as the owner of Kinds.
    const std::pair<const char*, const UClass*> Cases[] = {
        {"Player", UVNPlayerSettings::StaticClass()},     {"GATEWAYS", UVNGatewaySettings::StaticClass()},
        {"pathway", UVNPathwaySettings::StaticClass()},   {"Creatures", UVNCreatureSettings::StaticClass()},
        {"Drops", UVNDropSettings::StaticClass()},        {"Forging", UVNForgingSettings::StaticClass()},
        {"Kind", nullptr},                                {"Pattern", nullptr},
        {"Generation", nullptr},                          {"", nullptr},
    };
    for (const auto& [Section, Class] : Cases)
    {
        EXPECT_EQ(FindSettingSectionClass(Section), Class) << Section;
    }
}
