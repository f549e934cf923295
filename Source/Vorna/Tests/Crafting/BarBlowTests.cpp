/*
 * Strikes and cuts bars held as grids of thickness cells, and checks what happens to the metal:
 * its volume, spread, strain and cracks, and whether it goes too thin. Bars start either as raw
 * stock or as the outline of a finished piece, and each blow changes the grid in place. A check
 * beforehand tries the blow on a copy, and the workspace passed to both lets the real blow reuse
 * that work when nothing has changed. Lengths and places are in metres, with x along the bar and y
 * across it.
 */
#include "ForgeTestSupport.h"

#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// Counts the rows of one column that hold metal, which serves as the bar's width there, in cells.
int32 MetalCellsInColumn(const FVNBarGrid& Grid, int32 Column, float MinThickness)
{
    int32 Count = 0;
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        Count += Grid.HasMetal(Column, J, MinThickness) ? 1 : 0;
    }
    return Count;
}

int32 MetalCells(const FVNBarGrid& Grid, float MinThickness)
{
    int32 Count = 0;
    for (int32 I = 0; I < Grid.Along; ++I)
    {
        Count += MetalCellsInColumn(Grid, I, MinThickness);
    }
    return Count;
}

// Length from the first to the last column with metal. Both ends count, hence the + 1: columns 10
// to 12 are three cells long. A bar without metal has length 0.
double SpanLength(const FVNBarGrid& Grid, float MinThickness)
{
    const FVNMetalSpan Span = Grid.FindMetalSpan(MinThickness);
    return Span.bAny ? (Span.Last - Span.First + 1) * static_cast<double>(Grid.Cell) : 0.0;
}

// The members depend on each other in the order they are declared: the references point into
// Shipped, and FullShare is worked out from Iron and S. S can be written to, and FullShare does
// not follow if a test changes it.
class BarBlows : public ::testing::Test
{
protected:
    FShippedForging Shipped;
    UVNForgingSettings& S = Shipped.Settings();
    const FVNForgePattern& Gladius = Shipped.Pattern("Gladius");
    const FVNForgeMaterial& Iron = Shipped.Metal("Iron");
    const float FullShare = Iron.BlowShareAt(Iron.IdealHeat, S);
    FVNBlowWorkspace Workspace;
};
} // namespace

TEST_F(BarBlows, ShareRisesWithHeatFromATenthToFull)
{
    // The share is a tenth of full up to and including the work heat, then jumps to 0.35 and
    // climbs in a straight line to 1 at the ideal heat, where it stays. Halfway up that is 0.35 +
    // 0.5 * 0.65 = 0.675.
    const float Full = S.BlowStrength * Iron.Workability;
    EXPECT_FLOAT_EQ(Iron.BlowShareAt(Iron.IdealHeat, S), Full);
    EXPECT_FLOAT_EQ(Iron.BlowShareAt(Iron.IdealHeat + 300.0f, S), Full);
    EXPECT_FLOAT_EQ(Iron.BlowShareAt(Iron.WorkHeat - 50.0f, S), 0.1f * Full);
    EXPECT_FLOAT_EQ(Iron.BlowShareAt(Iron.WorkHeat, S), 0.1f * Full);
    // Just above the work heat, to land on the upper side of the jump; the tolerance covers the
    // small climb over that hundredth of a degree.
    EXPECT_NEAR(Iron.BlowShareAt(Iron.WorkHeat + 0.01f, S), 0.35f * Full, 1e-4 * Full);
    EXPECT_NEAR(Iron.BlowShareAt((Iron.WorkHeat + Iron.IdealHeat) / 2.0f, S), 0.675f * Full, 1e-4 * Full);
}

