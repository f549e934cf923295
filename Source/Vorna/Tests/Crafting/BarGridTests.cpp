/*
 * Checks the grid that holds a bar as one thickness per cell, and the pattern it is forged
 * towards. Small hand-filled grids pin reads, sampling and the metal span to exact numbers; the
 * shipped patterns then go through sizing, stock making, scale loss and blows. Several tests share
 * one chain: make a bar, find its metal span, take the pattern's origin from that span, then
 * compare cells or positions. A span is a snapshot, so it is found again after blows have moved
 * metal. Some tests switch settings halfway, and the steps after the switch depend on the new
 * values.
 */
#include "ForgeTestSupport.h"

#include "Core/Log.h"
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// Fills in the sizes by hand instead of from a pattern, so a test knows every cell. Thickness gets
// one zero per cell and Sharpness one per column; the two vectors must match Along and Across for
// the grid to count as usable.
FVNBarGrid BlankGrid(int32 Along, int32 Across, float Cell)
{
    FVNBarGrid Grid;
    Grid.Along = Along;
    Grid.Across = Across;
    Grid.Cell = Cell;
    Grid.Thickness.assign(static_cast<size_t>(Along * Across), 0.0f);
    Grid.Sharpness.assign(static_cast<size_t>(Along), 0.0f);
    return Grid;
}

float& CellOf(FVNBarGrid& Grid, int32 I, int32 J)
{
    return Grid.Thickness[static_cast<size_t>(I + J * Grid.Along)];
}

// Gives the bar's width at one column in cells. Gaps are not noticed, as only the number of cells
// with metal counts.
int32 MetalCellsInColumn(const FVNBarGrid& Grid, int32 Column, float MinThickness)
{
    int32 Count = 0;
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        Count += Grid.HasMetal(Column, J, MinThickness) ? 1 : 0;
    }
    return Count;
}
} // namespace

// Both indices need their own range check. In this 5 by 4 grid (5, 0) has the flat index 5, which
// is the filled cell (0, 1), so a check on the flat index alone would read 3 mm there.
TEST(BarGrid, CellsOutsideTheGridReadAsNoMetal)
{
    FVNBarGrid Grid = BlankGrid(5, 4, 0.01f);
    for (float& T : Grid.Thickness)
    {
        T = 0.003f;
    }
    const int32 Outside[][2] = {{-1, 0}, {0, -1}, {5, 0}, {0, 4}, {7, 9}, {-3, -3}};
    for (const auto& Cell : Outside)
    {
        EXPECT_EQ(Grid.ThicknessAt(Cell[0], Cell[1]), 0.0f) << Cell[0] << "," << Cell[1];
    }
    // The far corner is index 4 + 3 * 5 = 19, the last of the 20 values, and must still count as
    // inside.
    EXPECT_EQ(Grid.ThicknessAt(4, 3), 0.003f);

    // With 19 values for 20 cells the sizes disagree. The whole grid then reads as empty, even
    // cell (0, 0) whose value is still there, and blows and cuts report that they did nothing.
    FVNBarGrid Broken = Grid;
    Broken.Thickness.pop_back();
    EXPECT_FALSE(Broken.IsUsable());
    EXPECT_EQ(Broken.ThicknessAt(0, 0), 0.0f);
    FVNBlowWorkspace Workspace;
    EXPECT_EQ(ApplyBlow(Workspace, Broken, FVector2D(0.0, 0.0), EVNBlow::Flat, 0.2f, FVector2D(),
                        *GetDefault<UVNForgingSettings>()),
              0);
    EXPECT_EQ(ApplyCut(Broken, FVector2D(0.0, 0.0), FVector2D(0.0, 1.0)), 0.0);
}

