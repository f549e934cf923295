/*
 * Checks the planners that choose where the next hammer blow lands on a bar grid, one for the test
 * smith and one for the bot. The fixture loads the shipped settings; the tests build stock or
 * outline bars, ask for a plan and either inspect it or strike it. The early tests look at a
 * single plan or its refusal, while the last two repeat plan and blow until the pattern is covered
 * or the shape stops improving. A plan depends on the bar as it stands, so those loops ask for a
 * new one after each blow.
 */
#include "ForgeTestSupport.h"

#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"
#include "Vorna/Crafting/BarGrid/VNBarScoring.h"

#include <gtest/gtest.h>

namespace
{
class BarPlanning : public ::testing::Test
{
protected:
    FShippedForging Shipped;
    // Members are built in the order they are declared, so Shipped must stay above the two
    // references that are bound through it.
    UVNForgingSettings& S = Shipped.Settings();
    const FVNForgePattern& Gladius = Shipped.Pattern("Gladius");
    FVNBlowWorkspace Workspace;

    // Strikes a planned blow the way the smith's test smith does: brush 1, no strain.
    void Strike(FVNBarGrid& Bar, const FVNPlannedBlow& Plan, const FVNForgeMaterial& Metal)
    {
        // The blow lands at the metal's ideal heat. An acceptor that judges the charge must be
        // given the same heat, or the charge it allowed would not match the blow struck.
        ApplyBlow(Workspace, Bar, Plan.At, Plan.Type, ChargedShare(Metal, Metal.IdealHeat, Plan.Charge, S), Plan.Direction, S);
    }
};
} // namespace

TEST_F(BarPlanning, NoMetalNoPatternOrNothingToDoPlansNothing)
{
    const FVNBarGrid Empty = SizeGridForPattern(Gladius, S.CellSize);
    EXPECT_FALSE(PlanTestSmithBlow(Empty, Gladius, S).bValid);
    EXPECT_FALSE(PlanBotBlow(Empty, Gladius, S).bValid);
    FVNForgePattern NoLength = Gladius;
    NoLength.Length = 0.0f;
    // This bar does have metal, so the refusals below come from the pattern's zero length alone.
    const FVNBarGrid Stock = MakeStockBar(Gladius, S);
    EXPECT_FALSE(PlanTestSmithBlow(Stock, NoLength, S).bValid);
    EXPECT_FALSE(PlanBotBlow(Stock, NoLength, S).bValid);

    // Covered at the finished thickness with nothing to spare.
    const FVNBarGrid Finished = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f);
    EXPECT_FALSE(PlanTestSmithBlow(Finished, Gladius, S).bValid);

    const FVNPlannedBlow Empty0 = FVNPlannedBlow();
    EXPECT_FALSE(Empty0.bValid);
    EXPECT_EQ(Empty0.Type, EVNBlow::Flat);
    EXPECT_EQ(Empty0.Charge, 1.0f);
}

TEST_F(BarPlanning, WithoutAnAcceptorTheFirstCandidateIsTaken)
{
    const FVNBarGrid Stock = MakeStockBar(Gladius, S);
    const FVNPlannedBlow First = PlanTestSmithBlow(Stock, Gladius, S);
    ASSERT_TRUE(First.bValid);
    EXPECT_EQ(First.Charge, 1.0f);
    // Each refusal makes the planner offer its next candidate. The counter rises before the return
    // is worked out, so calls one and two refuse and call three accepts.
    int32 Asked = 0;
    FVNPlannedBlow Seen;
    const FVNPlannedBlow Taken = PlanTestSmithBlow(Stock, Gladius, S, [&](FVNPlannedBlow& Plan) {
        if (Asked++ == 0)
        {
            Seen = Plan;
        }
        Plan.Charge = 0.5f;
        return Asked == 3;
    });
    EXPECT_EQ(Seen.At, First.At);
    EXPECT_EQ(Seen.Type, First.Type);
    EXPECT_EQ(Taken.Charge, 0.5f) << "the acceptor sets the charge";
    EXPECT_EQ(Asked, 3);

    // The plan sits on a cell with metal to spare.
    const FVNMetalSpan Span = Stock.FindMetalSpan(S.MinThickness);
    const FVector2D Origin = Stock.PatternOrigin(Span, Gladius, S);
    const int32 Column = Stock.ColumnOf(First.At.X);
    // Y is measured from the middle line, so half the rows are added before rounding down. With
    // Across at 40, a Y of 0 gives row 20, and half a cell further gives 20.5, still row 20.
    const int32 Row = FMath::FloorToInt(First.At.Y / Stock.Cell + Stock.Across / 2.0);
    EXPECT_GT(ExcessAt(Stock, Gladius, Origin, Column, Row), 0.0f);
}

TEST_F(BarPlanning, TheTestSmithGivesUpAfterSixtyRefusals)
{
    const FVNBarGrid Stock = MakeStockBar(Gladius, S);
    int32 Asked = 0;
    const FVNPlannedBlow None = PlanTestSmithBlow(Stock, Gladius, S, [&](FVNPlannedBlow&) {
        ++Asked;
        return false;
    });
    EXPECT_FALSE(None.bValid);
    EXPECT_EQ(Asked, 60);
}