// A blow moves metal and must not create or lose any. Each case builds its own bar and strikes it
// several times, so that a small loss per blow would add up, and each blow must report that it
// struck something, or an untouched bar would pass.
TEST_F(BarBlows, EveryBlowTypeKeepsTheVolume)
{
    struct FCase
    {
        const char* What;
        std::function<FVNBarGrid()> Make;
        std::function<void(FVNBarGrid&, int32)> Strike;
        int32 Blows;
    };
    // Blow K lands at place K % 5, so twenty blows go over this 4 cm stretch four times.
    const double PeenXs[] = {-0.02, -0.01, 0.0, 0.01, 0.02};
    const FCase Cases[] = {
        {"face", [&] { return MakeStockBar(Gladius, S); },
         [&](FVNBarGrid& G, int32) { EXPECT_GT(ApplyBlow(Workspace, G, FVector2D(0.0, 0.0), EVNBlow::Flat, FullShare, FVector2D(), S), 0); },
         6},
        {"peen across", [&] { return MakeStockBar(Gladius, S); },
         [&](FVNBarGrid& G, int32 K) {
             EXPECT_GT(ApplyBlow(Workspace, G, FVector2D(PeenXs[K % 5], 0.0), EVNBlow::Peen, FullShare, FVector2D(0.0, 1.0), S), 0);
         },
         20},
        {"peen along", [&] { return MakeStockBar(Gladius, S); },
         [&](FVNBarGrid& G, int32 K) {
             EXPECT_GT(ApplyBlow(Workspace, G, FVector2D(PeenXs[K % 5], 0.0), EVNBlow::Peen, FullShare, FVector2D(1.0, 0.0), S), 0);
         },
         20},
        {"edge", [&] { return MakeOutlineBar(Gladius, S.CellSize, S.GrindAllowance, 1.0f); },
         [&](FVNBarGrid& G, int32) { EXPECT_GT(ApplyBlow(Workspace, G, FVector2D(0.0, -1.0), EVNBlow::Edge, FullShare, FVector2D(), S), 0); },
         15},
    };
    for (const FCase& Case : Cases)
    {
        FVNBarGrid Bar = Case.Make();
        const double Before = Bar.MetalVolume();
        for (int32 K = 0; K < Case.Blows; ++K)
        {
            Case.Strike(Bar, K);
        }
        // The tolerance is one part in ten thousand of the starting volume, for the rounding of
        // many float cells.
        EXPECT_NEAR(Bar.MetalVolume(), Before, Before * 1e-4) << Case.What;
    }
}

TEST_F(BarBlows, FaceBlowsThinWhereTheyLandAndSpreadTheMetal)
{
    FVNBarGrid Bar = MakeStockBar(Gladius, S);
    const int32 MiddleColumn = Bar.ColumnOf(0.0);
    const int32 MiddleRow = Bar.Across / 2;
    const float Middle = Bar.ThicknessAt(MiddleColumn, MiddleRow);
    // Counted before striking. As the volume is kept, metal that gets thinner under the hammer has
    // to turn up in cells that were empty or too thin to count.
    const int32 Cells = MetalCells(Bar, S.MinThickness);
    for (int32 K = 0; K < 6; ++K)
    {
        ASSERT_GT(ApplyBlow(Workspace, Bar, FVector2D(0.0, 0.0), EVNBlow::Flat, FullShare, FVector2D(), S), 0);
    }
    EXPECT_LT(Bar.ThicknessAt(MiddleColumn, MiddleRow), Middle);
    EXPECT_GT(MetalCells(Bar, S.MinThickness), Cells);
}

