/*
 * Checks how a text key becomes a live value and how text gets in and out of it. ResolveSetting
 * joins a catalogue row to a property and the address of its value; SetSettingFromText and
 * SettingToText then work on that result, while the GetSetting functions take a key and resolve it
 * themselves. The tests cover keys that lead nowhere, parsing and clamping, list entries and enum
 * choices. The last ones use a field of an unsupported type and the shipped ini, where printing
 * and parsing must give the same value back.
 */
#include "Vorna/Settings/VNSettingValues.h"

#include "SettingsTestSupport.h"

#include "Core/FileHelper.h"
#include "Object/Object.h"
#include "Object/Reflection.h"

#include <gtest/gtest.h>

namespace
{
class SettingValues : public testing::Test
{
protected:
    // Gives each test the values of the test ini, which the expected numbers below come from.
    FSettingsDefaultsScope Defaults{TestProjectIni};
};

// Every key of one row section with every entry of its list, and its text.
std::vector<std::pair<std::string, std::string>> ArrayTexts(const char* RowSection)
{
    // Goes row by row and, within a row, entry by entry. Two calls therefore line up position by
    // position as long as the list keeps its length.
    std::vector<std::pair<std::string, std::string>> Texts;
    const size_t Count = GetSettingArrayEntryNames(RowSection).size();
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        // The view makes this a comparison of characters; two plain char pointers would be
        // compared by address.
        if (std::string_view(Row.Section) != RowSection)
        {
            continue;
        }
        for (size_t Index = 0; Index < Count; ++Index)
        {
            const std::string Key = MakeSettingKey(Row, static_cast<int32>(Index));
            Texts.emplace_back(Key, GetSettingText(Key));
        }
    }
    return Texts;
}

// A struct with a text field, a type the settings can't set, used to reach the refusal in
// AFieldOfAnotherTypeIsRefused.
struct FTestLabel
{
    VN_STRUCT(FTestLabel)
    std::string Label;
};
VN_IMPLEMENT_STRUCT(FTestLabel, VN_FIELD(Label))
} // namespace

TEST_F(SettingValues, KeysThatNameNothingReadAsEmpty)
{
    // Some of these fail in the catalogue already, such as Pathway.Nope. Others pass its grammar
    // and fail on the list: Kinds has two entries, so index 2 is the first one past its end.
    const char* Keys[] = {"Pathway.Nope",       "Kind.Health",          "Kinds.99.Health",  "Kinds.2.Health",
                          "Kinds.-1.Health",    "Kinds.x.Health",       "Online.ZoneId",    "Gateways.PortalMaterial",
                          "Pathway",            "Pattern.StockExtra",   "Patterns.99.StockExtra",
                          "Patterns.0.Widths",  "Patterns.0.Health",    "Forging.Patterns", "Kinds.0.StockExtra",
                          "Player.PlayerMesh",  "Pathway.CloudMaterial", "Creatures.Kinds", ""};
    for (const char* Key : Keys)
    {
        SCOPED_TRACE(Key);
        FVNResolvedSetting Setting;
        EXPECT_FALSE(ResolveSetting(Key, Setting));
        EXPECT_EQ(GetSettingText(Key), "");
        // A missing setting reads as 0, just like a setting that is 0; only ResolveSetting tells
        // the two apart.
        EXPECT_EQ(GetSettingNumber(Key), 0.0f);
        EXPECT_TRUE(GetSettingChoices(Key).empty());
    }
}

// One attempt to set a text, with the result expected from it.
struct FSetCase
{
    const char* Key;
    const char* Text;
    const char* ReadBack; // the text after the set; for a refusal the project value
    const char* Error;    // empty when stored
};

