/*
 * Checks the forging settings at three levels: the bare class defaults, the values the shipped ini
 * loads, and the rules those values must keep among themselves. Reflection walks the properties,
 * so a number added to the class is covered without a new test line. The admin catalogue supplies
 * the slider limits that the class and its pattern, metal, furnace and wheel rows are held to. The
 * last tests cover the tier lookups and run the heat step on the shipped metals, which shows that
 * the furnace tiers really divide them.
 */
#include "ForgeTestSupport.h"

#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VNSettingCatalogue.h"
#include "Vorna/Crafting/BarGrid/VNBarHeat.h"
#include "Object/Class.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ForgingSettings, ClassDefaultsAreZeroWithTheSwitchesAsGiven)
{
    // No ini is loaded here, so these are the values a setting has when the configuration leaves
    // it out. The object has no owner to release it, hence the call at the end.
    UVNForgingSettings* Fresh = NewObject<UVNForgingSettings>();
    EXPECT_EQ(Fresh->GetSectionName(), "/Script/Vorna.VNForgingSettings");
    EXPECT_TRUE(Fresh->bForging && Fresh->bThinWarning && Fresh->bThinStops && Fresh->bRectangleStock &&
                Fresh->bCentredPattern && Fresh->bWorkLights && Fresh->bFloatingPiece && Fresh->bTopDownView &&
                Fresh->bHideBodyAtWork && Fresh->bFireFlicker);
    EXPECT_FALSE(Fresh->bEvenToThinnest);
    EXPECT_EQ(Fresh->CellSize, 0.0f);
    EXPECT_EQ(Fresh->OutlineSmoothing, 0);
    EXPECT_TRUE(Fresh->Patterns.empty() && Fresh->Materials.empty() && Fresh->Furnaces.empty() && Fresh->Wheels.empty());

    const FVNForgePattern Pattern;
    const FVNForgeMaterial Metal;
    EXPECT_EQ(Pattern.AnvilTier, 1);
    EXPECT_TRUE(Pattern.Id.IsNone());
    EXPECT_FALSE(Pattern.bOutlineStock);
    EXPECT_EQ(Metal.FurnaceTier, 1);
    EXPECT_EQ(Metal.Colour, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
    Fresh->DestroyObject();
}

TEST(ForgingSettings, ShippedIniLoadsCleanlyAndSetsEveryKeyItShouldAboveZero)
{
    FShippedForging Shipped;
    // The message is evaluated when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Shipped.Warnings().empty()) << Shipped.Warnings().front();
    const UVNForgingSettings& S = Shipped.Settings();

    // The keys the shipped configuration may leave at 0 or below (exposures, tilts, veil ...).
    const std::set<std::string> MayBeZero = {"BarMetallic", "CloseUpExposure", "FloatTilt", "AnvilViewExposure",
                                             "FloatRaise",  "AnvilViewBlur",   "AnvilViewVeil", "AnvilViewAim"};
    // A new float or integer setting is held to being above zero from the day it is added. One
    // that may rest at zero has to be named in the set above.
    for (const FProperty* Field : UVNForgingSettings::StaticClass()->GetAllProperties())
    {
        if (MayBeZero.count(Field->GetName()))
        {
            continue;
        }
        // The property gives the address of its value inside the object. The pointer has no type,
        // so the kind must be checked before it is cast and read.
        const void* Value = Field->ContainerPtrToValuePtr(&S);
        if (Field->GetKind() == EPropertyKind::Float)
        {
            EXPECT_GT(*static_cast<const float*>(Value), 0.0f) << Field->GetName();
        }
        else if (Field->GetKind() == EPropertyKind::Int32)
        {
            EXPECT_GT(*static_cast<const int32*>(Value), 0) << Field->GetName();
        }
    }
    EXPECT_GE(S.Patterns.size(), 2u);
    EXPECT_GE(S.Materials.size(), 2u);
    EXPECT_GE(S.Furnaces.size(), 2u);
    EXPECT_GE(S.Wheels.size(), 1u);
    EXPECT_GT(Shipped.Pattern("Gladius").Widths.size(), 2u);
    EXPECT_GT(Shipped.Metal("Bronze").Workability, 0.0f);
    EXPECT_GT(Shipped.Metal("Iron").Workability, 0.0f);
}

namespace
{
double NumberAt(const FProperty& Field, const void* Value)
{
    // Anything that is not an Int32 is read as a float, so callers must pass a field of one of
    // these two kinds.
    return Field.GetKind() == EPropertyKind::Int32 ? *static_cast<const int32*>(Value) : *static_cast<const float*>(Value);
}

// Every numeric row of a catalogue section whose fields the structure (or class) holds.
template <class FFind>
void ExpectOnSliders(const char* Section, FFind FindField, const void* Container, const std::string& Owner)
{
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        // Section names are compared as text, since comparing the raw pointers would not be
        // reliable. Rows without both slider ends have no range to test and are passed over.
        if (std::string(Row.Section) != Section || !IsSettingLimitSet(Row.UIMin) || !IsSettingLimitSet(Row.UIMax))
        {
            continue;
        }
        const FProperty* Field = FindField(Row.Name);
        // A catalogue name that matches no property ends this helper for the present owner, before
        // the null field is used. The calling test goes on with its next row.
        ASSERT_NE(Field, nullptr) << Section << "." << Row.Name;
        const double Value = NumberAt(*Field, Field->ContainerPtrToValuePtr(Container));
        EXPECT_GE(Value, Row.UIMin) << Owner << "." << Row.Name;
        EXPECT_LE(Value, Row.UIMax) << Owner << "." << Row.Name;
    }
}
} // namespace