TEST_F(BarBlows, APeenAcrossDrawsOutAndOneAlongSpreadsWider)
{
    const double Xs[] = {-0.02, -0.01, 0.0, 0.01, 0.02};
    FVNBarGrid Across = MakeStockBar(Gladius, S);
    // Both bars start the same and take the same blows at the same places, so the direction of the
    // peen is the sole difference. A line across the bar (0, 1) pushes metal lengthwise, and a
    // line along it (1, 0) pushes metal sideways.
    FVNBarGrid Along = Across;
    for (int32 K = 0; K < 20; ++K)
    {
        ApplyBlow(Workspace, Across, FVector2D(Xs[K % 5], 0.0), EVNBlow::Peen, FullShare, FVector2D(0.0, 1.0), S);
        ApplyBlow(Workspace, Along, FVector2D(Xs[K % 5], 0.0), EVNBlow::Peen, FullShare, FVector2D(1.0, 0.0), S);
    }
    EXPECT_GT(SpanLength(Across, S.MinThickness), SpanLength(Along, S.MinThickness));
    const int32 Middle = Along.ColumnOf(0.0);
    EXPECT_GT(MetalCellsInColumn(Along, Middle, S.MinThickness), MetalCellsInColumn(Across, Middle, S.MinThickness));
}

TEST_F(BarBlows, EdgeBlowsNarrowTheBarOnlyNearWhereTheyLand)
{
    FVNBarGrid Bar = MakeOutlineBar(Gladius, S.CellSize, S.GrindAllowance, 1.0f);
    const int32 Middle = Bar.ColumnOf(0.0);
    // 6 cm from the blow, outside its reach. The bar must be equally wide in both columns to begin
    // with, or the comparison after the blows would say nothing about where it narrowed.
    const int32 Further = Bar.ColumnOf(0.06);
    const int32 MiddleCells = MetalCellsInColumn(Bar, Middle, S.MinThickness);
    ASSERT_EQ(MetalCellsInColumn(Bar, Further, S.MinThickness), MiddleCells) << "as wide there as at the middle";
    std::vector<float> FurtherBefore;
    for (int32 J = 0; J < Bar.Across; ++J)
    {
        FurtherBefore.push_back(Bar.ThicknessAt(Further, J));
    }
    for (int32 K = 0; K < 15; ++K)
    {
        // The y of -1 lies far outside the bar: an edge blow comes in from that side and meets the
        // metal at its rim, unlike a face blow, which misses when its place is off the bar.
        ASSERT_GT(ApplyBlow(Workspace, Bar, FVector2D(0.0, -1.0), EVNBlow::Edge, FullShare, FVector2D(), S), 0);
    }
    EXPECT_LT(MetalCellsInColumn(Bar, Middle, S.MinThickness), MiddleCells);
    EXPECT_EQ(MetalCellsInColumn(Bar, Further, S.MinThickness), MiddleCells);
    // Only the side the blow strikes narrows: the metal at positive y stays where it was.
    EXPECT_TRUE(Bar.HasMetal(Middle, Bar.Across - 1 - 3, S.MinThickness) ==
                (MakeOutlineBar(Gladius, S.CellSize, S.GrindAllowance, 1.0f).HasMetal(Middle, Bar.Across - 1 - 3, S.MinThickness)));
}

TEST_F(BarBlows, ColdBlowsStrainAndCrack)
{
    // A cell cracks when its strain reaches 1. Four blows on the same place need at least 0.25
    // each to get there, so a lower setting would make the crack check below meaningless.
    ASSERT_GE(S.ColdStrain, 0.25f);
    FVNBarGrid Bar = MakeStockBar(Gladius, S);
    std::vector<float> Strain(Bar.Thickness.size(), 0.0f);
    int32 Cracks = 0;
    for (int32 K = 0; K < 4; ++K)
    {
        // A tenth of the full share is what iron takes at or below its work heat, so this is a
        // cold blow.
        ASSERT_GT(ApplyBlow(Workspace, Bar, FVector2D(0.0, 0.0), EVNBlow::Flat, 0.1f * FullShare, FVector2D(), S, &Strain, S.ColdStrain,
                            &Cracks),
                  0);
    }
    EXPECT_GE(Cracks, 1);
    float Highest = 0.0f;
    for (const float Value : Strain)
    {
        Highest = std::max(Highest, Value);
    }
    EXPECT_LT(Highest, 1.0f) << "a cracked cell starts again from no strain";

    // A strain array of the wrong size, or no strain per blow, strains nothing.
    std::vector<float> Short(10, 0.9f);
    int32 None = 0;
    // The short array starts at 0.9 and the blow would add 1.0, so a single cell strained by
    // mistake would crack or change and be noticed. The second call has an array of the right size
    // but adds no strain.
    ApplyBlow(Workspace, Bar, FVector2D(0.0, 0.0), EVNBlow::Flat, FullShare, FVector2D(), S, &Short, 1.0f, &None);
    ApplyBlow(Workspace, Bar, FVector2D(0.0, 0.0), EVNBlow::Flat, FullShare, FVector2D(), S, &Strain, 0.0f, &None);
    EXPECT_EQ(None, 0);
    EXPECT_EQ(Short, std::vector<float>(10, 0.9f));
}