TEST_F(SettingValues, TextIsParsedClampedAndPrintedBack)
{
    // Blanks around the text are cut before parsing, and messages quote the cut text. Numbers are
    // clamped first and then checked against the float range: 1e39 becomes 5 for Challenge, but is
    // refused for ExposureEV100, which has no limits. Whole numbers round to the nearest, halves
    // up, so 12.5 gives 13; 3e9 stops at the int32 maximum, 2147483647. 3e38 reads back as the
    // float nearest to it, hence the long text. Enums take names in any letter case, but neither
    // an index nor their end marker.
    const FSetCase Cases[] = {
        {"Pathway.Challenge", "1.6", "1.6", ""},
        {"Pathway.Challenge", "  1.6\t", "1.6", ""},
        {"Pathway.Challenge", "99", "5", ""},
        {"Pathway.Challenge", "-3", "0.1", ""},
        {"Pathway.Challenge", "1e39", "5", ""}, // clamped before the float check
        {"Pathway.Challenge", "lots", "1", "Challenge: \"lots\" isn't a number"},
        {"Pathway.Challenge", " lots ", "1", "Challenge: \"lots\" isn't a number"},
        {"Pathway.Challenge", "", "1", "Challenge: \"\" isn't a number"},
        {"Pathway.Challenge", "1e400", "1", "Challenge: \"1e400\" isn't a number"},
        {"Pathway.Challenge", "nan", "1", "Challenge: \"nan\" isn't a number"},
        // No upper limit: too large for a float is no number, never infinity.
        {"Pathway.ExposureEV100", "1e39", "8", "ExposureEV100: \"1e39\" isn't a number"},
        {"Pathway.ExposureEV100", "-1e39", "8", "ExposureEV100: \"-1e39\" isn't a number"},
        {"Pathway.MaxLength", "1e39", "600", "MaxLength: \"1e39\" isn't a number"},
        {"Pathway.MaxLength", "3e38", "3.0000000054977558e+38", ""},
        {"Pathway.ExposureEV100", "-2.25", "-2.25", ""},
        {"Pathway.ExposureCompensation", "-0", "0", ""},
        {"Pathway.ExposureCompensation", ".0", "0", ""},
        {"Pathway.ExposureCompensation", ".", "0", "ExposureCompensation: \".\" isn't a number"},
        {"Pathway.ExposureCompensation", "-", "0", "ExposureCompensation: \"-\" isn't a number"},
        {"Pathway.ExposureCompensation", "abc", "0", "ExposureCompensation: \"abc\" isn't a number"},
        {"Pathway.MaxPerTrip", "12.6", "13", ""},
        {"Pathway.MaxPerTrip", "12.5", "13", ""},
        {"Pathway.MaxPerTrip", "-4", "1", ""},
        {"Pathway.MaxPerTrip", "3e9", "2147483647", ""},
        {"Pathway.MaxPerTrip", "1e300", "2147483647", ""},
        {"Pathway.bWaves", "false", "false", ""},
        {"Pathway.bWaves", "FALSE", "false", ""},
        {"Pathway.bWaves", "0", "false", ""},
        {"Pathway.bWaves", "1", "true", ""},
        {"Pathway.bWaves", "True", "true", ""},
        {"Pathway.bWaves", "maybe", "true", "bWaves: \"maybe\" isn't true or false"},
        {"Pathway.bWaves", "yes", "true", "bWaves: \"yes\" isn't true or false"},
        {"Pathway.bWaves", "01", "true", "bWaves: \"01\" isn't true or false"},
        {"Gateways.PartyDropRule", "individual", "Individual", ""},
        {"Gateways.PartyDropRule", "wholeparty", "WholeParty", ""},
        {"Gateways.PartyDropRule", "Sideways", "WholeParty", "PartyDropRule: \"Sideways\" isn't one of its choices"},
        {"Gateways.PartyDropRule", "EVNPartyDropRule_MAX", "WholeParty",
         "PartyDropRule: \"EVNPartyDropRule_MAX\" isn't one of its choices"},
        {"Gateways.PartyDropRule", "0", "WholeParty", "PartyDropRule: \"0\" isn't one of its choices"},
        {"Kinds.0.Health", "123", "123", ""},
        {"kinds.0.attack", "Throw", "Throw", ""},
        {"Kinds.0.ModelYaw", "-90", "-90", ""},
        {"Forging.StockLengthShare", "0.6", "0.6", ""},
        {"Forging.StockLengthShare", "0.01", "0.2", ""},
    };
    for (const FSetCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Key) + " = " + Case.Text);
        // Starts each case from the project values again. A refusal expects the project value
        // back, which would fail if an earlier case had left its own behind.
        FSettingsDefaultsScope Fresh(TestProjectIni);
        FVNResolvedSetting Setting;
        // Resolved after the reset, because the result holds a pointer to the value and not a copy
        // of it.
        ASSERT_TRUE(ResolveSetting(Case.Key, Setting));
        // A marker that shows the error text is written on a refusal and left alone on success.
        std::string Error = "untouched";
        const bool bStored = SetSettingFromText(Setting, Case.Text, true, &Error);
        // A case without an error text is one that must be stored.
        EXPECT_EQ(bStored, *Case.Error == '\0');
        EXPECT_EQ(Error, bStored ? "untouched" : Case.Error);
        EXPECT_EQ(SettingToText(Setting), Case.ReadBack);
    }
}