TEST(ForgingSettings, ShippedValuesSitOnTheirAdminSliders)
{
    FShippedForging Shipped;
    const UVNForgingSettings& S = Shipped.Settings();
    ExpectOnSliders("Forging", [](const char* Name) { return UVNForgingSettings::StaticClass()->FindProperty(Name); },
                    static_cast<const void*>(static_cast<const UObject*>(&S)), "Forging");
    for (const FVNForgePattern& Row : S.Patterns)
    {
        ExpectOnSliders("Pattern", [](const char* Name) { return FVNForgePattern::StaticStruct().FindProperty(Name); }, &Row,
                        Row.Name);
    }
    for (const FVNForgeMaterial& Row : S.Materials)
    {
        ExpectOnSliders("Material", [](const char* Name) { return FVNForgeMaterial::StaticStruct().FindProperty(Name); },
                        &Row, Row.Name);
    }
    for (const FVNFurnaceTier& Row : S.Furnaces)
    {
        ExpectOnSliders("Furnace", [](const char* Name) { return FVNFurnaceTier::StaticStruct().FindProperty(Name); }, &Row,
                        Row.Name);
    }
    for (const FVNWheelTier& Row : S.Wheels)
    {
        ExpectOnSliders("Wheel", [](const char* Name) { return FVNWheelTier::StaticStruct().FindProperty(Name); }, &Row,
                        Row.Name);
    }
}