TEST_F(BarBlows, MissesAndUnstrikableBlowsLeaveTheGridAsItWas)
{
    FVNBarGrid Bar = MakeStockBar(Gladius, S);
    const std::vector<float> Before = Bar.Thickness;
    // Every cell is at 0.5 and each blow offers 1.0 more, so a blow that touched the strain at all
    // would crack a cell or change its value.
    std::vector<float> Strain(Bar.Thickness.size(), 0.5f);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* What;
        FVector2D At;
        EVNBlow Type;
        float Share;
        FVector2D Direction;
    } Cases[] = {
        {"face off the bar", FVector2D(0.0, 0.5), EVNBlow::Flat, FullShare, FVector2D()},
        {"peen beyond the end", FVector2D(0.6, 0.0), EVNBlow::Peen, FullShare, FVector2D(0.0, 1.0)},
        {"a cut is no hammer blow", FVector2D(0.0, 0.0), EVNBlow::Cut, FullShare, FVector2D()},
        {"no share", FVector2D(0.0, 0.0), EVNBlow::Flat, 0.0f, FVector2D()},
        {"place not a number", FVector2D(NaN, 0.0), EVNBlow::Flat, FullShare, FVector2D()},
        {"share not a number", FVector2D(0.0, 0.0), EVNBlow::Flat, static_cast<float>(NaN), FVector2D()},
        {"direction not a number", FVector2D(0.0, 0.0), EVNBlow::Peen, FullShare, FVector2D(NaN, 1.0)},
    };
    // All cases share one bar and one strain array. They can, because each must leave both exactly
    // as they were.
    for (const auto& Case : Cases)
    {
        int32 Cracks = 0;
        EXPECT_EQ(ApplyBlow(Workspace, Bar, Case.At, Case.Type, Case.Share, Case.Direction, S, &Strain, 1.0f, &Cracks), 0) << Case.What;
        EXPECT_EQ(Bar.Thickness, Before) << Case.What;
        EXPECT_EQ(Cracks, 0) << Case.What;
    }
    EXPECT_EQ(Strain, std::vector<float>(Bar.Thickness.size(), 0.5f));
    // The last argument is the brush, which scales the hammer's reach. An infinite one is refused
    // like the other values that are not finite.
    EXPECT_EQ(ApplyBlow(Workspace, Bar, FVector2D(0.0, 0.0), EVNBlow::Flat, FullShare, FVector2D(), S, nullptr, 0.0f, nullptr,
                        std::numeric_limits<float>::infinity()),
              0);
}

