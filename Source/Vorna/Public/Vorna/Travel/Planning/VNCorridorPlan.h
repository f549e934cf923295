// A planned corridor: pieces laid end to end from 0 to Length (cm, along X),
// grouped into sections that each follow one recipe. Made by Vorna::Corridor::PlanCorridor;
// the pathway keeps one and the queries, layouts and boxes are derived from it alone.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Settings/VNCorridorRecipe.h"
#include "Vorna/Settings/VNGenerationParams.h"

#include <vector>

struct FVNCorridorPiece
{
    EVNModule Module = EVNModule::Flat;
    float Start = 0.0f;      // cm along the corridor
    float End = 0.0f;        // cm; the next piece starts here
    float FloorStart = 0.0f; // cm, floor height on arrival (the previous piece's FloorEnd)
    float FloorEnd = 0.0f;   // cm, floor height at the end
    // Gap: hole length (cm); StepUp/StepDown: step height (cm, positive both ways);
    // Pillars: pillar count; ShaftDown: depth dropped (cm); ShaftUp: height climbed (cm); else 0.
    float Extra = 0.0f;
    int32 Seed = 0;          // seeds the piece's own layout streams
    int32 Section = 0;       // index into the plan's Sections; -1 for the first and last piece
    float Difficulty = 0.0f; // 0..1, its section's
    float StandardSeconds = 0.0f; // standard time to cross it
};

struct FVNCorridorSection
{
    int32 Recipe = -1;       // index into the parameters' Recipes, -1 for none
    float Start = 0.0f;      // cm
    float End = 0.0f;        // cm; a rest may follow after it
    float Difficulty = 0.0f; // 0..1
};

struct FVNCorridorPlan
{
    int32 Seed = 0;
    float Length = 0.0f;          // cm, the final length
    float StandardSeconds = 0.0f; // sum of the pieces'
    FVNGenerationParams Params;   // the parameters it was planned with
    std::vector<FVNCorridorPiece> Pieces;     // in order along the corridor
    std::vector<FVNCorridorSection> Sections; // in order along the corridor
};

namespace Vorna::Corridor
{
// True when both describe the same corridor: the same pieces (module, seed, section,
// extents, floors, extra) and the same sections (recipe, start). Times, difficulties,
// section ends and the parameters are not compared.
bool PlansEqual(const FVNCorridorPlan& A, const FVNCorridorPlan& B);
} // namespace Vorna::Corridor
