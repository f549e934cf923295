// Keeps what the settings declarations build as checked-in fixtures: every
// catalogue row with every attribute, in order, and every reflected field of the
// settings classes and their entry structures with its kind and default. Any
// change to a row's key, text, kind, limits or place, or to a field the ini
// reads, shows here. After an intended change, rewrite them with
// VORNA_UPDATE_FIXTURES=1 and review the diff.
#include "SettingsTestSupport.h"

#include "Vorna/Settings/VNCreatureKind.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNGenerationParams.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNSettingCatalogue.h"
#include "Vorna/Settings/VNTestCourseSettings.h"

#include "Core/Format.h"
#include "Object/Class.h"
#include "Object/Property.h"

#include <gtest/gtest.h>

namespace
{
const std::string FixtureDir = "Source/Vorna/Tests/Settings/Fixtures/";

// A limit that isn't set prints as "-", which keeps it apart from a real limit of 0. Nine
// significant digits are enough to tell any two floats apart, so 0.1f prints as 0.100000001 and
// even the smallest change shows.
std::string Limit(float Value)
{
    return IsSettingLimitSet(Value) ? VNPrintf("%.9g", Value) : std::string("-");
}

const char* KindName(int32 Kind)
{
    // The order has to follow the numeric values of the row kinds. A kind added without a name
    // here prints as "?" instead of reading past the array.
    constexpr const char* Names[] = {"number", "integer", "bool", "enum"};
    return Kind >= 0 && Kind < 4 ? Names[Kind] : "?";
}

// Each line starts with a running index, so a row added in the middle changes that line and the
// number on all the lines after it.
std::string DescribeCatalogue()
{
    std::string Text = "# index | key | section | kind | name | group | clamp | slider | description\n";
    int32 Index = 0;
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        // Rows that belong to an array need an entry number in their key, and entry 0 serves as
        // the example. Other rows pass -1 for no entry.
        const int32 Entry = FindSettingArrayByRowSection(Row.Section) ? 0 : -1;
        Text += VNPrintf("%d | %s | %s | %s | %s | %s | %s %s | %s %s | %s\n", Index++,
            MakeSettingKey(Row, Entry).c_str(), Row.Section, KindName(Row.Kind), Row.Name, Row.Group,
            Limit(Row.ClampMin).c_str(), Limit(Row.ClampMax).c_str(), Limit(Row.UIMin).c_str(),
            Limit(Row.UIMax).c_str(), Row.Description);
    }
    Text += "# arrays: name | row section | owner section\n";
    for (const FVNSettingArray& Array : SettingArrays())
    {
        Text += VNPrintf("%s | %s | %s\n", Array.ArrayName, Array.RowSection, Array.OwnerSection);
    }
    return Text;
}

// Prints one block for a class or structure. Defaults has lost its type, so bObject must say
// truthfully whether it points to a UObject: it decides the cast and with it how each field's
// address is found.
void DescribeFields(std::string& Text, const std::string& Owner, const std::vector<const FProperty*>& Fields,
                    const void* Defaults, bool bObject)
{
    Text += "== " + Owner + "\n";
    for (const FProperty* Field : Fields)
    {
        const void* Value = bObject ? Field->ContainerPtrToValuePtr(static_cast<const UObject*>(Defaults))
                                    : Field->ContainerPtrToValuePtr(Defaults);
        std::string Kind = LexToString(Field->GetKind());
        // Only a field with an inner property, such as a list, gets the "of" part, so a change of
        // element kind shows even though the list's default prints empty.
        if (const FProperty* Inner = Field->GetInner())
        {
            Kind += VNPrintf(" of %s", LexToString(Inner->GetKind()));
        }
        Text += VNPrintf("%s | %s | %s\n", Field->GetName().c_str(), Kind.c_str(), Field->ExportText(Value).c_str());
    }
}

template <class T>
void DescribeClass(std::string& Text)
{
    // Fresh travels as a plain pointer and is cast back to UObject in DescribeFields, so the
    // UObject part must lie at the start of T.
    const T* Fresh = NewObject<T>();
    DescribeFields(Text, T::StaticClass()->GetName(), T::StaticClass()->GetAllProperties(), Fresh, true);
}

template <class T>
void DescribeStruct(std::string& Text)
{
    // The braces matter: in a plain structure they zero any member that has no default of its own,
    // so the text is the same on each run.
    const T Fresh{};
    std::vector<const FProperty*> Fields;
    // DescribeFields takes pointers, so the addresses of the reflected properties are gathered
    // here. They must stay valid until that call returns.
    for (const FProperty& Field : T::StaticStruct().GetProperties())
    {
        Fields.push_back(&Field);
    }
    DescribeFields(Text, T::StaticStruct().GetName(), Fields, &Fresh, false);
}

// Field | kind | the default as ini text (lists print empty).
std::string DescribeSettingsFields()
{
    // The order of these calls is the order of the blocks in the fixture. A settings class or
    // entry structure is covered only if it is listed here, so a new one needs its own line and a
    // rewritten fixture.
    std::string Text;
    DescribeClass<UVNPlayerSettings>(Text);
    DescribeClass<UVNGatewaySettings>(Text);
    DescribeClass<UVNPathwaySettings>(Text);
    DescribeClass<UVNCreatureSettings>(Text);
    DescribeClass<UVNDropSettings>(Text);
    DescribeClass<UVNForgingSettings>(Text);
    DescribeClass<UVNOnlineSettings>(Text);
    DescribeClass<UVNGenerationSettings>(Text);
    DescribeClass<UVNTestCourseSettings>(Text);
    DescribeStruct<FVNCreatureKind>(Text);
    DescribeStruct<FVNForgePattern>(Text);
    DescribeStruct<FVNForgeMaterial>(Text);
    DescribeStruct<FVNFurnaceTier>(Text);
    DescribeStruct<FVNWheelTier>(Text);
    DescribeStruct<FVNTestCourse>(Text);
    DescribeStruct<FVNGenerationParams>(Text);
    return Text;
}
} // namespace

TEST(SettingDeclarations, TheCatalogueMatchesItsFixtureRowForRow)
{
    // Compares the whole text, including the header lines and the array table, so a change to
    // those needs a new fixture as well.
    ExpectMatchesFixture(FixtureDir + "SettingCatalogue.txt", DescribeCatalogue());
}

TEST(SettingDeclarations, TheFieldsTheIniReadsMatchTheirFixture)
{
    // Renaming a field changes its line here, which is a reminder that ini files using the old
    // name would no longer set it.
    ExpectMatchesFixture(FixtureDir + "SettingFields.txt", DescribeSettingsFields());
}