TEST_F(BarBlows, ACutDropsTheSmallerPart)
{
    FVNBarGrid Bar = MakeStockBar(Gladius, S);
    const double Before = Bar.MetalVolume();
    const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
    const double OldLength = SpanLength(Bar, S.MinThickness);
    const double Middle = (Bar.CellX(Span.First) + Bar.CellX(Span.Last)) / 2.0;
    // The cut crosses the bar a quarter of its length to the negative side of the middle. A
    // quarter drops off and three quarters stay, which is why less than half the volume may go and
    // the length must fall below 0.85 of the old one.
    const double Removed = ApplyCut(Bar, FVector2D(Middle - OldLength / 4.0, 0.0), FVector2D(0.0, 1.0));
    EXPECT_GT(Removed, 0.0);
    EXPECT_LT(Removed, Before / 2.0);
    EXPECT_NEAR(Bar.MetalVolume() + Removed, Before, Before * 1e-4);
    EXPECT_LT(SpanLength(Bar, S.MinThickness), 0.85 * OldLength);
    EXPECT_LT(Bar.FindMetalSpan(S.MinThickness).First, Bar.ColumnOf(Middle)) << "the handle end went, not the tip";

    const std::vector<float> Cut = Bar.Thickness;
    // The first cut lies beyond the end of the bar and the second runs alongside it. Neither has
    // metal on both sides, so nothing is removed and the result is exactly 0.
    EXPECT_EQ(ApplyCut(Bar, FVector2D(0.5, 0.0), FVector2D(0.0, 1.0)), 0.0);
    EXPECT_EQ(ApplyCut(Bar, FVector2D(0.0, 0.3), FVector2D(1.0, 0.0)), 0.0);
    EXPECT_EQ(Bar.Thickness, Cut);
}

TEST_F(BarBlows, ThinCellsCountOnlyUnderTheFinishedThicknessInsideTheOutline)
{
    const FVNBarGrid Finished = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f);
    EXPECT_EQ(CountThinCells(Finished, Gladius, S), 0);
    // With no grinding allowance, a scale of 1.0 is exactly the finished thickness and counts as
    // thick enough. At 0.8 the metal is a fifth too thin.
    const FVNBarGrid Thin = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 0.8f);
    const int32 WholeBar = CountThinCells(Thin, Gladius, S);
    EXPECT_GT(WholeBar, 100);
    const FVector2D Middle(0.0, 0.0);
    // Given a centre and a radius, the count covers just the cells within 5 cm of that place;
    // without them it covers the whole bar.
    const int32 Near = CountThinCells(Thin, Gladius, S, &Middle, 0.05);
    EXPECT_GT(Near, 0);
    EXPECT_LT(Near, WholeBar);
}

TEST_F(BarBlows, ABlowIsTooThinOnlyWhereItAddsThinCells)
{
    const FVNBarGrid Finished = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f);
    const FVNMetalSpan Span = Finished.FindMetalSpan(S.MinThickness);
    // Half the pattern's length in from where the metal begins, so the blow lands well inside the
    // piece and not near an end.
    const FVector2D HalfwayIn(Finished.CellX(Span.First) + Gladius.Length / 2.0, 0.0);
    // The finished bar has no thickness to spare, so flattening it anywhere inside the outline
    // adds thin cells, while the stock can take the same blow. The cut and the miss below move no
    // metal, so they add none either.
    EXPECT_TRUE(BlowWouldThin(Workspace, Finished, Gladius, S, HalfwayIn, EVNBlow::Flat, FullShare, FVector2D(), 1.0f));
    const FVNBarGrid Stock = MakeStockBar(Gladius, S);
    EXPECT_FALSE(BlowWouldThin(Workspace, Stock, Gladius, S, FVector2D(0.0, 0.0), EVNBlow::Flat, FullShare, FVector2D(), 1.0f));
    EXPECT_FALSE(BlowWouldThin(Workspace, Finished, Gladius, S, HalfwayIn, EVNBlow::Cut, FullShare, FVector2D(), 1.0f));
    EXPECT_FALSE(BlowWouldThin(Workspace, Finished, Gladius, S, FVector2D(0.0, 0.5), EVNBlow::Flat, FullShare, FVector2D(), 1.0f));
}

