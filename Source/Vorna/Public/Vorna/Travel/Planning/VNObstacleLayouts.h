// Obstacle layouts: the parts of one piece (stones, blades, bars, tiles, ledges, plates),
// each a pure function of the piece and the parameters with a random stream of its own
// seeded with the piece's seed. The planner, the plan queries, the box layout, the
// pathway's hazards and the travel subsystem all get the same parts from them.
// Distances are cm along the corridor, heights cm in the corridor's frame.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"
#include "Vorna/Settings/VNGenerationParams.h"

#include <vector>

struct FVNBladeLayout
{
    float Position = 0.0f; // cm along
    float Period = 2.0f;   // s
    float Phase = 0.0f;    // radians
    float Swing = 60.0f;   // degrees

    bool operator==(const FVNBladeLayout&) const = default;
};

struct FVNSpinBarLayout
{
    float Position = 0.0f;  // cm along
    float Height = 40.0f;   // cm above the piece's floor
    bool bLow = true;
    float Period = 3.0f;    // s
    float Phase = 0.0f;     // radians
    float Direction = 1.0f; // +1 or -1

    bool operator==(const FVNSpinBarLayout&) const = default;
};

struct FVNRiftBarLayout
{
    float Position = 0.0f; // cm along
    bool bHigh = false;    // hangs from RiftClearance up (pass under); else rises RiftBarHeight (jump over)

    bool operator==(const FVNRiftBarLayout&) const = default;
};

struct FVNStoneLayout
{
    float Start = 0.0f;
    float End = 0.0f;
    float Offset = 0.0f; // share of the free width, -0.5 .. 0.5
    float Size = 0.0f;   // cm, the stone's edge
    float Height = 0.0f; // cm, the stone's top

    bool operator==(const FVNStoneLayout&) const = default;
};

struct FVNTileLayout
{
    float Start = 0.0f;
    float End = 0.0f;
    float FallDelay = 1.0f; // s from being stepped on to falling

    bool operator==(const FVNTileLayout&) const = default;
};

struct FVNLedgeLayout
{
    float Start = 0.0f;
    float End = 0.0f;
    float Side = 0.0f;        // signed: which wall and how far out
    float DepthShare = 0.45f; // depth as a share of the corridor's width
    float Height = 0.0f;      // cm, the ledge's top

    bool operator==(const FVNLedgeLayout&) const = default;
};

struct FVNPlateLayout
{
    float FirstPlate = 0.0f;
    float Gate = 0.0f;
    float SecondPlate = 0.0f;

    bool operator==(const FVNPlateLayout&) const = default;
};

namespace Vorna::Corridor
{
// Most parts one layout makes. Counts come from the parameters (an ini), so they are
// bounded here rather than trusted.
inline constexpr int32 MaxLayoutParts = 4096;

// The callers choose the function by the piece's module; only the ledges check it.
std::vector<FVNBladeLayout> PlanBlades(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params);
std::vector<FVNSpinBarLayout> PlanSpinBars(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params);
std::vector<FVNRiftBarLayout> PlanRiftBars(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params);
std::vector<FVNStoneLayout> PlanStones(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params);
std::vector<FVNTileLayout> PlanCrumbleTiles(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params);
// Empty unless the piece is ShaftDown or ShaftUp.
std::vector<FVNLedgeLayout> PlanShaftLedges(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params);
FVNPlateLayout PlanPlates(const FVNCorridorPiece& Piece);

// Swing angle in degrees at Time (s, the hazard clock): between -Swing and +Swing.
float BladeAngle(const FVNBladeLayout& Blade, double Time);
// Turn angle in degrees at Time: one full turn per period in the bar's direction.
float SpinBarAngle(const FVNSpinBarLayout& Bar, double Time);
} // namespace Vorna::Corridor
