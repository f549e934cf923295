// Geometry and measures of the bar grid.
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "VNBarSampling.h"

#include <cmath>

VN_IMPLEMENT_STRUCT(FVNBarRow,
    VN_FIELD(Packed),
    VN_FIELD(RawBytes))

VN_IMPLEMENT_STRUCT(FVNBarPose,
    VN_FIELD(X),
    VN_FIELD(Y),
    VN_FIELD(Yaw),
    VN_FIELD(bOnEdge),
    VN_FIELD(bOtherEdge))

// Thickness is left out: the packed rows carry it over the network, at a fraction of its size.
VN_IMPLEMENT_STRUCT(FVNBarGrid,
    VN_FIELD(Along),
    VN_FIELD(Across),
    VN_FIELD(Cell),
    VN_FIELD(Rows),
    VN_FIELD(Sharpness))


bool FVNBarGrid::IsUsable() const
{
    // The product is taken in 64 bits so that large dimensions can't overflow before the
    // comparison. Dimensions alone aren't enough: a grid whose thicknesses haven't been filled in
    // fails here.
    return Along > 0 && Across > 0 &&
           Thickness.size() == static_cast<size_t>(static_cast<int64>(Along) * static_cast<int64>(Across));
}

int32 FVNBarGrid::ColumnOf(double X) const
{
    // X is measured from the middle of the grid. With 60 columns and a 0.005 cell, X = 0.012 gives
    // 2.4 + 30 = 32.4, so column 32; positions off the grid land on the end columns.
    return FMath::Clamp(FMath::FloorToInt(X / Cell + static_cast<double>(Along) / 2.0), 0, FMath::Max(Along - 1, 0));
}

// Anything off the grid reads as zero thickness, which lets the neighbour tests below run past the
// border without checks of their own. Cells are stored row by row, Along to a row.
float FVNBarGrid::ThicknessAt(int32 Column, int32 Row) const
{
    if (Column < 0 || Row < 0 || Column >= Along || Row >= Across || !IsUsable())
    {
        return 0.0f;
    }
    return Thickness[static_cast<size_t>(Column + Row * Along)];
}

float FVNBarGrid::SampleThickness(double X, double Y) const
{
    if (!IsUsable())
    {
        return 0.0f;
    }
    return Vorna::BarSampling::Sample(Thickness.data(), Along, Across, Cell, X, Y);
}

// Finds the first and last columns holding metal, and the centre line weighted by thickness.
// Thickness 0.006 at Y = 0.01 and 0.002 at Y = -0.01 put Centre at 0.005. A cell needs the full
// MinThickness here, a stricter test than HasMetal's.
FVNMetalSpan FVNBarGrid::FindMetalSpan(float MinThickness) const
{
    FVNMetalSpan Span;
    if (!IsUsable())
    {
        return Span;
    }
    double SumYT = 0.0;
    double SumT = 0.0;
    for (int32 J = 0; J < Across; ++J)
    {
        const float* Row = Thickness.data() + J * Along;
        const double Y = CellY(J);
        for (int32 I = 0; I < Along; ++I)
        {
            const float T = Row[I];
            if (!(T >= MinThickness))
            {
                continue;
            }
            if (!Span.bAny)
            {
                Span.bAny = true;
                Span.First = I;
                Span.Last = I;
            }
            Span.First = FMath::Min(Span.First, I);
            Span.Last = FMath::Max(Span.Last, I);
            SumYT += Y * T;
            SumT += T;
        }
    }
    Span.Centre = SumT != 0.0 ? static_cast<float>(SumYT / SumT) : 0.0f;
    return Span;
}

bool FVNBarGrid::HasMetal(int32 Column, int32 Row, float MinThickness) const
{
    return ThicknessAt(Column, Row) > 0.75f * MinThickness;
}

// The four side neighbours must hold metal too, so with a MinThickness of zero or more a border
// cell is never solid.
bool FVNBarGrid::IsSolidCell(int32 Column, int32 Row, float MinThickness) const
{
    return HasMetal(Column, Row, MinThickness) && HasMetal(Column - 1, Row, MinThickness) &&
           HasMetal(Column + 1, Row, MinThickness) && HasMetal(Column, Row - 1, MinThickness) &&
           HasMetal(Column, Row + 1, MinThickness);
}

int32 FVNBarGrid::NeighbourhoodRadius() const
{
    // Covers at least 0.01 in each direction, and never less than two cells: a 0.003 cell gives 4,
    // a 0.008 cell gives 2. The floor under Cell prevents division by zero and keeps the radius
    // near 100 at most.
    return FMath::Max(2, FMath::CeilToInt(0.01f / FMath::Max(Cell, 0.0001f)));
}

// Tests the whole square, 25 cells at radius 2, and stops at the first thin one.
bool FVNBarGrid::IsSolidAround(int32 Column, int32 Row, float MinThickness) const
{
    const int32 R = NeighbourhoodRadius();
    const float Level = 0.75f * MinThickness;
    for (int32 J = Row - R; J <= Row + R; ++J)
    {
        for (int32 I = Column - R; I <= Column + R; ++I)
        {
            if (!(ThicknessAt(I, J) > Level))
            {
                return false;
            }
        }
    }
    return true;
}

// Looser than IsSolidAround: half of Level is enough, and equality passes. With a Level of zero,
// even cells off the grid pass.
bool FVNBarGrid::IsFilledAround(int32 Column, int32 Row, float Level) const
{
    const int32 R = NeighbourhoodRadius();
    const float Least = 0.5f * Level;
    for (int32 J = Row - R; J <= Row + R; ++J)
    {
        for (int32 I = Column - R; I <= Column + R; ++I)
        {
            if (!(ThicknessAt(I, J) >= Least))
            {
                return false;
            }
        }
    }
    return true;
}

double FVNBarGrid::MetalVolume() const
{
    double Sum = 0.0;
    for (const float T : Thickness)
    {
        Sum += T;
    }
    return static_cast<double>(Cell) * static_cast<double>(Cell) * Sum;
}

bool FVNBarGrid::IsScrap(const FVNForgePattern& Pattern) const
{
    return MetalVolume() < static_cast<double>(Pattern.MinMetal) * Pattern.FinishedVolume();
}

void FVNBarGrid::LoseScale(float Share)
{
    if (!IsUsable())
    {
        return;
    }
    // A share of 0.02 keeps 0.98 of each cell, and repeated calls compound. The clamp stops a
    // negative share from adding metal and a share above 1 from making thickness negative.
    const float Keep = FMath::Clamp(1.0f - Share, 0.0f, 1.0f);
    for (float& T : Thickness)
    {
        T *= Keep;
    }
}