TEST(BarGrid, SamplingHitsCellCentresAndNeverOvershoots)
{
    // The three filled cells differ, so a sample that mixed up the axes or was half a cell off
    // would return the wrong thickness.
    FVNBarGrid Grid = BlankGrid(12, 10, 0.004f);
    CellOf(Grid, 6, 5) = 0.002f;
    CellOf(Grid, 5, 5) = 0.0015f;
    CellOf(Grid, 6, 4) = 0.0007f;
    EXPECT_FLOAT_EQ(Grid.SampleThickness(Grid.CellX(6), Grid.CellY(5)), 0.002f);
    EXPECT_FLOAT_EQ(Grid.SampleThickness(Grid.CellX(5), Grid.CellY(5)), 0.0015f);
    for (int32 K = 0; K <= 20; ++K)
    {
        // Between the 2 mm cell and its empty neighbour along the row and across it.
        const double T = K / 20.0;
        // The neighbours (7, 5) and (6, 6) are empty, so both samples run from 2 mm at T = 0 to
        // nothing at T = 1. A curve that overshoots would give negative metal near the empty cell
        // or more than 2 mm near the full one.
        const float Along = Grid.SampleThickness(Grid.CellX(6) + T * Grid.Cell, Grid.CellY(5));
        const float Across = Grid.SampleThickness(Grid.CellX(6), Grid.CellY(5) + T * Grid.Cell);
        EXPECT_GE(Along, 0.0f);
        EXPECT_LE(Along, 0.002f);
        EXPECT_GE(Across, 0.0f);
        EXPECT_LE(Across, 0.002f);
    }
    // Turning 1e30 or a NaN into an integer is undefined in C++, so such places have to be
    // answered with zero before a cell index is worked out from them.
    EXPECT_EQ(Grid.SampleThickness(1e30, 0.0), 0.0f);
    EXPECT_EQ(Grid.SampleThickness(std::nan(""), 0.0), 0.0f);
}

TEST(BarGrid, MetalSpanOfAnEmptyGridIsNone)
{
    const FVNBarGrid Grid = BlankGrid(20, 12, 0.005f);
    // First and Last are both 0 here, just as they would be for metal in column 0 alone. Only bAny
    // tells the two apart, so callers have to look at it first.
    const FVNMetalSpan Span = Grid.FindMetalSpan(0.001f);
    EXPECT_FALSE(Span.bAny);
    EXPECT_EQ(Span.First, 0);
    EXPECT_EQ(Span.Last, 0);
    EXPECT_EQ(Span.Centre, 0.0f);
}

TEST(BarGrid, MetalSpanWeighsTheCentreByThickness)
{
    FVNBarGrid Grid = BlankGrid(20, 12, 0.005f);
    CellOf(Grid, 3, 2) = 0.003f;
    CellOf(Grid, 9, 8) = 0.001f;
    CellOf(Grid, 15, 5) = 0.0005f; // under the least thickness: not part of the span
    const FVNMetalSpan Span = Grid.FindMetalSpan(0.001f);
    ASSERT_TRUE(Span.bAny);
    EXPECT_EQ(Span.First, 3);
    EXPECT_EQ(Span.Last, 9);
    // The weighted centre lies at row (2 * 3 + 8 * 1) / 4 = 3.5. An unweighted mean would give row
    // 5, and the thin cell in column 15 would have moved Last as well.
    EXPECT_NEAR(Span.Centre, (Grid.CellY(2) * 0.003 + Grid.CellY(8) * 0.001) / 0.004, 1e-7);
}

TEST(ForgePattern, WidthsFollowAMonotoneCurveThroughTheStations)
{
    // Three widths sit at shares 0, 0.5 and 1 of the length. Shares outside 0 to 1 take the end
    // station's width.
    FVNForgePattern Rising;
    Rising.Widths = {0.01f, 0.02f, 0.03f};
    EXPECT_NEAR(Rising.WidthAt(0.5f), 0.02f, 1e-7);
    EXPECT_NEAR(Rising.WidthAt(-1.0f), 0.01f, 1e-7);
    EXPECT_NEAR(Rising.WidthAt(2.0f), 0.03f, 1e-7);
    // Each half has to stay between its own two stations: up to 0.5 between 10 and 20 mm, after it
    // between 20 and 30 mm. The 1e-7 only allows for float rounding.
    for (int32 K = 0; K <= 50; ++K)
    {
        const float U = K / 50.0f;
        const float W = Rising.WidthAt(U);
        EXPECT_GE(W, U <= 0.5f ? 0.01f - 1e-7f : 0.02f - 1e-7f) << U;
        EXPECT_LE(W, U <= 0.5f ? 0.02f + 1e-7f : 0.03f + 1e-7f) << U;
    }

    FVNForgePattern Peaked;
    Peaked.Widths = {0.01f, 0.03f, 0.01f};
    EXPECT_NEAR(Peaked.WidthAt(0.5f), 0.03f, 1e-7);
    EXPECT_NEAR(Peaked.MaxWidth(), 0.03f, 1e-7);
    // The samples close to 0.5 on both sides catch a curve that swings above the 30 mm station.
    // MaxWidth would then no longer be the widest place.
    for (const float U : {0.3f, 0.45f, 0.49f, 0.51f, 0.55f, 0.7f})
    {
        EXPECT_LT(Peaked.WidthAt(U), 0.03f) << U;
    }

    // Two stations are joined by a straight line: 0.02 + 0.25 * 0.02 = 0.025. An ease-in, ease-out
    // curve would give about 0.0231 there.
    FVNForgePattern Two;
    Two.Widths = {0.02f, 0.04f};
    EXPECT_NEAR(Two.WidthAt(0.25f), 0.025f, 1e-7);
    EXPECT_EQ(FVNForgePattern().WidthAt(0.5f), 0.0f);
}