TEST_F(SettingValues, WithoutTheClampSwitchTheLimitsDoNotApply)
{
    FVNResolvedSetting Setting;
    ASSERT_TRUE(ResolveSetting("Pathway.Challenge", Setting));
    // The limits of Challenge are 0.1 and 5; with the switch off, both 99 and -3 are stored as
    // they are.
    EXPECT_TRUE(SetSettingFromText(Setting, "99", false));
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "99");
    EXPECT_TRUE(SetSettingFromText(Setting, "-3", false));
    EXPECT_EQ(GetSettingNumber("Pathway.Challenge"), -3.0f);
}

TEST_F(SettingValues, ArrayKeysChangeExactlyTheirEntrysField)
{
    // Each text must differ from the value the entry has, or the count of moved values would be 0.
    // The cases may build on one another, since the state before is read anew for each.
    const FSetCase Cases[] = {
        {"Patterns.1.StockExtra", "1.3", "1.3", ""},
        {"Materials.0.Workability", "2", "2", ""},
        {"Furnaces.0.MaxHeat", "1400", "1400", ""},
        {"Wheels.0.GrindRate", "0.004", "0.004", ""},
        {"Kinds.1.Health", "77", "77", ""},
        {"Patterns.02.Length", "0.5", "0.5", ""},
    };
    for (const FSetCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Key);
        const FVNSettingRow* Row = FindSettingRow(Case.Key);
        ASSERT_NE(Row, nullptr);
        // Takes the texts of the whole section, so a write that lands in a neighbouring entry or
        // field shows up as well.
        const auto Before = ArrayTexts(Row->Section);
        FVNResolvedSetting Setting;
        ASSERT_TRUE(ResolveSetting(Case.Key, Setting));
        ASSERT_TRUE(SetSettingFromText(Setting, Case.Text, true));
        const auto After = ArrayTexts(Row->Section);
        // The loop reads both lists by one index, so a different length has to end the test here.
        ASSERT_EQ(Before.size(), After.size());
        int32 Moved = 0;
        for (size_t I = 0; I < Before.size(); ++I)
        {
            if (Before[I].second != After[I].second)
            {
                ++Moved;
                // The keys may differ in spelling: the case writes Patterns.02.Length, the
                // collected key says Patterns.2.Length.
                EXPECT_EQ(CanonicalSettingKey(After[I].first), CanonicalSettingKey(Case.Key));
                EXPECT_EQ(After[I].second, Case.ReadBack);
            }
        }
        // Exactly one: 0 would mean the write was lost, more that it reached other values too.
        EXPECT_EQ(Moved, 1);
    }
}