TEST(ForgingSettings, ShippedValuesKeepTheirRelations)
{
    FShippedForging Shipped;
    const UVNForgingSettings& S = Shipped.Settings();
    EXPECT_LE(S.BevelAngleMin, S.BevelAngle);
    EXPECT_LE(S.BevelAngle, S.BevelAngleMax);
    EXPECT_LE(S.BrushMin, S.BrushStart);
    EXPECT_LE(S.BrushStart, S.BrushMax);
    // The grades must rise strictly, as two equal thresholds would leave one grade that no quality
    // can reach.
    EXPECT_LT(S.GradeCommon, S.GradeFine);
    EXPECT_LT(S.GradeFine, S.GradeSuperior);
    EXPECT_LT(S.GradeSuperior, S.GradeMasterwork);
    EXPECT_LE(S.GradeMasterwork, 1.0f);
    EXPECT_GE(S.ColdStrain, 0.25f);
    for (const FVNForgeMaterial& Metal : S.Materials)
    {
        EXPECT_LT(Metal.WorkHeat, Metal.IdealHeat) << Metal.Name;
        EXPECT_LT(Metal.IdealHeat, Metal.BurnHeat) << Metal.Name;
        const FVNFurnaceTier* Own = S.GetFurnaceTier(Metal.FurnaceTier);
        ASSERT_NE(Own, nullptr);
        // A furnace warms a bar toward its MaxHeat and not past it, so a furnace at or below the
        // working heat could never make the metal workable.
        EXPECT_GT(Own->MaxHeat, Metal.WorkHeat) << Metal.Name << " can't be worked in its own furnace";
        EXPECT_LE(Metal.MaxHardness, S.Furnaces.back().HardnessCap) << Metal.Name;
    }
    // Starts at 1 because each row is compared with the one before it. The rising order is what
    // makes the next tier up a hotter furnace and the last row the hottest.
    for (size_t K = 1; K < S.Furnaces.size(); ++K)
    {
        EXPECT_GT(S.Furnaces[K].MaxHeat, S.Furnaces[K - 1].MaxHeat);
    }
    for (const FVNForgePattern& Pattern : S.Patterns)
    {
        EXPECT_GE(Pattern.StockExtra, 1.0f) << Pattern.Name;
        EXPECT_GT(Pattern.Length, 0.05f) << Pattern.Name;
        EXPECT_GT(Pattern.ThicknessAt(0.5f), 0.0f) << Pattern.Name;
    }
}

TEST(ForgingSettings, TierLookupsClampIntoTheListAndFindNothingInAnEmptyOne)
{
    UVNForgingSettings* S = NewObject<UVNForgingSettings>();
    // The empty lists are tried first, before the resize below gives the lookups rows to return.
    EXPECT_EQ(S->GetFurnaceTier(1), nullptr);
    EXPECT_EQ(S->GetWheelTier(1), nullptr);
    S->Furnaces.resize(3);
    S->Wheels.resize(3);
    // Tiers count from 1 and rows from 0, so tier 2 is row 1. Tiers below 1 give the first row,
    // and tier 9 gives the last of three.
    const struct
    {
        int32 Tier;
        size_t Row;
    } Cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {9, 2}, {-5, 0}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(S->GetFurnaceTier(Case.Tier), &S->Furnaces[Case.Row]) << Case.Tier;
        EXPECT_EQ(S->GetWheelTier(Case.Tier), &S->Wheels[Case.Row]) << Case.Tier;
    }
    S->DestroyObject();
}

TEST(ForgingSettings, EachMetalWorksInItsOwnFurnaceAndNeverInALowerOne)
{
    FShippedForging Shipped;
    const UVNForgingSettings& S = Shipped.Settings();
    // Remembers that a metal reached the lower furnace check. If all metals were of tier 1, that
    // check would be skipped and the test would pass without proving it.
    bool bSawHigherTier = false;
    for (const FVNForgeMaterial& Metal : S.Materials)
    {
        const FVNFurnaceTier* Own = S.GetFurnaceTier(Metal.FurnaceTier);
        const float Heated = StepHeat(S.RoomHeat, 120.0f, Metal, Own, S.RoomHeat);
        EXPECT_GT(Heated, Metal.WorkHeat) << Metal.Name;
        EXPECT_LE(Heated, Own->MaxHeat + 0.01f) << Metal.Name;
        // Without a furnace the bar cools toward the room, and 30 is short enough that it must not
        // have got all the way there.
        const float Cooled = StepHeat(Heated, 30.0f, Metal, nullptr, S.RoomHeat);
        EXPECT_LT(Cooled, Heated) << Metal.Name;
        EXPECT_GT(Cooled, S.RoomHeat) << Metal.Name;
        if (Metal.FurnaceTier > 1)
        {
            bSawHigherTier = true;
            const FVNFurnaceTier* Lower = S.GetFurnaceTier(Metal.FurnaceTier - 1);
            // This is thirty times as long as the heating above, so the metal fails to reach its
            // working heat because the lower furnace is too cool and not for lack of time.
            EXPECT_LE(StepHeat(S.RoomHeat, 3600.0f, Metal, Lower, S.RoomHeat), Metal.WorkHeat) << Metal.Name;
        }
    }
    EXPECT_TRUE(bSawHigherTier) << "no shipped metal needs a better furnace";
}
