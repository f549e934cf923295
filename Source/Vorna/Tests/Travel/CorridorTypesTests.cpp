/*
 * Pins what other code relies on in the corridor's data types: default values, the number and name
 * of each module, the text form of requests and recipes, and what makes two plans equal. RoundTrip
 * carries a struct through its own field table to text and back, so the tests can compare the copy
 * with the source. The equality test plans one real corridor and then changes a fresh copy of it
 * for each case. Inputs come from the shared corridor helpers.
 */
#include "Travel/CorridorTestSupport.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"
#include "Vorna/Travel/Planning/VNCorridorRequest.h"
#include "Vorna/Settings/VNSeedSource.h"

#include "Core/StructText.h"
#include "Object/Property.h"

#include <gtest/gtest.h>

#include <limits>

TEST(CorridorTypes, DefaultsAreTheDocumentedOnes)
{
    const FVNCorridorRequest Request;
    EXPECT_EQ(Request.Seed, 0);
    EXPECT_EQ(Request.Length, 0.0f);
    EXPECT_EQ(Request.PartySize, 1);
    // 255 lies outside the module values 0 to 15, so an untouched request cannot be mistaken for
    // one that asks for Flat, which is 0.
    EXPECT_EQ(Request.OnlyModule, 255);
    EXPECT_EQ(Request.OnlyRecipe, 255);
    EXPECT_TRUE(Request.RecipeWeights.empty());

    const FVNCorridorRecipe Recipe;
    EXPECT_EQ(Recipe.Weight, 1.0f);
    EXPECT_EQ(Recipe.CreatureScale, 1.0f);
    EXPECT_EQ(Recipe.Tint.R, 0.06f);
    EXPECT_EQ(Recipe.Tint.G, 0.05f);
    EXPECT_EQ(Recipe.Tint.B, 0.09f);
    EXPECT_EQ(Recipe.Tint.A, 1.0f);
    EXPECT_FALSE(Recipe.bChaseWave);

    const FVNModuleChoice Choice;
    EXPECT_EQ(Choice.Module, EVNModule::Flat);
    EXPECT_EQ(Choice.Weight, 1.0f);

    const FVNCorridorSection Section;
    EXPECT_EQ(Section.Recipe, -1);

    const FVNCorridorPlan Plan; // carries the parameters' own defaults
    EXPECT_TRUE(Plan.Pieces.empty());
    EXPECT_EQ(Plan.Params.SectionLength, 70.0f);
    EXPECT_EQ(Plan.Params.MaxSections, 5);
    EXPECT_EQ(Plan.Params.BladePeriodMin, 1.4f);
    EXPECT_EQ(Plan.Params.ShaftUpSeconds, 8.0f);
}

TEST(CorridorTypes, ModulesKeepTheirValuesAndNames)
{
    // The position in this list is the expected numeric value, so "LowRift" at index 12 must be
    // module 12. Inserting or reordering enum entries fails here, and a new module has to be added
    // at the matching place.
    const char* Names[] = {"Flat", "Gap", "RampUp", "RampDown", "StepUp", "StepDown", "Pillars", "Rest",
        "FloatingStones", "SwingingBlades", "PressurePlates", "CrumblingPath", "LowRift", "SpinningBar", "ShaftDown",
        "ShaftUp"};
    // This has to stop the test on a mismatch, since the loop below runs to ModuleCount and would
    // read past the end of a shorter list.
    ASSERT_EQ(std::size(Names), static_cast<size_t>(Vorna::Corridor::ModuleCount));
    for (uint8 Value = 0; Value < Vorna::Corridor::ModuleCount; ++Value)
    {
        EXPECT_EQ(Vorna::Corridor::ModuleName(static_cast<EVNModule>(Value)), Names[Value]);
        // Parsed starts as Flat, so for value 0 the comparison alone proves nothing; the assertion
        // on FromString's result covers that case.
        EVNModule Parsed = EVNModule::Flat;
        ASSERT_TRUE(VNEnum::FromString(Names[Value], Parsed));
        EXPECT_EQ(static_cast<uint8>(Parsed), Value);
    }
    EXPECT_EQ(VNEnum::ToString(EVNSeedSource::PerTrip), "PerTrip");
}

