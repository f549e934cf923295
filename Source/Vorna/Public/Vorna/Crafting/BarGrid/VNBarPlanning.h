// The test smith's planners, a tuning aid: from the grid and the pattern they propose
// blows in order of preference and ask the caller's acceptor about each, returning the
// first one taken. PlanTestSmithBlow works toward covering the outline; PlanBotBlow
// surveys the bar column by column and proposes at most five blows. The caller strikes
// the plan with ApplyBlow (brush 1, no strain) and stops at an empty plan.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector2D.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"

#include <functional>
#include <vector>

class FVNBlowWorkspace;
struct FVNBarGrid;
struct FVNForgePattern;
struct FVNForgeMaterial;
class UVNForgingSettings;

struct FVNPlannedBlow
{
    bool bValid = false;
    // Where to strike, grid metres.
    FVector2D At = FVector2D(0.0, 0.0);
    EVNBlow Type = EVNBlow::Flat;
    // The peen's line.
    FVector2D Direction = FVector2D(0.0, 0.0);
    // 0..1; the acceptor may lower it.
    float Charge = 1.0f;
};

// Takes a candidate (and may set its charge) by returning true. An empty acceptor takes the first candidate.
using BlowAcceptor = std::function<bool(FVNPlannedBlow&)>;

FVNPlannedBlow PlanTestSmithBlow(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                                 const BlowAcceptor& Acceptor = {});
FVNPlannedBlow PlanBotBlow(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                           const BlowAcceptor& Acceptor = {});

// The rows of a column worth striking: the middle, and one step in from each edge when
// that side is wide enough.
std::vector<int32> CandidateRows(const FVNBarGrid& Grid, int32 Column, int32 CentreRow, float MinThickness, int32 Step);

// Metal a cell has to spare above the too-thin limit (negative when it is already short).
float ExcessAt(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const FVector2D& Origin, int32 Column, int32 Row);

// The share a blow of this charge strikes with: the metal's share at Heat, from a tap to a full blow.
float ChargedShare(const FVNForgeMaterial& Metal, float Heat, float Charge, const UVNForgingSettings& Settings);

// The smith's acceptor: takes a candidate at the strongest of a full blow, a half blow
// and a tap (brush 1) that adds no too-thin cells, setting its charge; refuses it when
// all three would. Workspace, grid, pattern and metal must outlive the acceptor.
BlowAcceptor SafeChargeAcceptor(FVNBlowWorkspace& Workspace, const FVNBarGrid& Grid, const FVNForgePattern& Pattern,
                                const FVNForgeMaterial& Metal, float Heat, const UVNForgingSettings& Settings);
