// Questions asked of a finished plan by distance along the corridor (cm): floor
// height, pits, sections and their names. The piece at X is the first piece in plan
// order with Start <= X <= End, so at a boundary the earlier piece answers.
//
// The free functions scan and recompute layouts on every call; hot callers (creature
// removal asks for every creature every server frame) keep an FVNPlanQueries beside
// the plan, which finds pieces by binary search and keeps each piece's stones and
// ledges. Both give the same answers.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"
#include "Vorna/Settings/VNCorridorRecipe.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"

#include <string>
#include <vector>

namespace Vorna::Corridor
{
// False when X lies over a hole; OutHeight is then left as it was.
bool FloorAt(const FVNCorridorPlan& Plan, float X, float& OutHeight);
// True only when X lies over a pit; OutHeight is its floor.
bool PitFloorAt(const FVNCorridorPlan& Plan, float X, float& OutHeight);
// The section holding X; -1 before the first section and inside rests; the last one past its end.
int32 SectionIndexAt(const FVNCorridorPlan& Plan, float X);
// Start of the last section starting at or before X (a rest gives the section before it); 0 if none.
float SectionStartAt(const FVNCorridorPlan& Plan, float X);
// The sections' recipe names joined with ", " ("plain" where the recipe index is not valid).
std::string SectionNames(const FVNCorridorPlan& Plan, const std::vector<FVNCorridorRecipe>& Recipes);
// Lowest level of the corridor's geometry (cm): 50 cm below the pit floor under the deepest shaft.
float BaseLevel(const FVNGenerationParams& Params);
// Distance of a ShaftUp piece's climbable wall: the end of its 200 cm shaft.
float ShaftUpClimbEnd(const FVNCorridorPiece& Piece);
} // namespace Vorna::Corridor

// Fast queries on one plan. Holds a pointer to the plan, which must outlive it and
// stay unchanged; build a new one after re-planning.
class FVNPlanQueries
{
public:
    explicit FVNPlanQueries(const FVNCorridorPlan& InPlan);

    bool FloorAt(float X, float& OutHeight) const;
    bool PitFloorAt(float X, float& OutHeight) const;
    int32 SectionIndexAt(float X) const;
    float SectionStartAt(float X) const;
    // Index of the piece at X, or -1.
    int32 PieceIndexAt(float X) const;

private:
    const FVNCorridorPlan* Plan;
    bool bPiecesOrdered = true;   // starts and ends never decrease: binary search is exact
    bool bSectionsOrdered = true;
    std::vector<std::vector<FVNStoneLayout>> Stones; // per piece; empty unless FloatingStones
    std::vector<std::vector<FVNLedgeLayout>> Ledges; // per piece; empty unless a shaft
};