namespace
{
// Fields come from the struct's own table, and the same list drives export and import. A member
// missing from the table therefore never reaches the text, and Back keeps the value its
// constructor gave it. The checks use EXPECT because a fatal ASSERT cannot be used in a function
// that returns a value; after a failure Back is still returned, possibly only partly filled.
template <class T>
T RoundTrip(const T& Value)
{
    std::vector<const FProperty*> Fields;
    for (const FProperty& Field : T::StaticStruct().GetProperties())
    {
        Fields.push_back(&Field);
    }
    const std::string Text = VNReflection::ExportFields(Fields, &Value);
    FTextValue Parsed;
    std::string Error;
    EXPECT_TRUE(VNStructText::Parse(Text, Parsed, Error)) << Error;
    T Back;
    EXPECT_TRUE(VNReflection::ImportFields(Fields, Parsed, &Back, T::StaticStruct().GetName(), Error)) << Error;
    return Back;
}
} // namespace

// The request is replicated and recipes come from the ini: a field left out of the
// field table would silently keep its default on the far side.
TEST(CorridorTypes, RequestAndRecipeRoundTripThroughText)
{
    FVNCorridorRequest Request;
    // Values set here need to differ from the defaults to prove anything: a PartySize of 1 would
    // compare equal even if the field were never exported.
    Request.Seed = -77;
    Request.Length = 12345.5f;
    Request.StartFlat = 950.25f;
    Request.EndFlat = 600.5f;
    Request.TripDistance = 1234.0f;
    Request.PartySize = 3;
    Request.RecipeWeights = {0.5f, 2.0f};
    Request.TargetSeconds = 90.0f;
    Request.OnlyModule = 12;
    Request.OnlyRecipe = 1;
    const FVNCorridorRequest Back = RoundTrip(Request);
    EXPECT_EQ(Back.Seed, Request.Seed);
    EXPECT_EQ(Back.Length, Request.Length);
    EXPECT_EQ(Back.StartFlat, Request.StartFlat);
    EXPECT_EQ(Back.EndFlat, Request.EndFlat);
    EXPECT_EQ(Back.TripDistance, Request.TripDistance);
    EXPECT_EQ(Back.PartySize, Request.PartySize);
    EXPECT_EQ(Back.RecipeWeights, Request.RecipeWeights);
    EXPECT_EQ(Back.TargetSeconds, Request.TargetSeconds);
    EXPECT_EQ(Back.OnlyModule, Request.OnlyModule);
    EXPECT_EQ(Back.OnlyRecipe, Request.OnlyRecipe);

    FVNCorridorRecipe Recipe = Vorna::CorridorTest::MakeRecipe("Leaps", {{EVNModule::Gap, 3.0f}, {EVNModule::ShaftUp, 0.5f}});
    Recipe.Weight = 0.25f;
    Recipe.CreatureScale = 1.5f;
    Recipe.Tint = FLinearColor(0.5f, 0.25f, 0.125f, 0.75f);
    Recipe.bChaseWave = true;
    const FVNCorridorRecipe Copy = RoundTrip(Recipe);
    EXPECT_EQ(Copy.Name, Recipe.Name);
    EXPECT_EQ(Copy.Weight, Recipe.Weight);
    // Stops before Modules[1] is read if the nested list came back short.
    ASSERT_EQ(Copy.Modules.size(), 2u);
    EXPECT_EQ(Copy.Modules[1].Module, EVNModule::ShaftUp);
    EXPECT_EQ(Copy.Modules[1].Weight, 0.5f);
    EXPECT_EQ(Copy.CreatureScale, Recipe.CreatureScale);
    EXPECT_EQ(Copy.Tint.B, Recipe.Tint.B);
    EXPECT_EQ(Copy.Tint.A, Recipe.Tint.A);
    EXPECT_TRUE(Copy.bChaseWave);
}

