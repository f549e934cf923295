// The pattern's outline as a thin square tube over the bar: one closed loop along the
// top face and one along the bottom, each following the pattern's width from the
// handle end to the tip and back, at the pattern's thickness (left thick for the
// grinder while shaping; less an offset while grinding to the blank). Built in the
// bar's local centimetres (x = grid x x 100, y = -grid y x 100). A plain value the
// workpiece turns into its outline meshes.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector.h"

#include <vector>

struct FVNForgePattern;
class UVNForgingSettings;

struct FVNOutlineTube
{
    std::vector<FVector> Vertices;
    std::vector<int32> Triangles;
};

namespace Vorna::OutlineTube
{
inline constexpr int32 CornersPerRing = 4;
// Samples along each side of the pattern: 400 a metre, 64 to 400.
int32 SamplesFor(float Length);
// Offset below 0: the shaping thickness (finished plus the grind allowance); else the finished
// thickness less Offset, never under 0.2 mm. The tube's thickness is the settings' OutlineWidth in mm.
void Build(const FVNForgePattern& Pattern, double OriginX, double OriginY, float Offset, const UVNForgingSettings& Settings,
           FVNOutlineTube& Out);
} // namespace Vorna::OutlineTube
