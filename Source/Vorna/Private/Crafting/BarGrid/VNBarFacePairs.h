// A face blow's map for four points at once: the same steps as the map's one-point form
// (three fixed-point steps back to the source, four displacements for the stretch), run
// on two pairs of doubles, so each square root, exponential and division serves two
// points and the two pairs' chains of steps overlap. Its exponential is a polynomial of our own, within a unit or two in the
// last place of std::exp, so results match the one-point form to the last bits of a
// double. For points outside the far field only (the caller has already tested that).
#pragma once
#include "VNBarBlowMaps.h"

namespace Vorna::BlowMaps
{
inline constexpr int32 FacePointsAtOnce = 4;

void MapFacePoints(const FVNBlowGeometry& G, const double (&X)[FacePointsAtOnce], const double (&Y)[FacePointsAtOnce],
                   FVNBlowSample (&Out)[FacePointsAtOnce]);

// e^X for each X in Values, X at most 0 (below -700 counts as -700); exposed for its test.
void ExpOfNonPositivePair(double (&Values)[2]);
} // namespace Vorna::BlowMaps
