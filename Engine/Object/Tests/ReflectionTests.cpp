/*
 * Checks the way from text to typed fields and back. A class or struct finds an FProperty by name,
 * the property turns an object's address into the address of the field, and ImportText, ExportText
 * and Identical work on that address. The last tests run whole ini sections through
 * VNSettingsLoader, where import errors come back as warnings with the section and field in front.
 * Expected texts are compared in full, so rewording a message means changing it here too.
 */
#include "TestTypes.h"

#include "Object/Reflection.h"

#include "Core/ConfigFile.h"

#include <gtest/gtest.h>

TEST(Enums, ChoiceNamesInOrderWithAHiddenEndMarker)
{
    const FEnumInfo& Info = VNEnum::Info<ETestAttack>();
    EXPECT_EQ(Info.GetChoiceNames(), (std::vector<std::string>{"Melee", "Lunge", "Grab"}));
    // The end marker has value 3, one past Grab. NameOf still names it, but it is left out of the
    // choice names and can't be parsed.
    EXPECT_EQ(Info.GetMaxValue(), 3);
    EXPECT_EQ(Info.NameOf(3), "ETestAttack_MAX");
    EXPECT_EQ(Info.NameOf(4), "");
    // Lookup ignores case and also takes the name with the enum's own name in front.
    EXPECT_EQ(Info.ValueOf("grab"), 2);
    EXPECT_EQ(Info.ValueOf("ETestAttack::Lunge"), 1);
    EXPECT_EQ(Info.ValueOf("ETestAttack_MAX"), std::nullopt);
    ETestAttack Parsed = ETestAttack::Melee;
    EXPECT_TRUE(VNEnum::FromString("Lunge", Parsed));
    EXPECT_EQ(Parsed, ETestAttack::Lunge);
    EXPECT_EQ(VNEnum::ToString(ETestAttack::Grab), "Grab");
}

TEST(Reflection, FieldsAreFoundByNameAndReadAndWrittenByAddress)
{
    UTestSettings* Settings = NewObject<UTestSettings>();
    // Found although the field is spelled "Speed": field lookup ignores case.
    const FProperty* Speed = UTestSettings::StaticClass()->FindProperty("speed");
    ASSERT_NE(Speed, nullptr);
    // The raw cast below is only valid for a field of this kind, so the kind is checked first.
    EXPECT_EQ(Speed->GetKind(), EPropertyKind::Float);
    *static_cast<float*>(Speed->ContainerPtrToValuePtr(Settings)) = 2.5f;
    EXPECT_EQ(Settings->Speed, 2.5f);

    const FProperty* Attack = UTestSettings::StaticClass()->FindProperty("Attack");
    ASSERT_EQ(Attack->GetKind(), EPropertyKind::Enum);
    // Takes the address of the field, not of the object. The value 2 is Grab.
    Attack->SetEnumValue(Attack->ContainerPtrToValuePtr(Settings), 2);
    EXPECT_EQ(Settings->Attack, ETestAttack::Grab);
    // Compared by address: the property points at the one shared description of the enum, not at a
    // copy.
    EXPECT_EQ(Attack->GetEnum(), &VNEnum::Info<ETestAttack>());

    const FProperty* Kinds = UTestSettings::StaticClass()->FindProperty("Kinds");
    ASSERT_EQ(Kinds->GetKind(), EPropertyKind::Array);
    // The inner property describes an element of the array, so the element's struct and its fields
    // can be reached while the array is empty.
    EXPECT_EQ(Kinds->GetInner()->GetKind(), EPropertyKind::Struct);
    EXPECT_EQ(Kinds->GetInner()->GetStruct()->FindProperty("health")->GetKind(), EPropertyKind::Int32);
    EXPECT_EQ(UTestSettings::StaticClass()->FindProperty("NoSuchField"), nullptr);
    Settings->DestroyObject();
}

