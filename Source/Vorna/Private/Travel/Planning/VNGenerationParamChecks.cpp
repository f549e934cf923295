/*
 * Looks for generation params the planner cannot work with and describes each problem in a line of
 * text. CheckParams runs the recipe, range, length and ramp checks in turn; they all append to the
 * caller's list and change no param. Many tests are written as the negation of the good case, so
 * that NaN, which fails every comparison, is reported too.
 */
#include "Vorna/Travel/Planning/VNGenerationParamChecks.h"

#include "Core/Format.h"

#include <cmath>

namespace Vorna::Corridor
{
namespace
{
struct FNamedValue
{
    const char* Name;
    float Value;
};

void CheckRecipes(const std::vector<FVNCorridorRecipe>& Recipes, std::vector<std::string>& Out)
{
    if (Recipes.empty())
    {
        Out.push_back("There is no recipe to draw sections from.");
        return;
    }
    bool bAnyDrawn = false;
    for (size_t I = 0; I < Recipes.size(); ++I)
    {
        const FVNCorridorRecipe& Recipe = Recipes[I];
        const std::string Label = Recipe.Name.empty() ? VNPrintf("Recipe %zu", I) : "Recipe '" + Recipe.Name + "'";
        if (Recipe.Name.empty())
        {
            Out.push_back(Label + " has no name.");
        }
        float Sum = 0.0f;
        for (const FVNModuleChoice& Choice : Recipe.Modules)
        {
            // Negative and NaN weights count as 0, so they cannot cancel a usable one: -2 and 3
            // sum to 3.
            Sum += Choice.Weight > 0.0f ? Choice.Weight : 0.0f;
        }
        if (Recipe.Modules.empty())
        {
            Out.push_back(Label + " has no modules.");
        }
        else if (!(Sum > 0.0f))
        {
            Out.push_back(Label + " has no module weight above 0.");
        }
        if (!(Recipe.CreatureScale >= 0.0f))
        {
            Out.push_back(Label + " has a negative creature scale.");
        }
        // One drawable recipe is enough for the whole list; a single recipe with weight 0 is no
        // problem in itself.
        bAnyDrawn = bAnyDrawn || Recipe.Weight > 0.0f;
    }
    if (!bAnyDrawn)
    {
        Out.push_back("No recipe has a weight above 0.");
    }
}

void CheckRanges(const FVNGenerationParams& P, std::vector<std::string>& Out)
{
    // Each row is a lower bound followed by its upper bound, and the loop depends on that order.
    // Equal bounds pass; GapMin 4 with GapMax 3 is reported.
    const FNamedValue Ranges[][2] = {
        {{"FlatMin", P.FlatMin}, {"FlatMax", P.FlatMax}},
        {{"GapMin", P.GapMin}, {"GapMax", P.GapMax}},
        {{"StepMin", P.StepMin}, {"StepMax", P.StepMax}},
        {{"StoneGapMin", P.StoneGapMin}, {"StoneGapMax", P.StoneGapMax}},
        {{"StoneSizeMin", P.StoneSizeMin}, {"StoneSizeMax", P.StoneSizeMax}},
        {{"BladePeriodMin", P.BladePeriodMin}, {"BladePeriodMax", P.BladePeriodMax}},
        {{"SpinPeriodMin", P.SpinPeriodMin}, {"SpinPeriodMax", P.SpinPeriodMax}},
        {{"CrumbleDelayMin", P.CrumbleDelayMin}, {"CrumbleDelayMax", P.CrumbleDelayMax}},
        {{"ShaftDepthMin", P.ShaftDepthMin}, {"ShaftDepthMax", P.ShaftDepthMax}},
    };
    for (const auto& Range : Ranges)
    {
        if (!(Range[0].Value <= Range[1].Value))
        {
            Out.push_back(VNPrintf("%s (%g) is above %s (%g).", Range[0].Name, Range[0].Value, Range[1].Name,
                Range[1].Value));
        }
    }
}

// Lengths the planner steps by: one missing from the ini reads as 0 and its module is never laid.
void CheckLengths(const FVNGenerationParams& P, std::vector<std::string>& Out)
{
    const FNamedValue Lengths[] = {
        {"SectionLength", P.SectionLength}, {"RestLength", P.RestLength}, {"FlatMax", P.FlatMax},
        {"RampLength", P.RampLength}, {"PillarsLength", P.PillarsLength}, {"BladesLength", P.BladesLength},
        {"PlatesLength", P.PlatesLength}, {"CrumbleLength", P.CrumbleLength}, {"CrumbleTile", P.CrumbleTile},
        {"RiftLength", P.RiftLength}, {"SpinLength", P.SpinLength}, {"ShaftLength", P.ShaftLength},
        {"ShaftStepMax", P.ShaftStepMax}, {"ShaftLedgeSize", P.ShaftLedgeSize}, {"StoneSizeMin", P.StoneSizeMin},
    };
    for (const FNamedValue& Length : Lengths)
    {
        // The finite test is needed because infinity would pass the comparison with 1.
        if (!(Length.Value >= 1.0f) || !std::isfinite(Length.Value))
        {
            Out.push_back(VNPrintf("%s (%g m) is shorter than 1 m.", Length.Name, Length.Value));
        }
    }
    if (P.MaxSections < 1)
    {
        Out.push_back(VNPrintf("MaxSections (%d) is below 1.", P.MaxSections));
    }
    if (!(P.RunPace >= 0.5f))
    {
        Out.push_back(VNPrintf("RunPace (%g m/s) is below 0.5.", P.RunPace));
    }
}

void CheckRamp(const FVNGenerationParams& P, std::vector<std::string>& Out)
{
    // Keeps zero, negative and NaN lengths out of the division below. A length between 0 and 1
    // still gets its slope checked.
    if (!(P.RampLength > 0.0f))
    {
        return; // reported with the lengths
    }
    // The slope angle in degrees: 5 m over 10 m is about 26.6 and passes, 10 m over 10 m is 45 and
    // is reported. A negative rise gives a negative angle and passes.
    const double Degrees = std::atan(static_cast<double>(P.RampRiseMax) / P.RampLength) * 57.29577951308232;
    if (!(Degrees < 40.0))
    {
        Out.push_back(VNPrintf("A ramp rising %g m over %g m is too steep to walk (%.1f degrees).", P.RampRiseMax,
            P.RampLength, Degrees));
    }
}
} // namespace

bool CheckParams(const FVNGenerationParams& Params, std::vector<std::string>& OutProblems)
{
    // Success is measured against the starting size, so entries already in the caller's list do
    // not count as failures.
    const size_t Before = OutProblems.size();
    CheckRecipes(Params.Recipes, OutProblems);
    CheckRanges(Params, OutProblems);
    CheckLengths(Params, OutProblems);
    CheckRamp(Params, OutProblems);
    return OutProblems.size() == Before;
}
} // namespace Vorna::Corridor
