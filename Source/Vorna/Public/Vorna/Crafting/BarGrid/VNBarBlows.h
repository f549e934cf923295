// Blows and cuts on the bar grid: a hammer blow thins the bar where it lands and
// spreads that metal outward keeping the volume (face, cross-peen and edge blows); a
// hot cut splits the bar along a line and drops the smaller part. Also the too-thin
// test the smith uses to refuse or warn about a blow. Plain functions over the grid
// and the settings; what blows keep from one to the next lives in the caller's
// FVNBlowWorkspace (one blow at a time per workspace), never in the functions.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector2D.h"
#include "Object/Reflection.h"

#include <vector>

class FVNBlowWorkspace;
struct FVNBarGrid;
struct FVNForgePattern;
class UVNForgingSettings;

VN_ENUM(EVNBlow, uint8, Flat, Peen, Edge, Cut)

// Strikes a hammer blow at At (grid metres). Share is how much it thins where it lands
// squarely (0..0.9); Direction is the peen's line; Brush the hammer's size as a share of
// HammerRadius (0.05..10). With a strain array of one value per cell and a strain per
// blow above 0, the struck cells gain strain and each that reaches 1 cracks (counted in
// Cracks) and starts again from 0. Returns the cells struck; 0: missed, grid unchanged.
int32 ApplyBlow(FVNBlowWorkspace& Workspace, FVNBarGrid& Grid, const FVector2D& At, EVNBlow Type, float Share,
                const FVector2D& Direction, const UVNForgingSettings& Settings, std::vector<float>* Strain = nullptr,
                float StrainPerBlow = 0.0f, int32* Cracks = nullptr, float Brush = 1.0f);

// Splits the bar along the line through Point and drops the side with less metal.
// Returns the volume removed, cubic metres; 0: the line misses, grid unchanged.
double ApplyCut(FVNBarGrid& Grid, const FVector2D& Point, const FVector2D& Direction);

// Too-thin cells inside the outline (thinner than the finished piece may be, with metal
// all round them), in the metal's columns; only within Radius of Point when one is given.
int32 CountThinCells(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                     const FVector2D* Point = nullptr, double Radius = 0.0);

// True when the blow would add too-thin cells near where it lands (struck on a copy).
bool BlowWouldThin(FVNBlowWorkspace& Workspace, const FVNBarGrid& Grid, const FVNForgePattern& Pattern,
                   const UVNForgingSettings& Settings, const FVector2D& At, EVNBlow Type, float Share,
                   const FVector2D& Direction, float Brush = 1.0f);
