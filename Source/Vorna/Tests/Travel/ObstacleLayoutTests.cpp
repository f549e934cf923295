/*
 * Checks how a single corridor piece becomes a list of blades, bars, stones, plates, tiles or
 * ledges, and how blade and bar angles follow from the clock. Pieces are either built by hand,
 * where exact numbers are expected, or collected from planned corridors, where a rule must hold
 * over many seeds. The planners take the piece and, except for the plates, the generation params;
 * the tests then walk the parts in order and compare each with its neighbour or with the ends of
 * the piece. Positions are in centimetres while the gap, rise and height params are in metres,
 * hence the factors of 100.
 */
#include "Travel/CorridorTestSupport.h"
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vorna::CorridorTest;

namespace
{
// Leaves the floor heights at their defaults, so a test that needs a drop or a climb sets
// FloorStart or FloorEnd itself.
FVNCorridorPiece MakePiece(EVNModule Module, float Start, float End, float Difficulty, int32 Seed = 77)
{
    FVNCorridorPiece Piece;
    Piece.Module = Module;
    Piece.Start = Start;
    Piece.End = End;
    Piece.Difficulty = Difficulty;
    Piece.Seed = Seed;
    return Piece;
}

// Every piece of Module over thirty seeds of 120 m test-mode corridors.
std::vector<FVNCorridorPiece> PiecesOf(EVNModule Module, const FVNGenerationParams& Params)
{
    std::vector<FVNCorridorPiece> Pieces;
    for (int32 Seed = 1; Seed <= 30; ++Seed)
    {
        FVNCorridorRequest Request = MakeRequest(120.0f, Seed);
        Request.OnlyModule = static_cast<uint8>(Module);
        // The loop binds to a member of the returned plan, which keeps a temporary plan alive
        // until the loop ends. Going through a function that returns a reference into the plan
        // would not do so before C++23.
        for (const FVNCorridorPiece& Piece : Vorna::Corridor::PlanCorridor(Request, Params).Pieces)
        {
            // The request names one module, yet other pieces are filtered out here, so callers can
            // rely on the module of what they get.
            if (Piece.Module == Module)
            {
                Pieces.push_back(Piece);
            }
        }
    }
    return Pieces;
}
} // namespace

TEST(ObstacleLayouts, CountsNeverFallBelowTheirLow)
{
    FVNGenerationParams Params;
    // All four maxima lie below the smallest count, so the low has to win over the maximum: one
    // blade, bar or rift bar, and two stones, since one stone makes no path.
    Params.BladesMax = 0;
    Params.SpinBarsMax = -3;
    Params.RiftBarsMax = 0;
    Params.StonesMax = 0;
    // Difficulties outside 0 to 1 are included because they must not push a count below its low
    // either.
    for (const float D : {0.0f, 0.5f, 1.0f, -2.0f, 7.0f})
    {
        // The piece is flat on purpose: these four planners lay out their parts from the piece's
        // bounds without asking for its module.
        const FVNCorridorPiece Piece = MakePiece(EVNModule::Flat, 1000.0f, 2600.0f, D);
        EXPECT_EQ(Vorna::Corridor::PlanBlades(Piece, Params).size(), 1u);
        EXPECT_EQ(Vorna::Corridor::PlanSpinBars(Piece, Params).size(), 1u);
        EXPECT_EQ(Vorna::Corridor::PlanRiftBars(Piece, Params).size(), 1u);
        EXPECT_EQ(Vorna::Corridor::PlanStones(Piece, Params).size(), 2u);
    }
    Params.BladesMax = 2000000000; // an absurd ini value is bounded, not allocated
    // The count has to be limited before any memory is reserved, so the check is against
    // MaxLayoutParts and not against the maximum from the params.
    EXPECT_LE(Vorna::Corridor::PlanBlades(MakePiece(EVNModule::SwingingBlades, 0.0f, 1600.0f, 1.0f), Params).size(),
        static_cast<size_t>(Vorna::Corridor::MaxLayoutParts));
}