// One width and one thickness make a plain slab, so the volumes can be worked out by hand:
// 0.000032 finished, and 0.00004 with 1 mm more thickness.
TEST(ForgePattern, ThicknessAlongAndAcrossAndTheVolumes)
{
    FVNForgePattern Pattern;
    Pattern.Length = 0.4f;
    Pattern.Widths = {0.02f};
    Pattern.Thickness = 0.004f;
    EXPECT_EQ(Pattern.ThicknessAt(0.7f), 0.004f);
    EXPECT_NEAR(Pattern.FinishedVolume(), 0.4 * 0.02 * 0.004, 0.4 * 0.02 * 0.004 * 1e-6);
    EXPECT_NEAR(Pattern.VolumeWithExtra(0.001f), 0.4 * 0.02 * 0.005, 0.4 * 0.02 * 0.005 * 1e-6);

    // Once the list is filled it replaces the single Thickness. A quarter of the way along, 0.006
    // - 0.25 * 0.004 = 0.005, and the thin limit is 98 % of that, 0.0049.
    Pattern.Thicknesses = {0.006f, 0.002f};
    EXPECT_NEAR(Pattern.ThicknessAt(0.25f), 0.005f, 1e-7);
    EXPECT_NEAR(Pattern.ThinLimitAt(0.25f), 0.98f * 0.005f, 1e-7);
    Pattern.EdgeThickness = 0.001f;
    Pattern.EdgeFrom = 0.5f;
    EXPECT_NEAR(Pattern.ThicknessAcross(0.25f, 1.0f), 0.005f, 1e-7); // before the edge starts
    // At share 0.75 the middle is 3 mm and the edge 1 mm, so halfway across 2 mm is left. Before
    // EdgeFrom the full thickness reaches right to the side.
    EXPECT_NEAR(Pattern.ThicknessAcross(0.75f, 0.5f), 0.003f - 0.5f * 0.002f, 1e-7);
    // The taper towards the edge lowers the finished volume but not the volume with extra, so the
    // two differ even when the extra is zero.
    EXPECT_LT(Pattern.FinishedVolume(), Pattern.VolumeWithExtra(0.0f));
}

TEST(BarGrid, SizingFollowsTheLongestAndWidest)
{
    FShippedForging Shipped;
    const UVNForgingSettings& S = Shipped.Settings();
    const FVNBarGrid Gladius = SizeGridForPattern(Shipped.Pattern("Gladius"), S.CellSize);
    // The long pattern gets a coarser cell than the knife. 206 cells of 5.395 mm span about 1.11 m
    // and 27 span about 0.146 m; the knife's 91 by 20 cells of 4 mm span 0.364 by 0.08 m.
    EXPECT_NEAR(Gladius.Cell, 0.0065f * 0.83f, 1e-7);
    EXPECT_EQ(Gladius.Along, 206);
    EXPECT_EQ(Gladius.Across, 27);
    const FVNBarGrid Knife = SizeGridForPattern(Shipped.Pattern("Knife"), S.CellSize);
    EXPECT_EQ(Knife.Cell, 0.004f);
    EXPECT_EQ(Knife.Along, 91);
    EXPECT_EQ(Knife.Across, 20);

    FVNForgePattern Odd;
    Odd.Length = 0.1f;
    // At 4 mm a cell this width would need 250000 rows. The count is cut to MaxSide, and the
    // vectors have to be sized from the cut number or the grid would not be usable.
    Odd.Widths = {1000.0f};
    const FVNBarGrid Capped = SizeGridForPattern(Odd, 0.004f);
    EXPECT_EQ(Capped.Across, FVNBarGrid::MaxSide);
    EXPECT_TRUE(Capped.IsUsable());
}

