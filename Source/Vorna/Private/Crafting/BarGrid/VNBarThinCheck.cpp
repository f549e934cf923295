// The too-thin rules: cells inside the outline thinner than the finished piece may be
// (they can't be put back), and the check that refuses a blow adding such cells.
#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "VNBarBlowScratch.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "VNBarNeighbourhood.h"

#include <cmath>

// Counts over the whole bar when Point is null, and Radius then has no effect; otherwise only
// cells whose centres lie within Radius of the point.
int32 CountThinCells(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                     const FVector2D* Point, double Radius)
{
    if (!Grid.IsUsable() || !(Pattern.Length > 0.0f))
    {
        return 0;
    }
    const FVNMetalSpan Span = Grid.FindMetalSpan(Settings.MinThickness);
    if (!Span.bAny)
    {
        return 0;
    }
    const FVector2D Origin = Grid.PatternOrigin(Span, Pattern, Settings);
    // A whole-bar count asks about most cells; a count near a point about a few.
    const FVNNeighbourhood Around(Grid, Point ? FVNNeighbourhood::EUse::Direct : FVNNeighbourhood::EUse::Field);
    const double Radius2 = Radius * Radius;
    int32 Count = 0;
    for (int32 I = Span.First; I <= Span.Last; ++I)
    {
        const double X = Grid.CellX(I);
        // Skips a column too far away before any of its rows are looked at.
        if (Point && std::fabs(X - Point->X) > Radius)
        {
            continue;
        }
        const float U = PatternShareFrom(Pattern, Origin.X, X);
        if (U < 0.0f || U > 1.0f)
        {
            continue;
        }
        const float Limit = Pattern.ThinLimitAt(U);
        const double HalfWidth = Pattern.WidthAt(U) / 2.0;
        for (int32 J = 0; J < Grid.Across; ++J)
        {
            const double Y = Grid.CellY(J);
            if (!(Grid.Thickness[static_cast<size_t>(I) + static_cast<size_t>(J) * Grid.Along] < Limit) ||
                std::fabs(Y - Origin.Y) > HalfWidth)
            {
                continue;
            }
            if (Point)
            {
                const double DX = X - Point->X;
                const double DY = Y - Point->Y;
                if (DX * DX + DY * DY > Radius2)
                {
                    continue;
                }
            }
            // With a limit of 4 mm, a 3 mm cell counts only if each cell of its square has at
            // least 2 mm, so cells beside a gap or the bar's rim are left out.
            if (Around.IsFilledAround(I, J, Limit))
            {
                ++Count;
            }
        }
    }
    return Count;
}

// Strikes a copy of the bar and compares the thin cells around the blow before and after. Thin
// cells already there don't refuse a blow: 5 before and 5 after passes, 6 after does not.
bool BlowWouldThin(FVNBlowWorkspace& Workspace, const FVNBarGrid& Grid, const FVNForgePattern& Pattern,
                   const UVNForgingSettings& Settings, const FVector2D& At, EVNBlow Type, float Share,
                   const FVector2D& Direction, float Brush)
{
    // Cuts are never refused by this check.
    if (Type == EVNBlow::Cut || !Grid.IsUsable())
    {
        return false;
    }
    // Only the thicknesses matter to the blow: the copy leaves the rows behind.
    FVNBarGrid& Struck = Workspace.Scratch().CheckCopy;
    // The copy lives in the workspace and is overwritten by the next check, so one workspace can't
    // serve two checks at once.
    Struck.Along = Grid.Along;
    Struck.Across = Grid.Across;
    Struck.Cell = Grid.Cell;
    Struck.Thickness = Grid.Thickness;
    if (ApplyBlow(Workspace, Struck, At, Type, Share, Direction, Settings, nullptr, 0.0f, nullptr, Brush) == 0)
    {
        return false;
    }
    // Reaches well past the hammer's face to take in metal the blow moves: a 20 mm hammer radius,
    // 10 mm reach and brush 1 give 90 mm.
    const double Radius =
        FMath::Clamp(Brush, 0.05f, 10.0f) * static_cast<double>(Settings.HammerRadius) * 3.0 + Settings.BlowReach * 3.0;
    // An edge blow is counted around the grid's middle line, whatever the Y it was aimed at.
    const FVector2D Centre = Type == EVNBlow::Edge ? FVector2D(At.X, 0.0) : At;
    // Each count finds the metal span and places the pattern anew, so a blow that lengthens the
    // bar is judged against the outline as it then lies.
    return CountThinCells(Struck, Pattern, Settings, &Centre, Radius) >
           CountThinCells(Grid, Pattern, Settings, &Centre, Radius);
}