TEST(ObstacleLayouts, CountRuleScalesWithDifficulty)
{
    FVNGenerationParams Params;
    // Six leaves four blades above the base of 2. At full difficulty the random share adds
    // round(2.4) to round(4.0), so 2 to 4 more. The base is not a floor: with a maximum of 0 the
    // test above gets a single blade.
    Params.BladesMax = 6;
    for (int32 Seed = 1; Seed <= 30; ++Seed)
    {
        EXPECT_EQ(Vorna::Corridor::PlanBlades(MakePiece(EVNModule::SwingingBlades, 0.0f, 1600.0f, 0.0f, Seed), Params).size(),
            2u) << "difficulty 0 gives the base count";
        const size_t Hard =
            Vorna::Corridor::PlanBlades(MakePiece(EVNModule::SwingingBlades, 0.0f, 1600.0f, 1.0f, Seed), Params).size();
        EXPECT_GE(Hard, 4u); // round(4 x (0.6 .. 1.0)) + 2
        EXPECT_LE(Hard, 6u);
    }
}

TEST(ObstacleLayouts, BladesAndBarsLieInsideTheirPieceWithPeriodsInRange)
{
    const FVNGenerationParams Params = MakeParams();
    // These record which variants turned up across all seeds. Without the check at the end, a
    // planner that made just one kind of bar would pass every check on single bars.
    bool bLowRift = false, bHighRift = false, bLowSpin = false, bHighSpin = false;
    for (const FVNCorridorPiece& Piece : PiecesOf(EVNModule::SwingingBlades, Params))
    {
        for (const FVNBladeLayout& Blade : Vorna::Corridor::PlanBlades(Piece, Params))
        {
            EXPECT_GT(Blade.Position, Piece.Start);
            EXPECT_LT(Blade.Position, Piece.End);
            // The 0.01 allows for float rounding where the period is blended between its two
            // limits.
            EXPECT_GE(Blade.Period, Params.BladePeriodMin - 0.01f);
            EXPECT_LE(Blade.Period, Params.BladePeriodMax + 0.01f);
            EXPECT_GE(Blade.Phase, 0.0f);
            // The bound is two pi as a float. The phase lies in one full turn with the end left
            // out, as the end would repeat phase 0.
            EXPECT_LT(Blade.Phase, 6.2831855f);
            EXPECT_EQ(Blade.Swing, Params.BladeSwing);
        }
    }
    for (const FVNCorridorPiece& Piece : PiecesOf(EVNModule::SpinningBar, Params))
    {
        for (const FVNSpinBarLayout& Bar : Vorna::Corridor::PlanSpinBars(Piece, Params))
        {
            EXPECT_GT(Bar.Position, Piece.Start);
            EXPECT_LT(Bar.Position, Piece.End);
            EXPECT_GE(Bar.Period, Params.SpinPeriodMin - 0.01f);
            EXPECT_LE(Bar.Period, Params.SpinPeriodMax + 0.01f);
            // The height follows entirely from bLow and is compared exactly, so it has no random
            // part.
            EXPECT_EQ(Bar.Height, (Bar.bLow ? Params.SpinLowHeight : Params.SpinHighHeight) * 100.0f);
            EXPECT_TRUE(Bar.Direction == 1.0f || Bar.Direction == -1.0f);
            (Bar.bLow ? bLowSpin : bHighSpin) = true;
        }
    }
    for (const FVNCorridorPiece& Piece : PiecesOf(EVNModule::LowRift, Params))
    {
        for (const FVNRiftBarLayout& Bar : Vorna::Corridor::PlanRiftBars(Piece, Params))
        {
            EXPECT_GT(Bar.Position, Piece.Start);
            EXPECT_LT(Bar.Position, Piece.End);
            (Bar.bHigh ? bHighRift : bLowRift) = true;
        }
    }
    EXPECT_TRUE(bLowRift && bHighRift && bLowSpin && bHighSpin);
}

TEST(ObstacleLayouts, PeriodsAreTheSlowOnesAtDifficultyZero)
{
    const FVNGenerationParams Params = MakeParams();
    for (int32 Seed = 1; Seed <= 20; ++Seed)
    {
        const FVNCorridorPiece Piece = MakePiece(EVNModule::SwingingBlades, 0.0f, 1600.0f, 0.0f, Seed);
        for (const FVNBladeLayout& Blade : Vorna::Corridor::PlanBlades(Piece, Params))
        {
            // Exact equality holds because difficulty 0 leaves no random share in the period. The
            // longest period is the slowest swing, so the easiest piece gets the most time between
            // passes.
            EXPECT_EQ(Blade.Period, Params.BladePeriodMax);
        }
        for (const FVNSpinBarLayout& Bar : Vorna::Corridor::PlanSpinBars(Piece, Params))
        {
            EXPECT_EQ(Bar.Period, Params.SpinPeriodMax);
        }
    }
}