TEST_F(BarBlows, WorkingTheStockByHandKeepsBluntEndsAndNeverGoesTooThin)
{
    // A charge of 0.6 lies that far between a tap and a full blow. With a TapShare of 0.5, for
    // example, the bracket gives 0.5 + 0.6 * 0.5 = 0.8.
    const float Share = 0.8f * (S.TapShare + 0.6f * (1.0f - S.TapShare)) * FullShare;
    const float Brush = 0.8f;
    FVNBarGrid Bar = MakeStockBar(Gladius, S);
    int32 Struck = 0;
    int32 Refused = 0;
    for (int32 Pass = 0; Pass < 2; ++Pass)
    {
        // Sixteen places 3 cm apart, from x = -0.22 to 0.23, on three lines across the bar: 48
        // places a pass and 96 in all.
        for (int32 K = 0; K <= 15; ++K)
        {
            for (const double Y : {-0.022, 0.0, 0.022})
            {
                const FVector2D At(-0.22 + 0.03 * K, Y);
                const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
                const int32 Column = Bar.ColumnOf(At.X);
                // Row of the place struck. y = 0 is the middle of the grid, so half the rows are
                // added: with 40 rows of 2 mm, y = 0.022 falls in row 11 + 20 = 31. The clamp
                // keeps a place beyond the side within the grid.
                const int32 Row = FMath::Clamp(FMath::FloorToInt(At.Y / Bar.Cell + Bar.Across / 2.0), 0, Bar.Across - 1);
                const float Limit = Gladius.ThinLimitAt(Bar.PatternShareAt(Span, Gladius, Column, S));
                // Leaves alone what is already near its limit, as a smith would: with a limit of 5
                // mm, anything under 8 mm is passed over. Empty cells drop out here too. This
                // margin is why no blow that gets past it may be refused below.
                if (Bar.ThicknessAt(Column, Row) < 1.6f * Limit)
                {
                    continue;
                }
                // Must be given the same share and brush as the blow that follows, or it would
                // judge a different blow.
                if (BlowWouldThin(Workspace, Bar, Gladius, S, At, EVNBlow::Flat, Share, FVector2D(), Brush))
                {
                    ++Refused;
                    continue;
                }
                Struck += ApplyBlow(Workspace, Bar, At, EVNBlow::Flat, Share, FVector2D(), S, nullptr, 0.0f, nullptr, Brush) > 0 ? 1 : 0;
            }
        }
    }
    EXPECT_GE(Struck, 40);
    EXPECT_EQ(Refused, 0);

    const int32 Row = Bar.Across / 2;
    const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
    // Looks at each end along the middle row, walking inward from the edge of the grid to the
    // first metal. The walk has no other stop, so it relies on that row holding metal.
    for (const int32 Inward : {1, -1})
    {
        int32 End = Inward > 0 ? 0 : Bar.Along - 1;
        while (!(Bar.ThicknessAt(End, Row) > 0.0f))
        {
            End += Inward;
        }
        // The thickness ten cells in stands for the body of the bar. The end is blunt if 90 % of
        // it is reached within four cells; a longer slope would mean the blows had drawn the end
        // out to a wedge.
        const float Full = Bar.ThicknessAt(End + 10 * Inward, Row);
        int32 Slope = 0;
        while (Bar.ThicknessAt(End + Slope * Inward, Row) < 0.9f * Full)
        {
            ++Slope;
        }
        EXPECT_LE(Slope, 4) << (Inward > 0 ? "handle end" : "tip end") << " of " << Span.First << ".." << Span.Last;
    }
}

