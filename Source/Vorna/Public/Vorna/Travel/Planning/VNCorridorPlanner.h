// The corridor planner: turns a request and the generation parameters into a plan.
// A pure function of its two inputs; one random stream seeded with the request's seed,
// drawn in a fixed order, makes every choice, so the server and every client plan the
// same corridor to the bit. It reports nothing; callers may check the parameters
// (Vorna::Corridor::CheckParams) and log.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"
#include "Vorna/Travel/Planning/VNCorridorRequest.h"
#include "Vorna/Settings/VNGenerationParams.h"

#include <vector>

class FRandomStream;

namespace Vorna::Corridor
{
// Longest corridor the planner lays out (cm, 10 km). Longer requests, from a faulty
// or hostile peer, are planned at this length so that planning stays bounded.
inline constexpr float MaxPlanLength = 1000000.0f;

// Shortest piece a module may have (cm) to be drawn. Shorter pieces (a length setting
// missing from the ini reads as 0) would stop the planner from advancing.
inline constexpr float MinModuleLength = 100.0f;

// Never fails; an unusable request gives a plan without pieces.
FVNCorridorPlan PlanCorridor(const FVNCorridorRequest& Request, const FVNGenerationParams& Params);

// Index picked by relative weight (0 or less never), or -1 when no weight is above 0.
// Draws once from the stream, or not at all when it returns -1 for want of weights.
int32 PickWeighted(const std::vector<float>& Weights, FRandomStream& Stream);

// The seed of the n-th piece (counted from 1): Seed XOR (n * 7919), wrapping 32-bit.
int32 PieceSeed(int32 RequestSeed, int32 PieceNumber);
} // namespace Vorna::Corridor