// Each case alters one aspect of a copied plan and states whether PlansEqual should still accept
// it. Timing, difficulty, parameters, total length and section ends do not count; piece geometry,
// module, seed and section layout do.
TEST(CorridorTypes, PlansEqualComparesTheCorridorNotItsTimes)
{
    const FVNGenerationParams Params = Vorna::CorridorTest::MakeParams();
    const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(Vorna::CorridorTest::MakeRequest(300.0f, 5), Params);
    // The cases below edit Pieces[2] directly, so the plan must be long enough to have a third
    // piece.
    ASSERT_GT(Plan.Pieces.size(), 4u);

    struct FCase
    {
        const char* Change;
        bool bStillEqual;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*Apply)(FVNCorridorPlan&);
    };
    // Cases that assign a fixed value work only if the plan does not hold it already: the third
    // piece must not be a Rest or lie in section 4. Recipe 9 is out of reach, as MakeParams gives
    // three recipes. The NaN case expects equality, which a plain == on Extra would not give;
    // asking whether the difference exceeds a tolerance does, because comparisons with NaN are
    // false.
    const FCase Cases[] = {
        {"piece seconds", true, [](FVNCorridorPlan& P) { P.Pieces[2].StandardSeconds += 5.0f; }},
        {"piece difficulty", true, [](FVNCorridorPlan& P) { P.Pieces[2].Difficulty = 0.99f; }},
        {"plan length and seconds", true, [](FVNCorridorPlan& P) { P.Length += 1.0f; P.StandardSeconds = 0.0f; }},
        {"parameters", true, [](FVNCorridorPlan& P) { P.Params.GapMax = 9.0f; }},
        {"section end", true, [](FVNCorridorPlan& P) { P.Sections[0].End += 3.0f; }},
        {"NaN extra", true, [](FVNCorridorPlan& P) { P.Pieces[2].Extra = std::numeric_limits<float>::quiet_NaN(); }},
        {"module", false, [](FVNCorridorPlan& P) { P.Pieces[2].Module = EVNModule::Rest; }},
        {"seed", false, [](FVNCorridorPlan& P) { P.Pieces[2].Seed += 1; }},
        {"section index", false, [](FVNCorridorPlan& P) { P.Pieces[2].Section = 4; }},
        {"start", false, [](FVNCorridorPlan& P) { P.Pieces[2].Start += 0.001f; }},
        {"end", false, [](FVNCorridorPlan& P) { P.Pieces[2].End -= 0.001f; }},
        {"floor start", false, [](FVNCorridorPlan& P) { P.Pieces[2].FloorStart += 1.0f; }},
        {"floor end", false, [](FVNCorridorPlan& P) { P.Pieces[2].FloorEnd += 1.0f; }},
        {"extra", false, [](FVNCorridorPlan& P) { P.Pieces[2].Extra += 1.0f; }},
        {"section recipe", false, [](FVNCorridorPlan& P) { P.Sections[0].Recipe = 9; }},
        {"section start", false, [](FVNCorridorPlan& P) { P.Sections[0].Start += 1.0f; }},
        {"one piece fewer", false, [](FVNCorridorPlan& P) { P.Pieces.pop_back(); }},
        {"one section fewer", false, [](FVNCorridorPlan& P) { P.Sections.pop_back(); }},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh copy keeps one case's change from leaking into the next.
        FVNCorridorPlan Changed = Plan;
        Case.Apply(Changed);
        EXPECT_EQ(Vorna::Corridor::PlansEqual(Plan, Changed), Case.bStillEqual) << Case.Change;
    }
    EXPECT_TRUE(Vorna::Corridor::PlansEqual(FVNCorridorPlan(), FVNCorridorPlan()));
    EXPECT_FALSE(Vorna::Corridor::PlansEqual(FVNCorridorPlan(), Plan));
}
