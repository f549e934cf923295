// Where the hammer's or the pad's mark lies on the bar, for the overlay to draw.
#include "Vorna/Crafting/VNBlowSpot.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// Finds the world point under the cursor: BlowAt turns the cursor into a place on the bar,
// CellIndex turns that place into a grid cell, and the cell gives the height or the edge to mark.
// Places count from the bar's middle, so half the cell count is added before rounding down, and a
// place past the end falls to the last cell.
int32 CellIndex(double Metres, float Cell, int32 Count)
{
    return FMath::Clamp(FMath::FloorToInt(Metres / Cell + Count / 2.0), 0, Count - 1);
}

// The across of the metal's outer edge on Side (+1 or -1) in Column; 0 when the column holds none.
double EdgeAcross(const FVNBarGrid& Grid, int32 Column, double Side, float MinThickness)
{
    bool bAny = false;
    double Farthest = 0.0;
    for (int32 Row = 0; Row < Grid.Across; ++Row)
    {
        if (Grid.HasMetal(Column, Row, MinThickness))
        {
            // The first metal row sets the start: a column whose metal lies wholly on the other
            // side has negative distances, which a start of 0 would hide.
            Farthest = bAny ? std::max(Farthest, Side * Grid.CellY(Row)) : Side * Grid.CellY(Row);
            bAny = true;
        }
    }
    return bAny ? Side * (Grid.Cell * 0.5 + Farthest) : 0.0;
}
} // namespace

bool UVNSmithComponent::CursorPointOnBar(FVector& OutPoint) const
{
    const AVNWorkpiece* Bar = Workpiece.Get();
    if (!Bar || !Bar->Grid.IsUsable())
    {
        return false;
    }
    const FVNBarGrid& Grid = Bar->Grid;
    FVNBarPose Flat = LocalPose;
    Flat.bOnEdge = false;
    const FVNBlowSpot Spot = BlowAt(*Bar, Cursor, Flat, EVNBlow::Flat, 0.0f, 1.0f);
    const int32 Column = CellIndex(Spot.Along, Grid.Cell, Grid.Along);
    if (WorkingAt == EVNStation::Anvil && LocalPose.bOnEdge && Tool == EVNSmithTool::Hammer)
    {
        const double Side = LocalPose.bOtherEdge ? -1.0 : 1.0;
        const float MinThickness = GetDefault<UVNForgingSettings>()->MinThickness;
        OutPoint = Bar->BarPointToWorld(Spot.Along, EdgeAcross(Grid, Column, Side, MinThickness), 0.0);
        return true;
    }
    const int32 Row = CellIndex(Spot.Across, Grid.Cell, Grid.Across);
    // Half the thickness, turned from metres to centimetres: 0.02 gives 1.0.
    OutPoint = Bar->BarPointToWorld(Spot.Along, Spot.Across, Grid.ThicknessAt(Column, Row) * 50.0);
    return true;
}