TEST_F(BarBlows, StrikingTheFullestCellsDrawsTheStockOutToLength)
{
    // Flat blows at the cell farthest above the shaping thickness, each at the strongest
    // charge that goes nowhere too thin, until none is 0.2 mm over or none is allowed.
    auto DrawOut = [&](const FVNForgePattern& Pattern) {
        FVNBarGrid Bar = MakeStockBar(Pattern, S);
        const BlowAcceptor Safe = SafeChargeAcceptor(Workspace, Bar, Pattern, Iron, Iron.IdealHeat, S);
        for (int32 Blow = 0; Blow < 3000; ++Blow)
        {
            // Taken again before each blow, because the bar grows longer and the pattern's place
            // on it shifts.
            const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
            const FVector2D Origin = Bar.PatternOrigin(Span, Pattern, S);
            // Starts at 0.2 mm, so a cell with less to spare never becomes the plan, and an
            // invalid plan means the shaping is done. Of equally full cells the first one found is
            // kept.
            float Most = 0.0002f;
            FVNPlannedBlow Plan;
            for (int32 I = 0; I < Bar.Along; ++I)
            {
                const float Shaping = Pattern.ShapingThicknessAt(PatternShareFrom(Pattern, Origin.X, Bar.CellX(I)), S);
                for (int32 J = 0; J < Bar.Across; ++J)
                {
                    if (Bar.HasMetal(I, J, S.MinThickness) && Bar.ThicknessAt(I, J) - Shaping > Most)
                    {
                        Most = Bar.ThicknessAt(I, J) - Shaping;
                        Plan.bValid = true;
                        Plan.At = FVector2D(Bar.CellX(I), Bar.CellY(J));
                    }
                }
            }
            // The acceptor has to run before the blow, as the blow is struck with Plan.Charge and
            // nothing else in this loop sets it.
            if (!Plan.bValid || !Safe(Plan))
            {
                break;
            }
            ApplyBlow(Workspace, Bar, Plan.At, EVNBlow::Flat, ChargedShare(Iron, Iron.IdealHeat, Plan.Charge, S), FVector2D(), S);
        }
        return SpanLength(Bar, S.MinThickness) / Pattern.Length;
    };
    const double Drawn = DrawOut(Gladius);
    EXPECT_GT(Drawn, 0.9);
    EXPECT_GT(Drawn, Gladius.StockLengthShareFor(S));
    FVNForgePattern FullLength = Gladius;
    FullLength.StockLengthShare = 1.0f;
    // Stock that starts at the full length of the pattern may not end up more than 2 % of that
    // length shorter than stock that had to be drawn out.
    EXPECT_GE(DrawOut(FullLength), Drawn - 0.02);
}

