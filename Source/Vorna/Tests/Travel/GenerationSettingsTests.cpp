/*
 * Follows the corridor settings on their way to a corridor: MakeGenerationParams turns a settings
 * object into plain parameters, CheckParams names the relations they break, and PlanCorridor lays
 * out pieces from them. Some tests fill a bare settings object by hand to see what is copied or
 * switched off; others load the shipped ini, so a bad value there fails here. The settings objects
 * are made anew within the tests, so a changed switch doesn't reach another test. Plans are made
 * over a run of fixed seeds, as a single corridor would show too little.
 */
#include "Settings/SettingsTestSupport.h"

#include "Vorna/Settings/VNGenerationSettings.h"
#include "Travel/CorridorTestSupport.h"
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"
#include "Vorna/Travel/Planning/VNGenerationParamChecks.h"

#include "Core/ConfigFile.h"
#include "Object/Class.h"
#include "Object/DeveloperSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Vorna::CorridorTest;

namespace
{
// Serves both as the section to load and as the name the class is expected to report. If the class
// moved to another section, the first test below would show it, while LoadShipped would go on
// reading this one.
constexpr const char* Section = "/Script/Vorna.VNGenerationSettings";

// The settings as the shipped game ini gives them.
UVNGenerationSettings* LoadShipped()
{
    FConfigFile Ini;
    // Reports a failed load but carries on, as a fatal check can't be used in a function that
    // returns a value. The caller then gets settings with the class's own values.
    EXPECT_TRUE(Ini.LoadFile(ShippedGameIniPath()));
    UVNGenerationSettings* Settings = NewObject<UVNGenerationSettings>();
    std::vector<std::string> Warnings;
    VNSettingsLoader::LoadConfigInto(*Settings, Section, Ini, Warnings);
    // A warning counts as a failure of the calling test, so the shipped ini has to load without
    // one.
    for (const std::string& Warning : Warnings)
    {
        ADD_FAILURE() << Warning;
    }
    return Settings;
}

// The weights climb by one, 1 for the first module, 2 for the second and so on. They differ so
// that swapped weights show, and none is 0, so that a 0 later can only come from a switch.
FVNCorridorRecipe EveryModuleRecipe()
{
    FVNCorridorRecipe Recipe = MakeRecipe("all", {});
    // Relies on the module values running from 0 to ModuleCount - 1 without a gap.
    for (uint8 M = 0; M < Vorna::Corridor::ModuleCount; ++M)
    {
        Recipe.Modules.push_back({static_cast<EVNModule>(M), 1.0f + M});
    }
    return Recipe;
}
} // namespace

TEST(GenerationSettings, ReadsItsOwnIniSection)
{
    EXPECT_EQ(NewObject<UVNGenerationSettings>()->GetSectionName(), Section);
}

// Walks the parameters' field table, so that a parameter added later without its copy shows.
TEST(GenerationSettings, MakeGenerationParamsCopiesEveryParameterByName)
{
    UVNGenerationSettings* Settings = NewObject<UVNGenerationSettings>();
    const UClass* Class = UVNGenerationSettings::StaticClass();
    const std::vector<FProperty>& Fields = FVNGenerationParams::StaticStruct().GetProperties();
    int32 Copied = 0;
    for (size_t I = 0; I < Fields.size(); ++I)
    {
        const FProperty& Field = Fields[I];
        // The recipes are a list and no plain number, and their weights change with the switches;
        // the next test covers them.
        if (Field.GetName() == "Recipes")
        {
            continue;
        }
        // Setting and parameter are paired by name alone, so a new parameter needs a setting
        // spelled the same way.
        const FProperty* Key = Class->FindProperty(Field.GetName());
        ASSERT_NE(Key, nullptr) << Field.GetName() << " has no setting";
        // Must stop the test before the write below: the value goes through a cast pointer, and a
        // setting of another kind would be overwritten with the wrong type.
        ASSERT_EQ(Key->GetKind(), Field.GetKind()) << Field.GetName();
        void* Value = Key->ContainerPtrToValuePtr(static_cast<UObject*>(Settings));
        // The value depends on the field's index, so two parameters copied crosswise show. At
        // index 3 a float gets 101.5 and an integer 1003, both far from the class's own 0.
        if (Field.GetKind() == EPropertyKind::Float)
        {
            *static_cast<float*>(Value) = 100.0f + static_cast<float>(I) * 0.5f;
        }
        else
        {
            // Only floats and 32-bit integers are handled; a parameter of a new kind stops here
            // until it gets a branch of its own.
            ASSERT_EQ(Field.GetKind(), EPropertyKind::Int32) << Field.GetName();
            *static_cast<int32*>(Value) = 1000 + static_cast<int32>(I);
        }
        ++Copied;
    }
    // The number of parameters apart from Recipes. It proves that the walk really covered the
    // table, and has to be changed along with it.
    EXPECT_EQ(Copied, 61);

    const FVNGenerationParams Params = Settings->MakeGenerationParams();
    for (const FProperty& Field : Fields)
    {
        if (Field.GetName() != "Recipes")
        {
            const FProperty* Key = Class->FindProperty(Field.GetName());
            // The parameter's own field compares both values, which works because their kinds were
            // found equal above. Each pointer comes from its own container, as the offsets may
            // differ.
            EXPECT_TRUE(Field.Identical(Field.ContainerPtrToValuePtr(&Params),
                Key->ContainerPtrToValuePtr(static_cast<const UObject*>(Settings))))
                << Field.GetName();
        }
    }
}

