// Checks the relations between generation parameters that make sensible corridors
// (a recipe to draw from, ordered ranges, walkable ramps, pieces long enough to lay).
// The planner survives any parameters; this tells the settings' owner what to fix.
#pragma once
#include "Vorna/Settings/VNGenerationParams.h"

#include <string>
#include <vector>

namespace Vorna::Corridor
{
// True when every relation holds; else one sentence per broken relation in OutProblems.
bool CheckParams(const FVNGenerationParams& Params, std::vector<std::string>& OutProblems);
} // namespace Vorna::Corridor
