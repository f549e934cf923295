// Making grids: sizing one for a pattern, the stock bar a new piece starts from, and
// the pattern's own outline laid as metal (for blanks and checks).
#include "Core/Log.h"
#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Settings/VNForgeRecords.h"

#include <cmath>

namespace
{
// The thickest value a packed row can carry, metres.
constexpr float PackedThicknessLimit = 0.065535f;

// Keeps a side between one cell and the grid's largest; a side cut down to MaxSide loses some of
// the margin asked for.
int32 SideCells(int32 Count)
{
    return FMath::Clamp(Count, 1, FVNBarGrid::MaxSide);
}
} // namespace

// Leaves empty room around the pattern for the metal to spread: 1.3 times the length and 1.8 times
// the greatest width, plus six cells each way.
FVNBarGrid SizeGridForPattern(const FVNForgePattern& Pattern, float CellSize)
{
    const float Length = FMath::Max(Pattern.Length, 0.0f);
    FVNBarGrid Grid;
    // The cell grows with the pattern so long pieces don't need more columns: once 0.0065 x Length
    // is the largest term, the grid has about 1.3 / 0.0065 + 6 = 206 columns.
    Grid.Cell = FMath::Max(FMath::Max(CellSize, 0.0005f), 0.0065f * Length);
    Grid.Along = SideCells(FMath::CeilToInt(1.3f * Length / Grid.Cell) + 6);
    Grid.Across = SideCells(FMath::Max(12, FMath::CeilToInt(1.8f * Pattern.MaxWidth() / Grid.Cell) + 6));
    Grid.Thickness.assign(static_cast<size_t>(Grid.Along) * static_cast<size_t>(Grid.Across), 0.0f);
    Grid.Sharpness.assign(static_cast<size_t>(Grid.Along), 0.0f);
    return Grid;
}

// Starts from the volume the piece needs and spreads it evenly over the stock's cells, so the
// thickness is a result and not an input. A shorter or narrower stock therefore comes out thicker.
FVNBarGrid MakeStockBar(const FVNForgePattern& Pattern, const UVNForgingSettings& Settings)
{
    FVNBarGrid Grid = SizeGridForPattern(Pattern, Settings.CellSize);
    // A StockExtra below 1 counts as 1, so the stock never holds less than the pattern's volume
    // with its grinding allowance.
    const double Volume = Pattern.VolumeWithExtra(Settings.GrindAllowance) * FMath::Max(Pattern.StockExtra, 1.0f);
    const int32 Columns = FMath::Max(
        1, FMath::Min(FMath::FloorHalfUpToInt(Pattern.StockLengthShareFor(Settings) * Pattern.Length / Grid.Cell), Grid.Along));
    const int32 Start = (Grid.Along - Columns) / 2;

    float Widest = 0.0f;
    // Looks for the greatest width at 65 evenly spaced points, both ends included.
    for (int32 K = 0; K <= 64; ++K)
    {
        Widest = FMath::Max(Widest, Pattern.WidthAt(static_cast<float>(K) / 64.0f));
    }
    const bool bFollowOutline = !Settings.bRectangleStock || Pattern.bOutlineStock;

    std::vector<uint8> IsStock(Grid.Thickness.size(), 0);
    int32 StockCells = 0;
    for (int32 C = Start; C < Start + Columns; ++C)
    {
        // The outline squeezed into the stock's length, or the plain bar's one width.
        const float Width =
            bFollowOutline ? Pattern.WidthAt((static_cast<float>(C - Start) + 0.5f) / static_cast<float>(Columns)) : Widest;
        // At least half a cell, so a column where the pattern narrows to nothing still gets metal
        // near the middle.
        const double HalfWidth = FMath::Max(static_cast<double>(Settings.StockWidthShare * Width / 2.0f), Grid.Cell / 2.0);
        for (int32 J = 0; J < Grid.Across; ++J)
        {
            if (std::fabs(Grid.CellY(J)) <= HalfWidth)
            {
                IsStock[static_cast<size_t>(C + J * Grid.Along)] = 1;
                ++StockCells;
            }
        }
    }

    const double CellArea = static_cast<double>(Grid.Cell) * Grid.Cell;
    // Uses the cells really marked, which is why they are counted before any is filled; rounding
    // to whole cells then doesn't change the volume. For example, 500 cubic centimetres over 2000
    // cells of 5 mm gives 10 mm.
    const float StockThickness = static_cast<float>(Volume / (FMath::Max(StockCells, 1) * CellArea));
    for (size_t K = 0; K < IsStock.size(); ++K)
    {
        if (IsStock[K])
        {
            Grid.Thickness[K] = StockThickness;
        }
    }
    // Only a warning: the grid keeps the full thickness.
    if (StockThickness > PackedThicknessLimit)
    {
        VN_LOG(LogVornaForge, Warning,
               "The %s stock is %.1f mm thick, more than packed rows can carry (65.5 mm): clients will see it thinner",
               Pattern.Name.c_str(), StockThickness * 1000.0f);
    }
    return Grid;
}

// Lays the pattern at its own length and width, centred along the grid. The extra is added before
// the factor: 5 mm with 1 mm extra and a factor of 0.5 gives 3 mm.
FVNBarGrid MakeOutlineBar(const FVNForgePattern& Pattern, float CellSize, float ExtraThickness, float Factor)
{
    FVNBarGrid Grid = SizeGridForPattern(Pattern, CellSize);
    const int32 Columns = FMath::Max(1, FMath::FloorHalfUpToInt(Pattern.Length / Grid.Cell));
    const int32 Start = (Grid.Along - Columns) / 2;
    // A pattern longer than the grid is cut at both ends, not squeezed: with 100 columns and 110
    // wanted, Start is -5 and column 0 takes the share 5.5 / 110 = 0.05.
    for (int32 I = FMath::Max(Start, 0); I < Start + Columns && I < Grid.Along; ++I)
    {
        const float U = (static_cast<float>(I - Start) + 0.5f) / static_cast<float>(Columns);
        const double HalfWidth = Pattern.WidthAt(U) / 2.0;
        const float Value = (Pattern.ThicknessAt(U) + ExtraThickness) * Factor;
        for (int32 J = 0; J < Grid.Across; ++J)
        {
            if (std::fabs(Grid.CellY(J)) <= HalfWidth)
            {
                Grid.Thickness[static_cast<size_t>(I + J * Grid.Along)] = Value;
            }
        }
    }
    return Grid;
}