TEST(GenerationSettings, SwitchedOffModulesWeighNothing)
{
    struct FCase
    {
        // A pointer to the member, so that one loop can flip a different switch for each case.
        bool UVNGenerationSettings::*Switch;
        // The modules that must lose their weight with the switch; the shaft's switch rules two of
        // them, down and up.
        std::vector<EVNModule> Off;
    };
    const FCase Cases[] = {
        {&UVNGenerationSettings::bCrumblingPath, {EVNModule::CrumblingPath}},
        {&UVNGenerationSettings::bLowRift, {EVNModule::LowRift}},
        {&UVNGenerationSettings::bSpinningBar, {EVNModule::SpinningBar}},
        {&UVNGenerationSettings::bVerticalShaft, {EVNModule::ShaftDown, EVNModule::ShaftUp}},
    };
    UVNGenerationSettings* Settings = NewObject<UVNGenerationSettings>();
    // Two recipes, so that a switch applied to the first one only would show.
    Settings->Recipes = {EveryModuleRecipe(), EveryModuleRecipe()};

    // Made before a switch is touched: the new object has them on, so names, modules and weights
    // must come through unchanged.
    const FVNGenerationParams AllOn = Settings->MakeGenerationParams();
    ASSERT_EQ(AllOn.Recipes.size(), 2u);
    for (size_t R = 0; R < 2; ++R)
    {
        EXPECT_EQ(AllOn.Recipes[R].Name, Settings->Recipes[R].Name);
        ASSERT_EQ(AllOn.Recipes[R].Modules.size(), Settings->Recipes[R].Modules.size());
        for (size_t I = 0; I < AllOn.Recipes[R].Modules.size(); ++I)
        {
            EXPECT_EQ(AllOn.Recipes[R].Modules[I].Module, Settings->Recipes[R].Modules[I].Module);
            EXPECT_EQ(AllOn.Recipes[R].Modules[I].Weight, Settings->Recipes[R].Modules[I].Weight);
        }
    }

    for (const FCase& Case : Cases)
    {
        // Off just while the parameters are made and on again before the checks, so one switch is
        // off per case and a failure points to it.
        Settings->*Case.Switch = false;
        const FVNGenerationParams Params = Settings->MakeGenerationParams();
        Settings->*Case.Switch = true;
        for (size_t R = 0; R < Params.Recipes.size(); ++R)
        {
            for (size_t I = 0; I < Params.Recipes[R].Modules.size(); ++I)
            {
                const FVNModuleChoice& Choice = Params.Recipes[R].Modules[I];
                const bool bOff = std::find(Case.Off.begin(), Case.Off.end(), Choice.Module) != Case.Off.end();
                EXPECT_EQ(Choice.Weight, bOff ? 0.0f : Settings->Recipes[R].Modules[I].Weight)
                    << Vorna::Corridor::ModuleName(Choice.Module);
                // The weight is set to 0 in the copy only. Were it done in the settings, turning
                // the switch on again couldn't bring the weight back.
                EXPECT_GT(Settings->Recipes[R].Modules[I].Weight, 0.0f) << "the settings' own recipes stay";
            }
        }
    }
}