TEST(BarGrid, EveryShippedStockIsAValidBarThatFitsOneBunch)
{
    FShippedForging Shipped;
    const UVNForgingSettings& S = Shipped.Settings();
    for (const FVNForgePattern& Pattern : S.Patterns)
    {
        FVNBarGrid Stock = MakeStockBar(Pattern, S);
        ASSERT_TRUE(Stock.IsUsable()) << Pattern.Name;
        EXPECT_LE(Stock.Along, 2048);
        EXPECT_LE(Stock.Across, 2048);
        EXPECT_EQ(Stock.Sharpness.size(), static_cast<size_t>(Stock.Along));
        EXPECT_FALSE(Stock.IsScrap(Pattern)) << Pattern.Name;
        EXPECT_GT(Stock.MetalVolume(), Pattern.FinishedVolume()) << Pattern.Name;
        // A StockExtra below 1 counts as 1, so the stock never starts with less than the finished
        // volume plus the grinding allowance. Laying the metal out in whole cells may shift the
        // volume by 0.1 %.
        const double Expected = Pattern.VolumeWithExtra(S.GrindAllowance) * std::max(Pattern.StockExtra, 1.0f);
        EXPECT_NEAR(Stock.MetalVolume(), Expected, Expected * 0.001) << Pattern.Name;

        const FVNMetalSpan Span = Stock.FindMetalSpan(S.MinThickness);
        // Last is part of the span, so columns 3 to 9 make 7 cells. The end columns can each be
        // off by part of a cell, hence the tolerance of one and a half.
        const double SpanLength = (Span.Last - Span.First + 1) * static_cast<double>(Stock.Cell);
        EXPECT_NEAR(SpanLength, Pattern.StockLengthShareFor(S) * Pattern.Length, 1.5 * Stock.Cell) << Pattern.Name;

        ASSERT_TRUE(Stock.PackRows());
        // Adds up only the packed bytes of the rows, after PackRows has filled them; whatever is
        // sent around them is not in the sum.
        size_t Bytes = 0;
        for (const FVNBarRow& Row : Stock.Rows)
        {
            Bytes += Row.Packed.size();
        }
        EXPECT_LT(Bytes, 30000u) << Pattern.Name;
    }
}

TEST(BarGrid, StockLengthComesFromThePatternOrElseTheSettings)
{
    FShippedForging Shipped;
    UVNForgingSettings& S = Shipped.Settings();
    // A copy, so the shares set below do not change the shipped pattern. A share of zero or less
    // means that the settings decide.
    FVNForgePattern Gladius = Shipped.Pattern("Gladius");
    ASSERT_LE(Gladius.StockLengthShare, 0.0f);
    EXPECT_NEAR(Gladius.StockLengthShareFor(S), S.StockLengthShare, 1e-4);

    Gladius.StockLengthShare = 0.9f;
    const FVNBarGrid Stock = MakeStockBar(Gladius, S);
    const FVNMetalSpan Span = Stock.FindMetalSpan(S.MinThickness);
    EXPECT_NEAR((Span.Last - Span.First + 1) * Stock.Cell, 0.9 * Gladius.Length, 1.5 * Stock.Cell);

    // The pattern's own share is held between 0.2 and 1: 0.05 is raised to 0.2, and 3 is lowered
    // to 1.
    Gladius.StockLengthShare = 0.05f;
    EXPECT_EQ(Gladius.StockLengthShareFor(S), 0.2f);
    Gladius.StockLengthShare = 3.0f;
    EXPECT_EQ(Gladius.StockLengthShareFor(S), 1.0f);
}

