/*
 * Checks how a bar is judged: its shape score and coverage against a pattern, the hardness a
 * quench gives, the piece's quality and grade, its edge sharpness, and the heat steps and glow of
 * the metal. Most tests build a bar of known shape, change one thing and look at which way the
 * number moves, so they keep holding when the shipped settings are tuned. The last test runs the
 * whole path: forge the stock, grind faces and profile, score the shape, grind the bevel, then
 * turn the score into a grade.
 */
#include "ForgeTestSupport.h"

#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarGrinding.h"
#include "Vorna/Crafting/BarGrid/VNBarHeat.h"
#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"
#include "Vorna/Crafting/BarGrid/VNBarScoring.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// GoogleTest builds a new fixture for each test, and with it a new settings object, so a test may
// change S without putting it back.
class BarScoring : public ::testing::Test
{
protected:
    FShippedForging Shipped;
    UVNForgingSettings& S = Shipped.Settings();
    const FVNForgePattern& Gladius = Shipped.Pattern("Gladius");
    const FVNForgeMaterial& Bronze = Shipped.Metal("Bronze");
    FVNBlowWorkspace Workspace;
};

// Blended colours carry rounding, so the channels are compared with a small tolerance. The label
// tells which heat failed, since a failure is reported at this helper's line and not at the
// caller's.
void ExpectColour(const FLinearColor& Actual, const FLinearColor& Expected, const char* What)
{
    EXPECT_TRUE(Actual.Equals(Expected, 1e-5f)) << What << ": " << Actual.R << " " << Actual.G << " " << Actual.B << " "
                                                << Actual.A;
}
} // namespace

TEST_F(BarScoring, TheFinishedOutlineScoresHighAndAStockLow)
{
    for (const FVNForgePattern& Pattern : S.Patterns)
    {
        const FVNBarGrid Finished = MakeOutlineBar(Pattern, S.CellSize, 0.0f, 1.0f);
        EXPECT_GT(ScoreShape(Finished, Pattern, S, true).Score, 0.85f) << Pattern.Name;
        // The same blank is scored in both ways. Shaping expects the grinding allowance to be
        // there, while the finished score counts it as metal still to come off, so the second must
        // be lower.
        const FVNBarGrid Blank = MakeOutlineBar(Pattern, S.CellSize, S.GrindAllowance, 1.0f);
        const float BlankShaping = ScoreShape(Blank, Pattern, S, false).Score;
        EXPECT_GT(BlankShaping, 0.85f) << Pattern.Name;
        EXPECT_LT(ScoreShape(Blank, Pattern, S, true).Score, BlankShaping) << Pattern.Name;
    }
    EXPECT_LT(ScoreShape(MakeStockBar(Gladius, S), Gladius, S, false).Score, 0.5f);
    EXPECT_GT(ScoreShape(MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f), Gladius, S, true).Score, 0.9f);
}

TEST_F(BarScoring, ABarThinnerThanFinishedCountsAsTooThin)
{
    const FVNShapeScore Right = ScoreShape(MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f), Gladius, S, true);
    // At 0.8 of the finished thickness the whole bar is a fifth too thin. More than half of it
    // must be counted so, and the score must drop by over 0.2, while the bar at exactly full
    // thickness must show none.
    const FVNShapeScore Thin = ScoreShape(MakeOutlineBar(Gladius, S.CellSize, 0.0f, 0.8f), Gladius, S, true);
    EXPECT_EQ(Right.TooThin, 0.0f);
    EXPECT_GT(Thin.TooThin, 0.5f);
    EXPECT_LT(Thin.Score, Right.Score - 0.2f);
}

TEST_F(BarScoring, NothingToScoreScoresZero)
{
    const FVNBarGrid Empty = SizeGridForPattern(Gladius, S.CellSize);
    // An exact comparison with zero also fails on a not-a-number result, so these cases guard
    // against dividing by an empty area, length or thickness.
    const FVNShapeScore None = ScoreShape(Empty, Gladius, S, true);
    EXPECT_EQ(None.Score, 0.0f);
    EXPECT_EQ(None.OutlineMiss, 0.0f);
    FVNForgePattern NoLength = Gladius;
    NoLength.Length = 0.0f;
    const FVNBarGrid Bar = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f);
    EXPECT_EQ(ScoreShape(Bar, NoLength, S, true).Score, 0.0f);
    EXPECT_EQ(MeasureCoverage(Bar, NoLength, S).Inside, 0);
    FVNForgePattern NoThickness = Gladius;
    NoThickness.Thickness = 0.0f;
    EXPECT_EQ(ScoreShape(Bar, NoThickness, S, true).Score, 0.0f);
}