TEST(ObstacleLayouts, StonesStepAcrossTheirField)
{
    const FVNGenerationParams Params = MakeParams();
    const std::vector<FVNCorridorPiece> Pieces = PiecesOf(EVNModule::FloatingStones, Params);
    // Thirty corridors were planned, so this asks for one field per seed on average and keeps the
    // loop below from passing on an empty list.
    ASSERT_GE(Pieces.size(), 30u);
    for (const FVNCorridorPiece& Piece : Pieces)
    {
        // The first stone is measured from the near edge and floor of the piece, each later one
        // from the stone before it.
        float PreviousEnd = Piece.Start;
        float PreviousHeight = Piece.FloorStart;
        const std::vector<FVNStoneLayout> Stones = Vorna::Corridor::PlanStones(Piece, Params);
        ASSERT_GE(Stones.size(), 2u);
        ASSERT_LE(Stones.size(), static_cast<size_t>(Params.StonesMax));
        for (const FVNStoneLayout& Stone : Stones)
        {
            // A stone may touch the previous one but not overlap it. The gap and the rise have
            // upper limits with half a centimetre for rounding; a drop to a lower stone is not
            // limited here.
            EXPECT_GE(Stone.Start, PreviousEnd);
            EXPECT_LE(Stone.Start - PreviousEnd, Params.StoneGapMax * 100.0f + 0.5f);
            EXPECT_LE(Stone.Height - PreviousHeight, Params.StoneRiseMax * 100.0f + 0.5f);
            EXPECT_LT(Stone.End, Piece.End);
            EXPECT_NEAR(Stone.End - Stone.Start, Stone.Size, 0.01f);
            // The offset is a fraction from -0.5 up to but not including 0.5, not a distance.
            EXPECT_GE(Stone.Offset, -0.5f);
            EXPECT_LT(Stone.Offset, 0.5f);
            PreviousEnd = Stone.End;
            PreviousHeight = Stone.Height;
        }
    }
}

TEST(ObstacleLayouts, PlatesAndGateSplitThePiece)
{
    const FVNPlateLayout Plates = Vorna::Corridor::PlanPlates(MakePiece(EVNModule::PressurePlates, 1000.0f, 2800.0f, 0.5f));
    // The places are fixed shares of the length. The piece is 1800 cm long, so 0.18 gives 1000 +
    // 324, the gate stands at the half, 1000 + 900, and 0.72 gives 1000 + 1296.
    EXPECT_EQ(Plates.FirstPlate, 1324.0f);
    EXPECT_EQ(Plates.Gate, 1900.0f);
    EXPECT_EQ(Plates.SecondPlate, 2296.0f);
}

TEST(ObstacleLayouts, TilesCoverThePitEdgeToEdge)
{
    const FVNGenerationParams Params = MakeParams();
    const std::vector<FVNTileLayout> Fixed =
        Vorna::Corridor::PlanCrumbleTiles(MakePiece(EVNModule::CrumblingPath, 0.0f, 1500.0f, 0.0f), Params);
    // Six tiles of 200 cm take up 1200 of the 1500 cm, which leaves 300 cm of the piece without
    // tiles. That is why the 200 cm piece at the end of this test has no stretch left to tile.
    ASSERT_EQ(Fixed.size(), 6u);
    for (const FVNTileLayout& Tile : Fixed)
    {
        EXPECT_FLOAT_EQ(Tile.End - Tile.Start, 200.0f);
        // The limits are 0.75 and 1.25 times 1.2 s, the same spread around a base delay that the
        // loop below checks against the params.
        EXPECT_GE(Tile.FallDelay, 0.9f);
        EXPECT_LT(Tile.FallDelay, 1.5f);
    }
    for (const FVNCorridorPiece& Piece : PiecesOf(EVNModule::CrumblingPath, Params))
    {
        const std::vector<FVNTileLayout> Tiles = Vorna::Corridor::PlanCrumbleTiles(Piece, Params);
        // Has to stop the test, because front() on an empty vector is undefined.
        ASSERT_FALSE(Tiles.empty());
        EXPECT_EQ(Tiles.front().Start, Piece.Start);
        for (size_t I = 0; I < Tiles.size(); ++I)
        {
            if (I > 0)
            {
                // Checked from both sides, so neither a crack nor an overlap of more than 1 cm
                // passes.
                EXPECT_NEAR(Tiles[I].Start, Tiles[I - 1].End, 1.0f);
            }
            EXPECT_LE(Tiles[I].End, Piece.End);
            EXPECT_GE(Tiles[I].FallDelay, Params.CrumbleDelayMin * 0.75f - 0.01f);
            EXPECT_LE(Tiles[I].FallDelay, Params.CrumbleDelayMax * 1.25f + 0.01f);
        }
    }
    // A piece too short for a tiled stretch still gets one tile, of no length.
    EXPECT_EQ(Vorna::Corridor::PlanCrumbleTiles(MakePiece(EVNModule::CrumblingPath, 0.0f, 200.0f, 0.0f), Params).size(), 1u);
}

