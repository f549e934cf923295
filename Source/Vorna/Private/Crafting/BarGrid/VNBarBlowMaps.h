// The three hammer blows as inverse displacement maps: for a destination point, where
// its metal came from, how much the map stretches there and how squarely the blow
// lands. Built once per blow from the grid, the blow's inputs and the settings.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector2D.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"

#include <vector>

struct FVNBarGrid;
class UVNForgingSettings;

struct FVNBlowGeometry
{
    EVNBlow Type = EVNBlow::Flat;
    double PX = 0.0;
    double PY = 0.0;
    // Hammer radius at the brush, share, plateau radius, reach.
    double R = 0.0;
    double S = 0.0;
    double O = 0.0;
    double D = 0.0;
    // Face blow: radial stretch constant, 1 / sqrt(1 - S) - 1.
    double K = 0.0;
    // 1 / D, 1 / (O + D) and 1 / (8 D^2), for the face blow's fall-off.
    double InvD = 0.0;
    double InvOD = 0.0;
    double InvEightD2 = 0.0;
    // Unit direction of the peen's line and its perpendicular.
    double UX = 1.0;
    double UY = 0.0;
    double NX = 0.0;
    double NY = 1.0;
    // Edge blow: the struck side (+1 or -1), the metal's centre line and each column's edge.
    double Sigma = 1.0;
    double Centre = 0.0;
    std::vector<double> EdgeOf;
    // Step of the stretch's central differences.
    double H = 0.0;
    // Farthest a source lies from its destination, each way (face and peen blows).
    double MaxShift = 0.0;
    // Face blow: squared distances beyond which the radial push no longer shows, at a
    // point and for every point the map looks at around a cell.
    double Far2 = 0.0;
    double DeepFar2 = 0.0;
    double DeepFarAlong = 0.0;
};

struct FVNBlowSample
{
    double SourceX = 0.0;
    double SourceY = 0.0;
    double J = 1.0;
    float Weight = 0.0f;
    // False for a point the blow leaves exactly where it was.
    bool bMoved = false;
};

namespace Vorna::BlowMaps
{
// False when the blow cannot be struck at all (a cut, or inputs that are not numbers).
bool MakeGeometry(const FVNBarGrid& Grid, const FVector2D& At, EVNBlow Type, float Share, const FVector2D& Direction,
                  float Brush, const UVNForgingSettings& Settings, FVNBlowGeometry& Out);

FVNBlowSample Map(const FVNBlowGeometry& G, const FVNBarGrid& Grid, double X, double Y);

// A face blow's far field: every point the map looks at around (X, Y) is shifted by the
// same whole push, so the metal there came from MaxShift along the bar (toward the blow)
// and nothing stretches.
inline bool IsDeepFar(const FVNBlowGeometry& G, double X, double Y)
{
    const double OffX = X < G.PX ? G.PX - X : X - G.PX;
    const double OffY = Y - G.PY;
    return G.Type == EVNBlow::Flat && OffX > G.DeepFarAlong && OffX * OffX + OffY * OffY > G.DeepFar2;
}
} // namespace Vorna::BlowMaps