// The workspace remembers the last blow worked out, so that a check followed by the same blow
// costs the work once. These comparisons are exact, with no tolerance, because a reused blow must
// give the same cells, strain and cracks as one worked out afresh.
TEST_F(BarBlows, ABlowCheckedOnACopyStrikesTheSameAsOneStruckAlone)
{
    const FVNBarGrid Stock = MakeStockBar(Gladius, S);
    const FVector2D At(0.01, 0.005);
    auto StrikeAlone = [&](FVNBarGrid& Bar, std::vector<float>& Strain, int32& Cracks) {
        // Another blow in between, so nothing of the last blow is left to reuse.
        FVNBarGrid Other = Stock;
        ApplyBlow(Workspace, Other, FVector2D(-0.1, 0.0), EVNBlow::Flat, FullShare, FVector2D(), S);
        return ApplyBlow(Workspace, Bar, At, EVNBlow::Peen, FullShare, FVector2D(0.0, 1.0), S, &Strain, 0.6f, &Cracks);
    };
    FVNBarGrid Alone = Stock;
    // Cells start at 0.7 and the blow adds up to 0.6, which takes some past the crack point of 1.
    // Without cracks the comparison of crack counts would be empty.
    std::vector<float> AloneStrain(Stock.Thickness.size(), 0.7f);
    int32 AloneCracks = 0;
    const int32 AloneStruck = StrikeAlone(Alone, AloneStrain, AloneCracks);

    FVNBarGrid Checked = Stock;
    std::vector<float> CheckedStrain(Stock.Thickness.size(), 0.7f);
    int32 CheckedCracks = 0;
    // Besides giving its answer, the check leaves this blow in the workspace. The strike below has
    // the same bar, place, type, share and direction, so it can be reused.
    ASSERT_FALSE(BlowWouldThin(Workspace, Checked, Gladius, S, At, EVNBlow::Peen, FullShare, FVector2D(0.0, 1.0)));
    EXPECT_EQ(Checked.Thickness, Stock.Thickness) << "the check strikes a copy";
    EXPECT_EQ(ApplyBlow(Workspace, Checked, At, EVNBlow::Peen, FullShare, FVector2D(0.0, 1.0), S, &CheckedStrain, 0.6f, &CheckedCracks),
              AloneStruck);
    EXPECT_EQ(Checked.Thickness, Alone.Thickness);
    EXPECT_EQ(CheckedStrain, AloneStrain);
    EXPECT_EQ(CheckedCracks, AloneCracks);
    EXPECT_GT(CheckedCracks, 0);

    // A setting changed between the check and the blow: the blow is worked out again.
    FVNBarGrid Changed = Stock;
    BlowWouldThin(Workspace, Changed, Gladius, S, At, EVNBlow::Peen, FullShare, FVector2D(0.0, 1.0));
    // Reusing the checked blow would now be wrong, since the hammer reaches further. The bar must
    // match one struck afresh under the new radius and differ from the one struck under the old.
    S.HammerRadius *= 1.5f;
    ApplyBlow(Workspace, Changed, At, EVNBlow::Peen, FullShare, FVector2D(0.0, 1.0), S);
    FVNBarGrid Fresh = Stock;
    FVNBarGrid Other = Stock;
    // Pushes the last blow out of the workspace, so that the next one on Fresh is really worked
    // out and can serve as the measure.
    ApplyBlow(Workspace, Other, FVector2D(-0.1, 0.0), EVNBlow::Flat, FullShare, FVector2D(), S);
    ApplyBlow(Workspace, Fresh, At, EVNBlow::Peen, FullShare, FVector2D(0.0, 1.0), S);
    EXPECT_EQ(Changed.Thickness, Fresh.Thickness);
    EXPECT_NE(Changed.Thickness, Alone.Thickness);
}

// Each worker (a smith in one world, a smith in another) keeps its own last blow: a blow
// struck elsewhere between a check and its strike neither spoils the reuse nor is reused.
TEST_F(BarBlows, TwoWorkspacesShareNothing)
{
    const FVNBarGrid Stock = MakeStockBar(Gladius, S);
    const FVector2D At(0.01, 0.005);
    const FVector2D Line(0.0, 1.0);
    FVNBlowWorkspace Mine;
    FVNBlowWorkspace Theirs;
    FVNBarGrid Bar = Stock;
    ASSERT_FALSE(BlowWouldThin(Mine, Bar, Gladius, S, At, EVNBlow::Peen, FullShare, Line));
    FVNBarGrid Other = Stock;
    // In a shared workspace this would replace the checked blow, and the strike below would find
    // nothing to reuse.
    ApplyBlow(Theirs, Other, FVector2D(-0.1, 0.0), EVNBlow::Flat, FullShare, FVector2D(), S);
    ApplyBlow(Mine, Bar, At, EVNBlow::Peen, FullShare, Line, S);
    // The check counts as work done and the strike as the one reuse.
    EXPECT_EQ(Mine.NumReused(), 1);

    // The same blow on the same stock elsewhere is worked out there, to the same bar.
    FVNBarGrid TheirBar = Stock;
    ApplyBlow(Theirs, TheirBar, At, EVNBlow::Peen, FullShare, Line, S);
    EXPECT_EQ(Theirs.NumReused(), 0);
    // The same stock and blow give the same bar whether the result was reused or worked out, so
    // keeping workspaces apart changes the cost and not the outcome.
    EXPECT_EQ(TheirBar.Thickness, Bar.Thickness);
}