TEST(GenerationSettings, NoSpinningBarsWhenSwitchedOff)
{
    UVNGenerationSettings* Settings = LoadShipped();
    Settings->bSpinningBar = false;
    const FVNGenerationParams Params = Settings->MakeGenerationParams();
    for (const FVNCorridorRecipe& Recipe : Params.Recipes)
    {
        for (const FVNModuleChoice& Choice : Recipe.Modules)
        {
            if (Choice.Module == EVNModule::SpinningBar)
            {
                EXPECT_EQ(Choice.Weight, 0.0f);
            }
        }
    }
    // A weight of 0 in the parameters isn't enough by itself: the planner must also not pick such
    // a module, not even as a last resort.
    for (int32 Seed = 1; Seed <= 40; ++Seed)
    {
        FVNCorridorRequest Request = MakeRequest(400.0f, Seed);
        Request.TripDistance = 1600.0f;
        EXPECT_EQ(CountModule(Vorna::Corridor::PlanCorridor(Request, Params), EVNModule::SpinningBar), 0) << Seed;
    }
}

// The class's own values are all 0: a section left out of the ini must still plan.
TEST(GenerationSettings, ClassDefaultsStillPlanACorridor)
{
    UVNGenerationSettings* Settings = NewObject<UVNGenerationSettings>();
    Settings->Recipes = {EveryModuleRecipe()};
    const FVNGenerationParams Params = Settings->MakeGenerationParams();
    std::vector<std::string> Problems;
    // These values fail the checks, and yet the planner has to cope with them: the plans below are
    // made from the very parameters refused here.
    EXPECT_FALSE(Vorna::Corridor::CheckParams(Params, Problems));
    EXPECT_FALSE(Problems.empty());
    for (int32 Seed = 1; Seed <= 10; ++Seed)
    {
        const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(MakeRequest(300.0f, Seed), Params);
        // Guards the call to back() below, which needs at least one piece.
        ASSERT_GE(Plan.Pieces.size(), 2u);
        // 300 m come out as 30000 cm exactly. Together with the loop below this shows pieces
        // joined end to end, without gap or overlap, up to the requested length.
        EXPECT_EQ(Plan.Pieces.back().End, 30000.0f);
        for (size_t I = 1; I < Plan.Pieces.size(); ++I)
        {
            EXPECT_EQ(Plan.Pieces[I].Start, Plan.Pieces[I - 1].End);
        }
    }
}

// Each case breaks one relation in parameters that otherwise pass, and must yield exactly one
// problem whose text contains the expected words.
TEST(GenerationSettings, ParamChecksNameEachBrokenRelation)
{
    struct FCase
    {
        const char* Expected;
        void (*Break)(FVNGenerationParams&);
    };
    // The lambdas capture nothing, so they convert to plain function pointers. They reach up to
    // Recipes[2], so MakeParams has to give at least three recipes.
    const FCase Cases[] = {
        {"no recipe", [](FVNGenerationParams& P) { P.Recipes.clear(); }},
        {"no name", [](FVNGenerationParams& P) { P.Recipes[0].Name.clear(); }},
        {"no modules", [](FVNGenerationParams& P) { P.Recipes[1].Modules.clear(); }},
        {"no module weight", [](FVNGenerationParams& P) {
             for (FVNModuleChoice& C : P.Recipes[2].Modules) { C.Weight = 0.0f; } }},
        {"creature scale", [](FVNGenerationParams& P) { P.Recipes[0].CreatureScale = -1.0f; }},
        {"No recipe has a weight", [](FVNGenerationParams& P) {
             for (FVNCorridorRecipe& R : P.Recipes) { R.Weight = 0.0f; } }},
        {"GapMin", [](FVNGenerationParams& P) { P.GapMin = 7.0f; }},
        {"StepMin", [](FVNGenerationParams& P) { P.StepMin = 2.0f; }},
        {"FlatMin", [](FVNGenerationParams& P) { P.FlatMin = 20.0f; }},
        {"too steep", [](FVNGenerationParams& P) { P.RampRiseMax = 7.0f; }},
        {"SpinLength", [](FVNGenerationParams& P) { P.SpinLength = 0.0f; }},
        {"RunPace", [](FVNGenerationParams& P) { P.RunPace = 0.0f; }},
    };
    std::vector<std::string> Problems;
    // The unbroken parameters must pass first, or a problem of their own would be counted in the
    // cases below.
    ASSERT_TRUE(Vorna::Corridor::CheckParams(MakeParams(), Problems));
    for (const FCase& Case : Cases)
    {
        FVNGenerationParams Params = MakeParams();
        Case.Break(Params);
        // Emptied so that the count below belongs to this case alone.
        Problems.clear();
        EXPECT_FALSE(Vorna::Corridor::CheckParams(Params, Problems)) << Case.Expected;
        // More than one would mean that a single broken value sets off further complaints. It also
        // guards the index on the next line.
        ASSERT_EQ(Problems.size(), 1u) << Case.Expected;
        EXPECT_NE(Problems[0].find(Case.Expected), std::string::npos) << Problems[0];
    }
}

