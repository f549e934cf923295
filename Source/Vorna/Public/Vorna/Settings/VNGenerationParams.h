// The planner's numbers and recipes. Made from the generation settings
// (UVNGenerationSettings::MakeGenerationParams); a plan keeps its own copy so that
// its queries recompute layouts with the values it was planned with.
// Units are the settings' own: metres, seconds, degrees; the planner turns metres into cm.
#pragma once
#include "Core/CoreTypes.h"
#include "Object/Reflection.h"
#include "Vorna/Settings/VNCorridorRecipe.h"
#include "Vorna/Settings/VNGenerationFields.h"

#include <vector>

struct FVNGenerationParams
{
    VN_STRUCT(FVNGenerationParams)
    // Every PARAM line of the generation settings, with its default here.
    VN_GENERATION_PARAM_MEMBERS
    std::vector<FVNCorridorRecipe> Recipes;
};
