// Where the pattern lies on the grid, and which cells its outline covers.
#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Settings/VNForgeRecords.h"

#include <cmath>

// The span decides the origin only when the pattern is not centred: its first column and centre
// line are then used, so the origin moves as metal is ground away. The centred origin depends on
// the grid and the pattern alone.
FVector2D FVNBarGrid::PatternOrigin(const FVNMetalSpan& Span, const FVNForgePattern& Pattern,
                                    const UVNForgingSettings& Settings) const
{
    const double HalfCell = Cell / 2.0;
    if (!Settings.bCentredPattern)
    {
        // Follows the metal: the handle end at the left edge of the span's first column.
        return FVector2D(CellX(Span.First) - HalfCell, Span.Centre);
    }
    // Stays where the stock bar starts, in the middle of the grid.
    const int32 Columns = FMath::Max(1, FMath::FloorHalfUpToInt(Pattern.Length / FMath::Max(Cell, 0.0001f)));
    // With 64 columns and a pattern 40 columns long the handle end is at column (64 - 40) / 2 =
    // 12; with 41 columns the half is cut to 11.
    return FVector2D(CellX((Along - Columns) / 2) - HalfCell, 0.0);
}

// The share is not clamped: it is negative before the handle end and above 1 past the tip, so
// callers must clamp it or test its range.
float PatternShareFrom(const FVNForgePattern& Pattern, double OriginX, double X)
{
    if (!(Pattern.Length > 0.0f))
    {
        return 0.0f;
    }
    return static_cast<float>((X - OriginX) / Pattern.Length);
}

float FVNBarGrid::PatternShareAt(const FVNMetalSpan& Span, const FVNForgePattern& Pattern, int32 Column,
                                 const UVNForgingSettings& Settings) const
{
    return PatternShareFrom(Pattern, PatternOrigin(Span, Pattern, Settings).X, CellX(Column));
}

bool FVNBarGrid::InsideOutline(const FVNMetalSpan& Span, const FVNForgePattern& Pattern, int32 Column, int32 Row,
                               float Allowance, const UVNForgingSettings& Settings) const
{
    if (!Span.bAny || !(Pattern.Length > 0.0f))
    {
        return false;
    }
    const FVector2D Origin = PatternOrigin(Span, Pattern, Settings);
    const double FromHandle = CellX(Column) - Origin.X;
    if (FromHandle < -Allowance || FromHandle > Pattern.Length + Allowance)
    {
        return false;
    }
    // The share is clamped so that a cell in the allowance past either end is measured against the
    // width at that end.
    const float U = FMath::Clamp(static_cast<float>(FromHandle / Pattern.Length), 0.0f, 1.0f);
    return std::fabs(CellY(Row) - Origin.Y) <= Pattern.WidthAt(U) / 2.0 + Allowance;
}

// OutThickness is written only when the result is true.
bool FVNBarGrid::TargetAtCell(const FVNMetalSpan& Span, const FVNForgePattern& Pattern, int32 Column, int32 Row,
                              const UVNForgingSettings& Settings, float& OutThickness) const
{
    if (!Span.bAny || !(Pattern.Length > 0.0f))
    {
        return false;
    }
    const FVector2D Origin = PatternOrigin(Span, Pattern, Settings);
    const float U = PatternShareFrom(Pattern, Origin.X, CellX(Column));
    if (U < 0.0f || U > 1.0f || std::fabs(CellY(Row) - Origin.Y) > Pattern.WidthAt(U) / 2.0)
    {
        return false;
    }
    OutThickness = Pattern.ThicknessAt(U);
    return true;
}

// Negative inside the outline and positive outside. The larger part counts, not the straight-line
// distance: 3 mm past the tip and 4 mm out sideways gives 4 mm.
double OutlineDistance(const FVNForgePattern& Pattern, double OriginX, double OriginY, const FVector2D& Point)
{
    if (!(Pattern.Length > 0.0f))
    {
        return 1.0;
    }
    const double A = Point.X - OriginX;
    const double AlongOut = FMath::Max(A - Pattern.Length, -A);
    const float U = FMath::Clamp(static_cast<float>(A / Pattern.Length), 0.0f, 1.0f);
    const double AcrossOut = std::fabs(Point.Y - OriginY) - Pattern.WidthAt(U) / 2.0;
    return FMath::Max(AlongOut, AcrossOut);
}