TEST(BarGrid, RectangleStockIsEvenAndOutlineStockFollowsTheSqueezedOutline)
{
    FShippedForging Shipped;
    UVNForgingSettings& S = Shipped.Settings();
    const FVNForgePattern& Gladius = Shipped.Pattern("Gladius");
    ASSERT_TRUE(S.bRectangleStock);
    ASSERT_FALSE(Gladius.bOutlineStock);

    const FVNBarGrid Bar = MakeStockBar(Gladius, S);
    const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
    // Sets keep each distinct value once, so a size of 1 proves that every column is equally wide
    // and every filled cell equally thick.
    std::set<int32> Counts;
    std::set<float> Thicknesses;
    for (int32 I = Span.First; I <= Span.Last; ++I)
    {
        Counts.insert(MetalCellsInColumn(Bar, I, S.MinThickness));
        for (int32 J = 0; J < Bar.Across; ++J)
        {
            // Compares with zero and not with MinThickness, so that a thin rim around the
            // rectangle would also show up as a second thickness.
            if (Bar.ThicknessAt(I, J) > 0.0f)
            {
                Thicknesses.insert(Bar.ThicknessAt(I, J));
            }
        }
    }
    ASSERT_EQ(Counts.size(), 1u);
    EXPECT_NEAR(*Counts.begin(), S.StockWidthShare * Gladius.MaxWidth() / Bar.Cell, 2.0);
    ASSERT_EQ(Thicknesses.size(), 1u);
    EXPECT_GT(*Thicknesses.begin(), 1.2f * Gladius.ShapingThicknessAt(0.5f, S));
    EXPECT_GT(*Thicknesses.begin(), 1.2f * Gladius.ShapingThicknessAt(0.0f, S));

    S.bRectangleStock = false;
    const FVNBarGrid Shaped = MakeStockBar(Gladius, S);
    const FVNMetalSpan ShapedSpan = Shaped.FindMetalSpan(S.MinThickness);
    std::set<int32> ShapedCounts;
    for (int32 I = ShapedSpan.First; I <= ShapedSpan.Last; ++I)
    {
        ShapedCounts.insert(MetalCellsInColumn(Shaped, I, S.MinThickness));
    }
    EXPECT_GT(ShapedCounts.size(), 1u);
    // The shape of the stock only spreads the metal differently. Both bars must hold the same
    // volume, or one setting would give the smith more metal than the other.
    EXPECT_NEAR(Shaped.MetalVolume(), Bar.MetalVolume(), Bar.MetalVolume() * 1e-4);
}

TEST(BarGrid, ScaleLossAndScrap)
{
    FShippedForging Shipped;
    const UVNForgingSettings& S = Shipped.Settings();
    FVNForgePattern Gladius = Shipped.Pattern("Gladius");
    FVNBarGrid Bar = MakeStockBar(Gladius, S);
    const double Before = Bar.MetalVolume();
    Bar.LoseScale(0.1f);
    EXPECT_NEAR(Bar.MetalVolume(), 0.9 * Before, Before * 1e-4);

    // Scrap is strictly less metal than the share of the finished piece's.
    Gladius.MinMetal = static_cast<float>(Bar.MetalVolume() / Gladius.FinishedVolume());
    // MinMetal is first set to the bar's exact ratio and then lowered by 0.1 %, so rounding to
    // float cannot tip the bar into scrap. Losing half the metal then brings it well below.
    Gladius.MinMetal *= 0.999f;
    EXPECT_FALSE(Bar.IsScrap(Gladius));
    Bar.LoseScale(0.5f);
    EXPECT_TRUE(Bar.IsScrap(Gladius));
    // With a least share of zero even a bar without metal is not scrap, as zero is not less than
    // zero.
    Gladius.MinMetal = 0.0f;
    Bar.LoseScale(1.0f);
    EXPECT_FALSE(Bar.IsScrap(Gladius));
}

TEST(BarGrid, CentredPatternStaysInTheMiddleWhileTheOtherFollowsTheMetal)
{
    FShippedForging Shipped;
    UVNForgingSettings& S = Shipped.Settings();
    const FVNForgePattern& Gladius = Shipped.Pattern("Gladius");
    ASSERT_TRUE(S.bCentredPattern);
    FVNBarGrid Bar = MakeStockBar(Gladius, S);
    const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
    const FVector2D Origin = Bar.PatternOrigin(Span, Gladius, S);
    EXPECT_NEAR(Origin.X, -Gladius.Length / 2.0, Bar.Cell);
    EXPECT_EQ(Origin.Y, 0.0);
    const double SpanMiddle = (Bar.CellX(Span.First) + Bar.CellX(Span.Last)) / 2.0;
    EXPECT_NEAR(SpanMiddle, Origin.X + Gladius.Length / 2.0, Bar.Cell);

    const float Share = 0.3f * Shipped.Metal("Iron").BlowShareAt(Shipped.Metal("Iron").IdealHeat, S);
    FVNBlowWorkspace Workspace;
    // The blows lengthen the bar at both ends. Each must report moved cells, or the comparison of
    // the spans below would say nothing about the origin.
    for (int32 K = 0; K < 6; ++K)
    {
        ASSERT_GT(ApplyBlow(Workspace, Bar, FVector2D(0.0, 0.0), EVNBlow::Flat, Share, FVector2D(), S), 0);
    }
    const FVNMetalSpan Grown = Bar.FindMetalSpan(S.MinThickness);
    EXPECT_LT(Grown.First, Span.First);
    EXPECT_GT(Grown.Last, Span.Last);
    EXPECT_EQ(Bar.PatternOrigin(Grown, Gladius, S), Origin);

    S.bCentredPattern = false;
    const FVector2D Following = Bar.PatternOrigin(Grown, Gladius, S);
    // This is the outer side of the first metal column, half a cell before its centre. With 206
    // columns of 5.395 mm and metal from column 40 on, it is (40 - 103) * 0.005395, about -0.34.
    EXPECT_DOUBLE_EQ(Following.X, (Grown.First + 0.5 - Bar.Along / 2.0) * Bar.Cell - Bar.Cell / 2.0);
    EXPECT_FLOAT_EQ(static_cast<float>(Following.Y), Grown.Centre);

    S.bCentredPattern = true;
    // Blows close to the end must still push metal outwards past the first column, with the
    // pattern centred again.
    const double FourthColumn = Bar.CellX(Grown.First + 3);
    for (int32 K = 0; K < 6; ++K)
    {
        ASSERT_GT(ApplyBlow(Workspace, Bar, FVector2D(FourthColumn, 0.0), EVNBlow::Flat, Share, FVector2D(), S), 0);
    }
    EXPECT_LT(Bar.FindMetalSpan(S.MinThickness).First, Grown.First);
}