TEST(Reflection, EveryKindExportsTextThatImportsBackTheSameValue)
{
    UTestSettings* Source = NewObject<UTestSettings>();
    Source->bEnabled = false;
    Source->Count = -7;
    Source->Tier = 200;
    // Neither 0.1 nor the third below is exact in binary, so the text needs enough digits to read
    // back to the same bits.
    Source->Speed = 0.1f;
    Source->Precise = 1.0 / 3.0;
    Source->Attack = ETestAttack::Lunge;
    // Quotes, a comma and brackets all have a meaning in struct text, so this only survives if the
    // export quotes and escapes it.
    Source->Title = "A \"quoted\", title (x)";
    Source->Zone = FName("North Reach");
    Source->Offset = FVector(1.5, -2.0, 1e-9);
    Source->Facing = FRotator(10.0, 90.0, -45.0);
    Source->Tint = FColor(243, 156, 18, 255);
    Source->Mesh = FSoftObjectPath("/Game/Creatures/SK_Grunt.SK_Grunt");
    Source->Boss.Name = "Boss";
    Source->Boss.Widths = {0.03f, 0.035f};
    // The first entry keeps its defaults. The second holds a list of structs of its own, so lists
    // and structs are nested both ways.
    Source->Kinds.resize(2);
    Source->Kinds[1].Choices = {FTestChoice{ETestAttack::Grab, 2.0f}};
    // The empty text must come back as a second element and not vanish from the list.
    Source->Names = {"a b", ""};

    UTestSettings* Copy = NewObject<UTestSettings>();
    // Goes over all the properties of the class, so a field added to UTestSettings is covered
    // without a change here. Give it a value above, or a failed import could go unnoticed behind
    // equal defaults.
    for (const FProperty* Property : UTestSettings::StaticClass()->GetAllProperties())
    {
        const std::string Text = Property->ExportText(Property->ContainerPtrToValuePtr(Source));
        std::string Error;
        EXPECT_TRUE(Property->ImportText(std::string_view(Text), Property->ContainerPtrToValuePtr(Copy), Error))
            << Property->GetName() << ": " << Text << ": " << Error;
        EXPECT_TRUE(Property->Identical(Property->ContainerPtrToValuePtr(Source), Property->ContainerPtrToValuePtr(Copy)))
            << Property->GetName() << ": " << Text;
    }
    // A round trip would also pass if export and import changed together, so the written form is
    // pinned down for two fields.
    EXPECT_EQ(UTestSettings::StaticClass()->FindProperty("Tint")->ExportText(&Source->Tint), "(R=243,G=156,B=18,A=255)");
    // Written by way of a double, this float would come out as 0.10000000149011612.
    EXPECT_EQ(UTestSettings::StaticClass()->FindProperty("Speed")->ExportText(&Source->Speed), "0.1");
    Source->DestroyObject();
    Copy->DestroyObject();
}