TEST_F(SettingValues, NumbersCountBoolsAndEnumsAsTheirIndex)
{
    EXPECT_EQ(GetSettingNumber("Pathway.Challenge"), 1.0f);
    EXPECT_EQ(GetSettingNumber("Pathway.MaxPerTrip"), 40.0f);
    // A bool counts as 1 when true and an enum as the position of its choice: WholeParty comes
    // second and gives 1, Throw comes fourth and gives 3.
    EXPECT_EQ(GetSettingNumber("Pathway.bWaves"), 1.0f);
    EXPECT_EQ(GetSettingNumber("Gateways.PartyDropRule"), 1.0f);
    EXPECT_EQ(GetSettingNumber("Kinds.1.Attack"), 3.0f);
    EXPECT_EQ(GetSettingNumber("Kinds.0.Health"), 50.0f);

    // A value that is no choice: the end marker still counts as an entry, anything past it does not.
    FVNResolvedSetting Setting;
    ASSERT_TRUE(ResolveSetting("Gateways.PartyDropRule", Setting));
    // Written straight through the property, because the text path refuses the end marker. With
    // two choices at 0 and 1, the marker is 2; 9 matches no entry and reads as -1.
    Setting.Property->SetEnumValue(Setting.Value, 2);
    EXPECT_EQ(GetSettingNumber("Gateways.PartyDropRule"), 2.0f);
    Setting.Property->SetEnumValue(Setting.Value, 9);
    EXPECT_EQ(GetSettingNumber("Gateways.PartyDropRule"), -1.0f);
}

TEST_F(SettingValues, EnumsListTheirChoicesWithoutTheEndMarker)
{
    EXPECT_EQ(GetSettingChoices("Gateways.PartyDropRule"), (std::vector<std::string>{"Individual", "WholeParty"}));
    EXPECT_EQ(GetSettingChoices("KINDS.1.ATTACK"),
              (std::vector<std::string>{"Melee", "Lunge", "Grab", "Throw", "Cast"}));
    // An empty list has two causes here: a setting that isn't an enum, and an entry that doesn't
    // exist.
    EXPECT_TRUE(GetSettingChoices("Pathway.Challenge").empty());
    EXPECT_TRUE(GetSettingChoices("Kinds.5.Attack").empty());
}

TEST_F(SettingValues, ListEntriesAreNamedByTheirNameOrSectionAndIndex)
{
    // The second kind has no name to show, so it gets its row section and its index, counted from
    // 0.
    EXPECT_EQ(GetCreatureKindNames(), (std::vector<std::string>{"Husk", "Kind 1"}));
    EXPECT_EQ(GetSettingArrayEntryNames("Pattern"), (std::vector<std::string>{"Gladius", "Knife", "Axe head"}));
    EXPECT_EQ(GetSettingArrayEntryNames("material"), (std::vector<std::string>{"Bronze", "Iron"}));
    EXPECT_EQ(GetSettingArrayEntryNames("Furnace"), (std::vector<std::string>{"Charcoal forge"}));
    EXPECT_EQ(GetSettingArrayEntryNames("Wheel"), (std::vector<std::string>{"Sandstone wheel"}));
    // The argument must be the section of a list's rows: Forging is a plain section and Kinds is
    // the name of the list, so neither gives entries.
    EXPECT_TRUE(GetSettingArrayEntryNames("Forging").empty());
    EXPECT_TRUE(GetSettingArrayEntryNames("Kinds").empty());
}