TEST_F(BarScoring, TheCachedScoreFollowsTheGridTheSettingsAndThePattern)
{
    FVNBarGrid Bar = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f);
    const FVNShapeScore First = ScoreShape(Bar, Gladius, S, true);
    // With nothing changed between the calls, the answer must be the same whether it is worked out
    // again or taken from the cache.
    EXPECT_EQ(ScoreShape(Bar, Gladius, S, true).Score, First.Score);

    // An admin's live change of a weight or an allowance the score reads.
    const FVNBarGrid Blank = MakeOutlineBar(Gladius, S.CellSize, S.GrindAllowance, 1.0f);
    const float Weighted = ScoreShape(Blank, Gladius, S, true).Score;
    // The blank's fault is its spare thickness, so halving that weight makes the fault cost less
    // and the score rises. The grid is untouched, so a cache keyed on the grid alone would return
    // the old number.
    S.ThicknessWeight *= 0.5f;
    EXPECT_GT(ScoreShape(Blank, Gladius, S, true).Score, Weighted);
    const float Shaping = ScoreShape(Blank, Gladius, S, false).Score;
    // Shaping now wants twice the allowance the blank was made with, so the same metal has become
    // too thin for it.
    S.GrindAllowance *= 2.0f;
    EXPECT_LT(ScoreShape(Blank, Gladius, S, false).Score, Shaping);

    // The grid changed in place, by a blow or by hand.
    const float Hammered = ScoreShape(Bar, Gladius, S, true).Score;
    ApplyBlow(Workspace, Bar, FVector2D(0.0, 0.0), EVNBlow::Flat, 0.5f, FVector2D(), S);
    EXPECT_LT(ScoreShape(Bar, Gladius, S, true).Score, Hammered);
    // This writes the cells directly and keeps their number, so neither a blow nor a change of
    // size announces it. The score must still notice.
    Bar.Thickness.assign(Bar.Thickness.size(), 0.0f);
    EXPECT_EQ(ScoreShape(Bar, Gladius, S, true).Score, 0.0f);

    // The pattern's shape changed (admins edit its rows too), and shaping and finished are apart.
    FVNForgePattern Longer = Gladius;
    const FVNBarGrid Finished = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f);
    // Scoring the pattern before it is lengthened puts a result in place for this very object,
    // which must not be reused once its length has changed.
    const float Before = ScoreShape(Finished, Longer, S, true).Score;
    Longer.Length *= 1.2f;
    EXPECT_LT(ScoreShape(Finished, Longer, S, true).Score, Before);
    EXPECT_NE(ScoreShape(Finished, Gladius, S, false).Score, ScoreShape(Finished, Gladius, S, true).Score);

    // A copy carries no cache of its own but scores the same.
    const FVNBarGrid Copy = Finished;
    EXPECT_EQ(ScoreShape(Copy, Gladius, S, true).Score, ScoreShape(Finished, Gladius, S, true).Score);
}

TEST_F(BarScoring, CoverageCountsMissingAndLowCells)
{
    const FVNCoverage Full = MeasureCoverage(MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f), Gladius, S);
    EXPECT_GT(Full.Inside, 100);
    EXPECT_TRUE(Full.IsCovered());
    EXPECT_EQ(Full.CoveredShare(), 1.0f);
    // Inside counts the pattern's cells and not the bar's, so it stays the same for a thinner bar.
    // The missing tenth of thickness shows up in Low.
    const FVNCoverage Thin = MeasureCoverage(MakeOutlineBar(Gladius, S.CellSize, 0.0f, 0.9f), Gladius, S);
    EXPECT_EQ(Thin.Inside, Full.Inside);
    EXPECT_GT(Thin.Low, Full.Inside / 2);
    EXPECT_FALSE(Thin.IsCovered());
    const FVNCoverage Stock = MeasureCoverage(MakeStockBar(Gladius, S), Gladius, S);
    EXPECT_GT(Stock.Missing, 0);
    EXPECT_EQ(FVNCoverage().CoveredShare(), 0.0f);
}