TEST_F(BarPlanning, CandidateRowsAreTheMiddleAndOneStepInFromEachEdge)
{
    const FVNBarGrid Stock = MakeStockBar(Gladius, S);
    const int32 Column = Stock.ColumnOf(0.0);
    const int32 Centre = Stock.Across / 2;
    int32 Low = Centre;
    int32 High = Centre;
    // Both walks start at the middle and stop at the last row with metal before a gap, so Low and
    // High are the bar's edges in this column.
    while (Stock.HasMetal(Column, Low - 1, S.MinThickness))
    {
        --Low;
    }
    while (Stock.HasMetal(Column, High + 1, S.MinThickness))
    {
        ++High;
    }
    // The order counts as well as the rows: middle, low side, high side. With edges at rows 10 and
    // 30 and the middle at 20, a step of 1 gives 20, 11, 29. A step of 20 would carry each side
    // past the middle, which leaves the middle row alone.
    EXPECT_EQ(CandidateRows(Stock, Column, Centre, S.MinThickness, 1), (std::vector<int32>{Centre, Low + 1, High - 1}));
    EXPECT_EQ(CandidateRows(Stock, Column, Centre, S.MinThickness, 20), (std::vector<int32>{Centre}));
    EXPECT_EQ(CandidateRows(Stock, 0, Centre, S.MinThickness, 1), (std::vector<int32>{Centre}));
}

TEST_F(BarPlanning, AShortBarIsDrawnOutAtItsFullestColumnFirst)
{
    FVNBarGrid Stock = MakeStockBar(Gladius, S);
    const FVNMetalSpan Span = Stock.FindMetalSpan(S.MinThickness);
    ASSERT_LT((Span.Last - Span.First + 1) * Stock.Cell, 0.98f * Gladius.Length);
    // The column lies two thirds along the metal, so a planner that just took the middle would
    // fail. A span from 10 to 70 gives (10 + 140) / 3 = 50, while its middle is 40.
    const int32 Fullest = (Span.First + 2 * Span.Last) / 3;
    for (int32 J = 0; J < Stock.Across; ++J)
    {
        // Cells are stored row after row, so stepping J by Along stays in one column. Scaling
        // leaves empty cells at zero, so the bar's outline does not change.
        Stock.Thickness[static_cast<size_t>(Fullest + J * Stock.Along)] *= 1.5f;
    }
    const FVNPlannedBlow Plan = PlanBotBlow(Stock, Gladius, S);
    ASSERT_TRUE(Plan.bValid);
    EXPECT_EQ(Plan.Type, EVNBlow::Peen);
    EXPECT_EQ(Plan.Direction, FVector2D(0.0, 1.0));
    EXPECT_EQ(Stock.ColumnOf(Plan.At.X), Fullest);
    EXPECT_FLOAT_EQ(static_cast<float>(Plan.At.Y), Stock.FindMetalSpan(S.MinThickness).Centre);
}

TEST_F(BarPlanning, TheTestSmithCoversTheGladiusInBronze)
{
    const FVNForgeMaterial& Bronze = Shipped.Metal("Bronze");
    FVNBarGrid Bar = MakeStockBar(Gladius, S);
    const int32 Blows = ForgeWithTestSmith(Bar, Gladius, Bronze, S, 4000);
    const FVNCoverage Coverage = MeasureCoverage(Bar, Gladius, S);
    // Fewer blows than the limit means the planner ran out of work and the loop was not cut short.
    EXPECT_LT(Blows, 4000);
    // Without a cell inside the pattern, the two zero counts below would hold for nothing.
    EXPECT_GE(Coverage.Inside, 1);
    EXPECT_EQ(Coverage.Missing, 0);
    EXPECT_EQ(Coverage.Low, 0);
}

TEST_F(BarPlanning, TheBotShapesEveryPatternInIronToACommonPiece)
{
    const FVNForgeMaterial& Iron = Shipped.Metal("Iron");
    for (const FVNForgePattern& Pattern : S.Patterns)
    {
        FVNBarGrid Bar = MakeStockBar(Pattern, S);
        FVNShapeScore Best;
        int32 SinceBetter = 0;
        // The loop ends at 600 blows, after 80 in a row without a better score, or when no blow is
        // planned. The best score is kept because later blows can lower it.
        for (int32 Blow = 0; Blow < 600 && SinceBetter < 80; ++Blow)
        {
            const FVNPlannedBlow Plan = PlanBotBlow(Bar, Pattern, S, SafeChargeAcceptor(Workspace, Bar, Pattern, Iron, Iron.IdealHeat, S));
            if (!Plan.bValid)
            {
                break;
            }
            Strike(Bar, Plan, Iron);
            const FVNShapeScore Score = ScoreShape(Bar, Pattern, S, false);
            if (Score.Score > Best.Score)
            {
                Best = Score;
                SinceBetter = 0;
            }
            else
            {
                ++SinceBetter;
            }
        }
        EXPECT_GE(Best.Score, S.GradeCommon) << Pattern.Name;
        EXPECT_LT(Best.TooThin, 0.03f) << Pattern.Name;
        // This measures the bar as it was left, which may be up to 80 blows past its best, so the
        // extra hammering must not have thinned it either.
        EXPECT_LT(ScoreShape(Bar, Pattern, S, false).TooThin, 0.03f) << Pattern.Name;
    }
}
