// Bicubic sampling of a thickness field held as a plain array, shared by the grid's
// own sampling and the blow's resample (which reads a copy of the grid as it was).
#pragma once
#include "Core/CoreTypes.h"

namespace Vorna::BarSampling
{
// Catmull-Rom along rows then across them, each result held between its two nearest
// samples; cells outside the field count 0.
float Sample(const float* Thickness, int32 Along, int32 Across, float Cell, double X, double Y);
} // namespace Vorna::BarSampling