TEST(Reflection, MalformedFieldTextIsAClearErrorAndLeavesTheValue)
{
    struct FCase
    {
        const char* Field;
        const char* Text;
        const char* Error;
    };
    // The numbers sit past the edge of their type: 256 is one above the largest uint8, and 1e39 is
    // above the largest float, about 3.4e38. In the last case the text has two characters, so
    // "character 3" is the position just after its end, counted from 1.
    const FCase Cases[] = {
        {"Count", "12abc", "'12abc' is not a whole number"},
        {"Count", "99999999999", "'99999999999' is out of range (-2147483648 to 2147483647)"},
        {"Tier", "256", "'256' is out of range (0 to 255)"},
        {"Speed", "fast", "'fast' is not a number"},
        {"Speed", "nan", "'nan' is not a number"},
        {"Speed", "1e39", "'1e39' is too large for a float"},
        {"bEnabled", "maybe", "'maybe' is not true or false"},
        {"Attack", "Kick", "'Kick' is no choice of ETestAttack"},
        {"Attack", "ETestAttack_MAX", "'ETestAttack_MAX' is no choice of ETestAttack"},
        {"Offset", "(X=1,W=2)", "FVector has no member 'W'"},
        {"Offset", "12", "expected FVector as (...), found '12'"},
        {"Tint", "(R=300)", "FColor channels are whole numbers from 0 to 255"},
        {"Title", "(a)", "expected text, found a group"},
        {"Boss", "(Health=x)", "FTestKind.Health: 'x' is not a whole number"},
        {"Boss", "(Hp=3)", "FTestKind has no field 'Hp'"},
        {"Kinds", "(Name=\"x\")", "expected a list of values (a,b,...), found named members"},
        {"Count", "(1", "Struct text: missing ')' at character 3"},
    };
    for (const FCase& Case : Cases)
    {
        UTestSettings* Settings = NewObject<UTestSettings>();
        const FProperty* Property = UTestSettings::StaticClass()->FindProperty(Case.Field);
        void* Value = Property->ContainerPtrToValuePtr(Settings);
        // A second fresh object supplies the default to compare with, so the test need not know
        // the default of each field.
        UTestSettings* Untouched = NewObject<UTestSettings>();
        std::string Error;
        EXPECT_FALSE(Property->ImportText(std::string_view(Case.Text), Value, Error)) << Case.Field << "=" << Case.Text;
        EXPECT_EQ(Error, Case.Error) << Case.Field << "=" << Case.Text;
        // For "(X=1,W=2)" this means X must not stay at 1: a vector is taken as a whole or not at
        // all. The two Boss texts hold no readable member, so what a struct keeps after a partial
        // failure does not show here.
        EXPECT_TRUE(Property->Identical(Value, Property->ContainerPtrToValuePtr(Untouched))) << Case.Field;
        Settings->DestroyObject();
        Untouched->DestroyObject();
    }
}

TEST(SettingsLoading, IniSectionFillsEveryKindOfField)
{
    FConfigFile Ini;
    // A raw string, so quotes and backslashes reach the parser just as they would stand in a file.
    // Each "+Kinds" line adds one entry, while Names gives its whole list in one value.
    Ini.ParseText(R"ini([/Script/Vorna.TestSettings]
bEnabled=False
Count=42
Tier=3
Speed=6.5
Precise=0.125
Attack=grab
Title="The \"North\" Reach"
Zone=North
Offset=(X=1,Y=2,Z=3)
Facing=(Yaw=90)
Tint=(R=0,G=255,B=255,A=255)
Mesh=/Game/Creatures/SK_Grunt.SK_Grunt
AnimClass=/Game/Anim/ABP_Player.ABP_Player_C
Boss=(Name="Boss",Health=500,Widths=(0.03,0.035,0.04))
+Kinds=(Name="Grunt",Health=60,Colour=(R=0.8,G=0.2,B=0.2,A=1),ModelOffset=(X=0,Y=0,Z=-90))
+Kinds=(Name="Thrower",Choices=((Attack=Lunge,Weight=2),(Attack=Grab)))
Names=("a","b c")
)ini",
                  "test.ini");
    UTestSettings* Settings = NewObject<UTestSettings>();
    std::vector<std::string> Warnings;
    // The section name comes from the object, so the heading in the text above has to match what
    // GetSectionName returns.
    VNSettingsLoader::LoadConfigInto(*Settings, Settings->GetSectionName(), Ini, Warnings);
    EXPECT_TRUE(Warnings.empty()) << (Warnings.empty() ? "" : Warnings.front());

    EXPECT_FALSE(Settings->bEnabled);
    EXPECT_EQ(Settings->Count, 42);
    EXPECT_EQ(Settings->Tier, 3);
    EXPECT_EQ(Settings->Speed, 6.5f);
    EXPECT_EQ(Settings->Precise, 0.125);
    EXPECT_EQ(Settings->Attack, ETestAttack::Grab);
    EXPECT_EQ(Settings->Title, "The \"North\" Reach");
    // The file says "North"; names compare without regard to case.
    EXPECT_EQ(Settings->Zone, FName("north"));
    EXPECT_EQ(Settings->Offset.Z, 3.0);
    EXPECT_EQ(Settings->Facing.Yaw, 90.0);
    EXPECT_EQ(Settings->Tint.G, 255);
    EXPECT_EQ(Settings->Mesh.ToString(), "/Game/Creatures/SK_Grunt.SK_Grunt");
    EXPECT_EQ(Settings->AnimClass.ToString(), "/Game/Anim/ABP_Player.ABP_Player_C");
    EXPECT_EQ(Settings->Boss.Health, 500);
    EXPECT_EQ(Settings->Boss.Widths, (std::vector<float>{0.03f, 0.035f, 0.04f}));
    // One entry for each "+Kinds" line, in the order of the file.
    ASSERT_EQ(Settings->Kinds.size(), 2u);
    EXPECT_EQ(Settings->Kinds[0].Name, "Grunt");
    EXPECT_EQ(Settings->Kinds[0].Colour.R, 0.8f);
    EXPECT_EQ(Settings->Kinds[0].ModelOffset.Z, -90.0);
    // Fields left out keep the entry defaults.
    EXPECT_EQ(Settings->Kinds[1].Health, 10);
    EXPECT_EQ(Settings->Kinds[1].ModelScale, 1.0f);
    ASSERT_EQ(Settings->Kinds[1].Choices.size(), 2u);
    EXPECT_EQ(Settings->Kinds[1].Choices[0].Attack, ETestAttack::Lunge);
    // The second choice names only its Attack, so Weight stays at the default of its struct.
    EXPECT_EQ(Settings->Kinds[1].Choices[1].Weight, 1.0f);
    EXPECT_EQ(Settings->Names, (std::vector<std::string>{"a", "b c"}));
    Settings->DestroyObject();
}