TEST(BarGrid, OutlineTestsAgreeOnWhereThePatternLies)
{
    FShippedForging Shipped;
    const UVNForgingSettings& S = Shipped.Settings();
    const FVNForgePattern& Gladius = Shipped.Pattern("Gladius");
    const FVNBarGrid Bar = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f);
    const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
    const FVector2D Origin = Bar.PatternOrigin(Span, Gladius, S);
    int32 Disagreements = 0;
    for (int32 I = 0; I < Bar.Along; ++I)
    {
        for (int32 J = 0; J < Bar.Across; ++J)
        {
            float Target = 0.0f;
            const bool bTarget = Bar.TargetAtCell(Span, Gladius, I, J, S, Target);
            const bool bInside = Bar.InsideOutline(Span, Gladius, I, J, 0.0f, S);
            const double Distance = OutlineDistance(Gladius, Origin.X, Origin.Y, FVector2D(Bar.CellX(I), Bar.CellY(J)));
            // The two tests reach their answer by different ways, one per cell and one by
            // distance, where zero or less means inside. Differences are counted instead of
            // failing at once, because rounding may decide a cell on the line.
            Disagreements += (bTarget != (Distance <= 0.0)) ? 1 : 0;
            if (bTarget)
            {
                EXPECT_TRUE(bInside);
                EXPECT_FLOAT_EQ(Target, Gladius.ThicknessAt(Bar.PatternShareAt(Span, Gladius, I, S)));
            }
            if (Distance < -Bar.Cell)
            {
                EXPECT_GT(Bar.ThicknessAt(I, J), 0.0f) << "the outline bar covers the outline";
            }
        }
    }
    EXPECT_LE(Disagreements, 4) << "cells on the outline itself may fall either way";

    // Without a length there is no share to divide out. The share is then 0, no cell is a target,
    // and the distance is a fixed 1, which reads as outside.
    FVNForgePattern NoLength = Gladius;
    NoLength.Length = 0.0f;
    float Target = 0.0f;
    EXPECT_FALSE(Bar.TargetAtCell(Span, NoLength, Bar.Along / 2, Bar.Across / 2, S, Target));
    EXPECT_FALSE(Bar.InsideOutline(Span, NoLength, Bar.Along / 2, Bar.Across / 2, 0.01f, S));
    EXPECT_EQ(Bar.PatternShareAt(Span, NoLength, 10, S), 0.0f);
    EXPECT_EQ(OutlineDistance(NoLength, 0.0, 0.0, FVector2D(0.0, 0.0)), 1.0);
}

TEST(BarGrid, AStockTooThickForPackedRowsIsReported)
{
    FShippedForging Shipped;
    UVNForgingSettings& S = Shipped.Settings();
    FVNForgePattern Slab = Shipped.Pattern("Gladius");
    Slab.Thickness = 0.05f;
    Slab.StockExtra = 2.0f;
    FLogCapture Capture;
    // Only the log matters here, so the returned bar is dropped. The ordinary stock made
    // afterwards must log nothing at all, which shows that the warning depends on the thickness.
    MakeStockBar(Slab, S);
    EXPECT_TRUE(Capture.ContainsFragment("LogVornaForge", "more than packed rows can carry"));
    Capture.Clear();
    MakeStockBar(Shipped.Pattern("Gladius"), S);
    EXPECT_TRUE(Capture.Lines().empty());
}