TEST(ObstacleLayouts, LedgesClimbInEqualSteps)
{
    const FVNGenerationParams Params = MakeParams();
    struct FCase
    {
        float Rise;
        size_t Ledges;
    };
    // N ledges make N + 1 steps, the last one going from a ledge to the far floor. A rise of 420
    // has two ledges and three steps of 140; 800 has five ledges and six steps of about 133. A
    // rise of 140, or none at all, still gets one ledge.
    for (const FCase Case : {FCase{420.0f, 2}, FCase{400.0f, 2}, FCase{140.0f, 1}, FCase{800.0f, 5}, FCase{0.0f, 1}})
    {
        FVNCorridorPiece Down = MakePiece(EVNModule::ShaftDown, 0.0f, 900.0f, 0.5f);
        Down.FloorEnd = -Case.Rise;
        const std::vector<FVNLedgeLayout> Ledges = Vorna::Corridor::PlanShaftLedges(Down, Params);
        ASSERT_EQ(Ledges.size(), Case.Ledges) << "rise " << Case.Rise;
        if (Case.Rise == 420.0f)
        {
            EXPECT_FLOAT_EQ(Ledges[0].Height, -140.0f);
            EXPECT_FLOAT_EQ(Ledges[1].Height, -280.0f);
        }
    }
    // Unlike the blade or stone planners, this one looks at the module and gives nothing for a
    // piece that is not a shaft.
    EXPECT_TRUE(Vorna::Corridor::PlanShaftLedges(MakePiece(EVNModule::Flat, 0.0f, 900.0f, 0.5f), Params).empty());

    for (const FVNCorridorPiece& Down : PiecesOf(EVNModule::ShaftDown, Params))
    {
        // The drop, and a climb back up from the same depth.
        FVNCorridorPiece Up = MakePiece(EVNModule::ShaftUp, Down.End, Down.End + 500.0f, Down.Difficulty, Down.Seed);
        // Starts the climb at the bottom of the drop; FloorEnd keeps its default, and the last
        // step below is measured against it.
        Up.FloorStart = Down.FloorEnd;
        for (const FVNCorridorPiece& Shaft : {Down, Up})
        {
            const std::vector<FVNLedgeLayout> Ledges = Vorna::Corridor::PlanShaftLedges(Shaft, Params);
            ASSERT_FALSE(Ledges.empty());
            float Previous = Shaft.FloorStart;
            for (size_t I = 0; I < Ledges.size(); ++I)
            {
                const FVNLedgeLayout& Ledge = Ledges[I];
                EXPECT_GE(Ledge.Start, Shaft.Start);
                EXPECT_LE(Ledge.End, Shaft.End);
                if (Shaft.Module == EVNModule::ShaftUp)
                {
                    // On the way up all ledges share the same 100 cm stretch, one above the other,
                    // and differ in height and side. On the way down they may lie anywhere inside
                    // the piece.
                    EXPECT_EQ(Ledge.Start, Shaft.Start + 100.0f);
                    EXPECT_EQ(Ledge.End, Shaft.Start + 200.0f);
                }
                EXPECT_LE(std::fabs(Ledge.Height - Previous), Params.ShaftStepMax * 100.0f + 1.0f);
                if (I > 0)
                {
                    // A negative product means opposite signs, so the next ledge hangs on the
                    // other wall. The lower limit of 0.35 on the size keeps each one off the
                    // middle and rules out a side of 0.
                    EXPECT_LT(Ledge.Side * Ledges[I - 1].Side, 0.0f) << "ledges alternate walls";
                }
                EXPECT_GE(std::fabs(Ledge.Side), 0.35f);
                EXPECT_LE(std::fabs(Ledge.Side), 1.0f);
                Previous = Ledge.Height;
            }
            // The step from the last ledge to the floor at the far end obeys the same limit;
            // without this check a missing final ledge would go unnoticed.
            EXPECT_LE(std::fabs(Shaft.FloorEnd - Previous), Params.ShaftStepMax * 100.0f + 1.0f);
        }
    }
}