TEST_F(BarScoring, QuenchHardnessPeaksAtTheQuenchHeatUnderEachFurnacesCap)
{
    for (const FVNFurnaceTier& Furnace : S.Furnaces)
    {
        // The flag starts as true so that the check below proves the call wrote false to it.
        bool bAbove = true;
        const float Hard = Bronze.QuenchHardness(&Furnace, Bronze.QuenchHeat, S, bAbove);
        // The lower of the two limits wins: a metal that can reach 200 comes out at 150 from a
        // furnace capped at 150.
        EXPECT_NEAR(Hard, std::min(Bronze.MaxHardness, Furnace.HardnessCap), 0.01f) << Furnace.Name;
        EXPECT_FALSE(bAbove);
    }
    bool bAbove = true;
    // A quench from room heat leaves just the soft share. With a share of 0.4 and a maximum of 200
    // that is 80.
    EXPECT_NEAR(Bronze.QuenchHardness(&S.Furnaces.back(), S.RoomHeat, S, bAbove), S.QuenchSoftShare * Bronze.MaxHardness,
                0.01f);
    EXPECT_FALSE(bAbove);
    Bronze.QuenchHardness(&S.Furnaces.back(), Bronze.QuenchHeat + Bronze.QuenchWindow + 50.0f, S, bAbove);
    EXPECT_TRUE(bAbove);
    // Half a window below the quench heat gives half of the climb from soft to full. With a soft
    // share of 0.4 that is 0.4 + 0.6 * 0.5 = 0.7 of the maximum.
    const float Halfway = Bronze.QuenchHardness(&S.Furnaces.back(), Bronze.QuenchHeat - Bronze.QuenchWindow / 2.0f, S, bAbove);
    EXPECT_NEAR(Halfway, (S.QuenchSoftShare + (1.0f - S.QuenchSoftShare) * 0.5f) * Bronze.MaxHardness, 0.01f);
}

TEST_F(BarScoring, QualityCountsCracksAndBurnAndTheBevelAngle)
{
    EXPECT_NEAR(PieceQuality(0.8f, 0, 0.0f, S), 0.8f, 1e-5);
    EXPECT_LT(PieceQuality(0.8f, 1, 0.0f, S), 0.8f);
    EXPECT_LT(PieceQuality(0.8f, 0, 0.2f, S), 0.8f);
    // Cracks and burn take quality away, and far too many of either must stop at zero and not turn
    // it negative.
    EXPECT_EQ(PieceQuality(0.8f, 1000, 0.0f, S), 0.0f);
    EXPECT_EQ(PieceQuality(0.8f, 0, 5.0f, S), 0.0f);

    const float Recipe = Gladius.RecipeAngle(S);
    EXPECT_EQ(Recipe, Gladius.EdgeAngle > 0.0f ? Gladius.EdgeAngle : S.BevelAngle);
    // An angle of 0 costs nothing, although it lies far from the recipe's angle.
    EXPECT_EQ(Gladius.EdgeAngleFactor(0.0f, S), 1.0f);
    EXPECT_EQ(Gladius.EdgeAngleFactor(Recipe + 0.9f * S.EdgeAngleTolerance, S), 1.0f);
    EXPECT_LT(Gladius.EdgeAngleFactor(Recipe + S.EdgeAngleTolerance + 2.0f, S), 1.0f);
    // The cost of a wrong angle grows past the tolerance but is capped. With a cap of 0.3, being
    // 80 degrees off still leaves a factor of 0.7.
    EXPECT_NEAR(Gladius.EdgeAngleFactor(Recipe + 80.0f, S), 1.0f - S.EdgeAngleCostMax, 1e-6);
    FVNForgePattern NoAngle = Gladius;
    NoAngle.EdgeAngle = 0.0f;
    EXPECT_EQ(NoAngle.RecipeAngle(S), S.BevelAngle);
}