TEST_F(SettingValues, EveryRowResolvesToAValueOfItsKind)
{
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        // Index 0 serves the list rows, so the test ini needs at least one entry in each list;
        // plain rows leave the index out of the key.
        const std::string Key = MakeSettingKey(Row, 0);
        SCOPED_TRACE(Key);
        FVNResolvedSetting Setting;
        ASSERT_TRUE(ResolveSetting(Key, Setting));
        EXPECT_EQ(Setting.Row, &Row);
        const EPropertyKind Kind = Setting.Property->GetKind();
        switch (Row.Kind)
        {
        case Vorna::SettingKind::Number:
            // A number row may sit on either width of floating-point field.
            EXPECT_TRUE(Kind == EPropertyKind::Float || Kind == EPropertyKind::Double);
            break;
        case Vorna::SettingKind::Integer:
            EXPECT_EQ(Kind, EPropertyKind::Int32);
            break;
        case Vorna::SettingKind::Bool:
            EXPECT_EQ(Kind, EPropertyKind::Bool);
            break;
        // Enum rows land here. They are checked by the enum attached to the property rather than
        // by one property kind.
        default:
            EXPECT_NE(Setting.Property->GetEnum(), nullptr);
            break;
        }
        // An empty text is what a missing key or an unsupported type gives, so no resolved row may
        // print one.
        EXPECT_FALSE(SettingToText(Setting).empty());
    }
}

TEST(SettingValuesTypes, AFieldOfAnotherTypeIsRefused)
{
    FTestLabel Entry{"kept"};
    const FProperty* Label = FTestLabel::StaticStruct().FindProperty("Label");
    ASSERT_NE(Label, nullptr);
    // The row claims to be a number while the field holds text. The refusal shows that the
    // property's own type has the last word.
    const FVNSettingRow Row{"Kind", Vorna::SettingKind::Number, "Label"};
    // Built by hand, past the catalogue. It only points to Row, Label and Entry, so these must
    // live as long as it is used.
    const FVNResolvedSetting Setting{&Row, Label, Label->ContainerPtrToValuePtr(static_cast<void*>(&Entry))};
    std::string Error;
    EXPECT_FALSE(SetSettingFromText(Setting, " text ", true, &Error));
    EXPECT_EQ(Error, "Label: \"text\" can't be set (its type isn't supported)");
    EXPECT_EQ(Entry.Label, "kept");
    // Reading an unsupported type is no error either; it gives an empty text.
    EXPECT_EQ(SettingToText(Setting), "");
}

TEST(SettingValuesShipped, EveryRowOfTheShippedIniResolvesAndReadsBackItsOwnText)
{
    std::string Text, Error;
    ASSERT_TRUE(FFileHelper::LoadFileToString(ShippedGameIniPath(), Text, Error)) << Error;
    FSettingsDefaultsScope Shipped(Text);
    // Without entries the inner loop below would not run for a list's rows, and they would pass
    // without being checked.
    for (const std::string& Section : GetSettingArraySections())
    {
        EXPECT_FALSE(GetSettingArrayEntryNames(Section).empty()) << "no entries of " << Section;
    }
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        const bool bArray = FindSettingArrayByRowSection(Row.Section) != nullptr;
        // A plain row has one value, so the inner loop runs once for it.
        const size_t Entries = bArray ? GetSettingArrayEntryNames(Row.Section).size() : 1;
        for (size_t Index = 0; Index < Entries; ++Index)
        {
            const std::string Key = MakeSettingKey(Row, static_cast<int32>(Index));
            SCOPED_TRACE(Key);
            FVNResolvedSetting Setting;
            ASSERT_TRUE(ResolveSetting(Key, Setting));
            // Printing and parsing give the same value back, so restoring a project value is exact.
            const std::string Printed = SettingToText(Setting);
            // Read before the write, so the comparison afterwards is with the value as loaded.
            const float Number = GetSettingNumber(Key);
            // Clamping is off, so a shipped value outside its limits would also have to come back
            // unchanged.
            EXPECT_TRUE(SetSettingFromText(Setting, Printed, false));
            EXPECT_EQ(SettingToText(Setting), Printed);
            EXPECT_EQ(GetSettingNumber(Key), Number);
        }
    }
}