TEST(ObstacleLayouts, AnglesFollowTheClock)
{
    FVNBladeLayout Blade; // period 2, phase 0, swing 60
    // A quarter of the 2 s period brings the sine to its peak, near +60 degrees; three quarters,
    // at 1.5 s, bring it near -60.
    EXPECT_GT(Vorna::Corridor::BladeAngle(Blade, 0.5), 50.0f);
    EXPECT_LT(Vorna::Corridor::BladeAngle(Blade, 1.5), -50.0f);
    EXPECT_EQ(Vorna::Corridor::BladeAngle(Blade, 12.25), Vorna::Corridor::BladeAngle(Blade, 12.25));

    FVNSpinBarLayout Bar;
    Bar.Period = 2.0f;
    const float Quarter = Vorna::Corridor::SpinBarAngle(Bar, 0.5);
    // A quarter period is a quarter turn. Adding 360 before the remainder lets the planner give
    // the angle as 90 or as -270.
    EXPECT_NEAR(std::fmod(Quarter + 360.0f, 360.0f), 90.0f, 0.5f);
    // One whole period later the angle is the same number, so it is wrapped and does not grow with
    // the clock.
    EXPECT_NEAR(Vorna::Corridor::SpinBarAngle(Bar, 2.5), Quarter, 0.01f);
    Bar.Direction = -1.0f;
    EXPECT_NEAR(Vorna::Corridor::SpinBarAngle(Bar, 0.5), -90.0f, 0.5f);

    // A period of 0 counts as the shortest allowed one.
    Blade.Period = 0.0f;
    FVNBladeLayout Shortest = Blade;
    Shortest.Period = 0.1f;
    // The shortest period is 0.1 s for a blade and 0.2 s for a bar. Without these limits a period
    // of 0 from the settings would divide by zero.
    EXPECT_EQ(Vorna::Corridor::BladeAngle(Blade, 3.37), Vorna::Corridor::BladeAngle(Shortest, 3.37));
    Bar.Period = 0.0f;
    FVNSpinBarLayout Quickest = Bar;
    Quickest.Period = 0.2f;
    EXPECT_EQ(Vorna::Corridor::SpinBarAngle(Bar, 3.37), Vorna::Corridor::SpinBarAngle(Quickest, 3.37));
}

TEST(ObstacleLayouts, SamePieceLaysOutTheSameParts)
{
    const FVNGenerationParams Params = MakeParams();
    // Given a depth so that the ledge planner has a rise to divide; the other planners accept the
    // same piece.
    FVNCorridorPiece Piece = MakePiece(EVNModule::ShaftDown, 500.0f, 1400.0f, 0.6f, 991);
    Piece.FloorEnd = -620.0f;
    auto Same = [](const auto& A, const auto& B) { return A == B; };
    // Two separate calls are compared, so a planner that kept random state between calls, or read
    // anything besides its arguments, would show up as a difference.
    EXPECT_TRUE(Same(Vorna::Corridor::PlanBlades(Piece, Params), Vorna::Corridor::PlanBlades(Piece, Params)));
    EXPECT_TRUE(Same(Vorna::Corridor::PlanSpinBars(Piece, Params), Vorna::Corridor::PlanSpinBars(Piece, Params)));
    EXPECT_TRUE(Same(Vorna::Corridor::PlanRiftBars(Piece, Params), Vorna::Corridor::PlanRiftBars(Piece, Params)));
    EXPECT_TRUE(Same(Vorna::Corridor::PlanStones(Piece, Params), Vorna::Corridor::PlanStones(Piece, Params)));
    EXPECT_TRUE(Same(Vorna::Corridor::PlanCrumbleTiles(Piece, Params), Vorna::Corridor::PlanCrumbleTiles(Piece, Params)));
    EXPECT_TRUE(Same(Vorna::Corridor::PlanShaftLedges(Piece, Params), Vorna::Corridor::PlanShaftLedges(Piece, Params)));
    FVNCorridorPiece Other = Piece;
    Other.Seed = 992;
    // Only the seed differs, which proves that the equality above does not come from ignoring it.
    EXPECT_FALSE(Same(Vorna::Corridor::PlanStones(Piece, Params), Vorna::Corridor::PlanStones(Other, Params)));
}