TEST_F(BarScoring, GradesFromTheBestDown)
{
    // A threshold belongs to the grade it opens: quality equal to it earns the grade, and 0.001
    // less falls to the one below. The cases are built from the settings, so they move along with
    // a tuned threshold.
    const struct
    {
        float Quality;
        const char* Grade;
    } Cases[] = {
        {1.0f, "Masterwork"},
        {S.GradeMasterwork, "Masterwork"},
        {S.GradeMasterwork - 0.001f, "Superior"},
        {S.GradeSuperior, "Superior"},
        {S.GradeFine + 0.001f, "Fine"},
        {S.GradeFine, "Fine"},
        {S.GradeFine - 0.001f, "Common"},
        {S.GradeCommon, "Common"},
        {S.GradeCommon - 0.001f, "Crude"},
        {0.0f, "Crude"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(GradeName(Case.Quality, S), Case.Grade) << Case.Quality;
    }
}

TEST_F(BarScoring, HotMetalGlowsThroughTheTable)
{
    ExpectColour(HeatColour(20.0f, Bronze), Bronze.Colour, "cold");
    ExpectColour(HeatColour(500.0f, Bronze), Bronze.Colour, "500");
    ExpectColour(HeatColour(750.0f, Bronze), FLinearColor(0.8f, 0.08f, 0.02f, 1.0f), "750");
    ExpectColour(HeatColour(850.0f, Bronze), FLinearColor(0.9f, 0.19f, 0.03f, 1.0f), "850");
    ExpectColour(HeatColour(1800.0f, Bronze), FLinearColor(1.0f, 1.0f, 0.95f, 1.0f), "1800");
    ExpectColour(HeatColour(2000.0f, Bronze), FLinearColor(1.0f, 1.0f, 0.95f, 1.0f), "2000");
    const FLinearColor Warm = HeatColour(550.0f, Bronze);
    // At 550 the metal has gone a quarter of the way from its own colour to the first glow. An own
    // red of 0.6 would become 0.6 + (0.8 - 0.6) * 0.25 = 0.65.
    ExpectColour(Warm, Bronze.Colour + (FLinearColor(0.8f, 0.08f, 0.02f, 1.0f) - Bronze.Colour) * 0.25f, "550");
}

TEST_F(BarScoring, HeatMovesTowardTheFurnaceOrTheRoomAndNeverPast)
{
    const FVNFurnaceTier& Furnace = S.Furnaces.front();
    float Heat = S.RoomHeat;
    for (int32 Step = 0; Step < 200; ++Step)
    {
        const float Next = StepHeat(Heat, 1.0f, Bronze, &Furnace, S.RoomHeat);
        EXPECT_GE(Next, Heat);
        EXPECT_LE(Next, Furnace.MaxHeat);
        Heat = Next;
    }
    // Over a very short step the rise is close to rate times time: a rate of 100 over 0.001 gives
    // 0.1. Longer steps slow down near the furnace's heat, so they can't be checked this way.
    EXPECT_NEAR(StepHeat(S.RoomHeat, 0.001f, Bronze, &Furnace, S.RoomHeat) - S.RoomHeat, Furnace.HeatRate * 0.001f, 1e-3);
    // A bar hotter than the furnace cools in it.
    EXPECT_LT(StepHeat(Furnace.MaxHeat + 200.0f, 10.0f, Bronze, &Furnace, S.RoomHeat), Furnace.MaxHeat + 200.0f);
    // No furnace means the bar lies in the room. Heat still holds the hot value the first loop
    // ended with, so there is something to lose.
    for (int32 Step = 0; Step < 200; ++Step)
    {
        const float Next = StepHeat(Heat, 5.0f, Bronze, nullptr, S.RoomHeat);
        EXPECT_LE(Next, Heat);
        EXPECT_GE(Next, S.RoomHeat);
        Heat = Next;
    }
}

TEST_F(BarScoring, EdgeSharpnessAveragesTheColumnsTheBevelGrinds)
{
    FVNBarGrid Bar = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f);
    EXPECT_EQ(EdgeSharpness(Bar, Gladius, S), 0.0f);
    // Metal hammered out past the handle end, beyond the pattern, is no part of the edge.
    const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
    for (int32 I = Span.First - 20; I < Span.First; ++I)
    {
        Bar.Thickness[static_cast<size_t>(I + (Bar.Across / 2) * Bar.Along)] = 0.004f;
    }
    GrindToBlank(Bar, Gladius, EVNGrindMode::Bevel, S.GetWheelTier(1), S);
    const float Sharp = EdgeSharpness(Bar, Gladius, S);
    EXPECT_GE(Sharp, 0.95f) << "the grinder stops at 0.95 on the same columns it scores";
    FVNForgePattern NoEdge = Gladius;
    // An edge that starts at the far end has no length left, so the bar scores zero although it
    // has just been ground.
    NoEdge.EdgeFrom = 1.0f;
    EXPECT_EQ(EdgeSharpness(Bar, NoEdge, S), 0.0f);
}

TEST_F(BarScoring, TheTestSmithsGladiusInBronzeFinishesFine)
{
    FVNBarGrid Bar = MakeStockBar(Gladius, S);
    ForgeWithTestSmith(Bar, Gladius, Bronze, S);
    const FVNWheelTier* Wheel = S.GetWheelTier(1);
    GrindToBlank(Bar, Gladius, EVNGrindMode::Faces, Wheel, S);
    GrindToBlank(Bar, Gladius, EVNGrindMode::Profile, Wheel, S);
    // The shape is scored after the faces and the profile but before the bevel, because the bevel
    // takes more metal off the bar.
    const float Shape = ScoreShape(Bar, Gladius, S, true).Score;
    GrindToBlank(Bar, Gladius, EVNGrindMode::Bevel, Wheel, S);
    // No cracks and no burn leave the quality equal to the shape score, and the recipe's own angle
    // gives a factor of 1, so the grade rests on hammering and grinding alone.
    const float Quality = PieceQuality(Shape, 0, 0.0f, S) * Gladius.EdgeAngleFactor(Gladius.RecipeAngle(S), S);
    EXPECT_GE(Quality, S.GradeFine) << GradeName(Quality, S);
}
