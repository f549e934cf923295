// Where the wheel touches the bar: a share of the metal's length, from the handle-end
// edge of its first column to the tip-end edge of its last, and the wheel's weight on
// the columns around it.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

class UVNForgingSettings;

namespace Vorna::GrindContact
{
struct FContact
{
    FVNMetalSpan Span;
    double X = 0.0;
};

// False on an unusable grid, a contact that is not a number, or a bar without metal.
bool Find(const FVNBarGrid& Grid, float Contact, const UVNForgingSettings& Settings, FContact& Out);
double WheelWeight(const FVNBarGrid& Grid, double ContactX, int32 Column, float GrindRadius);
// The columns whose centres can lie within Reach of X.
void ColumnsNear(const FVNBarGrid& Grid, double X, double Reach, int32& OutFrom, int32& OutTo);
} // namespace Vorna::GrindContact
