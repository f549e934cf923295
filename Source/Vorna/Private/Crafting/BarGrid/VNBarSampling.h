// Bicubic sampling of a thickness field held as a plain array, shared by the grid's
// own sampling and the blow's resample (which reads a copy of the grid as it was).
#pragma once
#include "Core/CoreTypes.h"

namespace Vorna::BarSampling
{
// Catmull-Rom along rows then across them, each result held between its two nearest
// samples; cells outside the field count 0.
float Sample(const float* Thickness, int32 Along, int32 Across, float Cell, double X, double Y);

// A whole number of cells and a fraction: the sample a fixed shift along a row away.
struct FRowShift
{
    int32 Cells = 0;
    double W0 = 0.0;
    double W1 = 1.0;
    double W2 = 0.0;
    double W3 = 0.0;
};

// Reading each cell's value from Shift cells further along its row.
FRowShift MakeRowShift(double Shift);
// What Sample gives at cell I's centre moved by the shift along one row of Along cells:
// the same cubic, worked out once for a whole row.
float SampleShifted(const float* Row, int32 Along, int32 I, const FRowShift& Shift);
} // namespace Vorna::BarSampling