TEST(GenerationSettings, ShippedIniKeepsEveryRelation)
{
    const UVNGenerationSettings* Settings = LoadShipped();
    const FVNGenerationParams Params = Settings->MakeGenerationParams();
    std::vector<std::string> Problems;
    EXPECT_TRUE(Vorna::Corridor::CheckParams(Params, Problems));
    for (const std::string& Problem : Problems)
    {
        ADD_FAILURE() << Problem;
    }

    // Each is read as a float below without a look at its kind, so only float settings belong in
    // this list. A key left out of the ini keeps the class's 0 and is caught here by name.
    const char* AboveZero[] = {"CrumbleLength", "CrumbleTile", "CrumbleDelayMax", "CrumbleDelayMin",
        "CrumbleBackSeconds", "RiftLength", "RiftClearance", "RiftBarHeight", "RiftDamage", "SpinLength",
        "SpinPeriodMax", "SpinPeriodMin", "SpinLowHeight", "SpinHighHeight", "SpinDamage", "SpinKnockback",
        "ShaftDepthMin", "ShaftDepthMax", "ShaftLength", "ShaftStepMax", "ShaftLedgeSize", "WaveSpeed",
        "WaveStartDelay", "CrumbleSeconds", "RiftSeconds", "SpinSeconds", "ShaftDownSeconds", "ShaftUpSeconds",
        "FloorGlow", "EdgeGlow"};
    for (const char* Name : AboveZero)
    {
        const FProperty* Key = UVNGenerationSettings::StaticClass()->FindProperty(Name);
        ASSERT_NE(Key, nullptr) << Name;
        EXPECT_GT(*static_cast<const float*>(Key->ContainerPtrToValuePtr(static_cast<const UObject*>(Settings))), 0.0f)
            << Name;
    }
    EXPECT_TRUE(Settings->bGenerate);
    EXPECT_GT(Settings->RotationDays, 0.0f);
    EXPECT_GT(Settings->PreviewLength, 0.0f);
    EXPECT_GT(Settings->TargetTripMinutes, 0.0f);
}

// Good corridors: every module a shipped recipe offers turns up, and the shape holds.
TEST(GenerationSettings, ShippedRecipesMakeVariedCorridors)
{
    const FVNGenerationParams Params = LoadShipped()->MakeGenerationParams();
    // Counts pieces by module over the whole run of seeds, whichever recipe a plan was made from.
    int32 Seen[Vorna::Corridor::ModuleCount] = {};
    for (int32 Seed = 1; Seed <= 60; ++Seed)
    {
        const FVNCorridorRequest Request = MakeRequest(450.0f, Seed);
        const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(Request, Params);
        EXPECT_NEAR(Plan.Length, Request.Length, 0.5f);
        for (const FVNCorridorPiece& Piece : Plan.Pieces)
        {
            ++Seen[static_cast<int32>(Piece.Module)];
        }
    }
    for (const FVNCorridorRecipe& Recipe : Params.Recipes)
    {
        for (const FVNModuleChoice& Choice : Recipe.Modules)
        {
            // Asks for each module a recipe lists, whatever its weight, so a module listed in the
            // ini with weight 0 would fail here unless another recipe brings it in.
            EXPECT_GT(Seen[static_cast<int32>(Choice.Module)], 0) << Vorna::Corridor::ModuleName(Choice.Module);
        }
    }
}