TEST(SettingsLoading, BadValuesAreWarnedAndTheRestStillLoads)
{
    FConfigFile Ini;
    // Faulty lines stand between good ones, so the test shows that loading goes on after each of
    // them.
    Ini.ParseText(R"ini([/Script/Vorna.TestSettings]
Count=lots
Speed=2
Colour=(R=1)
+Kinds=(Name="Good",Health=5)
+Kinds=(Name="Half",Health=oops,ModelScale=2)
+Kinds=(Name="Broken"
Tier=9
)ini",
                  "bad.ini");
    UTestSettings* Settings = NewObject<UTestSettings>();
    std::vector<std::string> Warnings;
    VNSettingsLoader::LoadConfigInto(*Settings, Settings->GetSectionName(), Ini, Warnings);
    // The unknown key is reported first, although Count stands before it in the file. Entries are
    // counted from 0, so "entry 1" is "Half". The unclosed text can't be read as an entry and is
    // reported without a number; its 14 characters put the error at 15, just past the end.
    EXPECT_EQ(Warnings, (std::vector<std::string>{
                            "[/Script/Vorna.TestSettings] Colour: no such setting",
                            "[/Script/Vorna.TestSettings] Count: 'lots' is not a whole number",
                            "[/Script/Vorna.TestSettings] Kinds entry 1: FTestKind.Health: 'oops' is not a whole number",
                            "[/Script/Vorna.TestSettings] Kinds: Struct text: missing ')' at character 15",
                        }));
    // A field whose text fails to import keeps its default.
    EXPECT_EQ(Settings->Count, 0);
    EXPECT_EQ(Settings->Speed, 2.0f);
    EXPECT_EQ(Settings->Tier, 9);
    // "Broken" adds no entry at all, while "Half" is kept in spite of its bad member.
    ASSERT_EQ(Settings->Kinds.size(), 2u);
    EXPECT_EQ(Settings->Kinds[1].Name, "Half");
    // Only the bad member falls back to its default of 10. ModelScale comes after it in the text
    // and is still read.
    EXPECT_EQ(Settings->Kinds[1].Health, 10);
    EXPECT_EQ(Settings->Kinds[1].ModelScale, 2.0f);
    Settings->DestroyObject();
}
