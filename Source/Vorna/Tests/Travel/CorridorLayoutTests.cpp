/*
 * Lays out corridor plans built by hand, and one from the planner, and checks the boxes that come
 * out: their kinds and order, colours, tags, sizes and heights. FPlanBuilder chains pieces into a
 * plan, LayOut runs LayOutCorridor on it, and an FBoxRecorder keeps the emitted boxes in call
 * order. Many checks find a box by its index, so they depend on how many boxes the pieces before
 * it emit. Where a count or height follows from a piece's seed, the tests call PlanStones,
 * PlanRiftBars or PlanShaftLedges on the same piece and compare with that.
 */
#include "Travel/CorridorTestSupport.h"
#include "Vorna/Travel/Planning/VNCorridorLayout.h"
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vorna::CorridorTest;

namespace
{
// The cross-section in centimetres that LayOut and the expected wall, stone and bar positions
// share.
constexpr float Width = 600.0f;
constexpr float Height = 400.0f;

// Compares without a tolerance, because the layout is expected to pass the colour constants and
// tints on unchanged.
bool SameColour(const FLinearColor& A, const FLinearColor& B)
{
    return A.R == B.R && A.G == B.G && A.B == B.B && A.A == B.A;
}

// Builds a plan piece by piece without the planner. Each piece starts at the distance and floor
// height where the last one ended, so hand-made plans have no breaks.
struct FPlanBuilder
{
    FVNCorridorPlan Plan;

    // A Flat of 950 followed by a Gap of 800 gives pieces from 0 to 950 and from 950 to 1750.
    // Extra depends on the module: a step's height, a shaft's depth or the number of pillars. The
    // returned reference lasts only until the next Add, since push_back may move the pieces.
    FVNCorridorPiece& Add(EVNModule Module, float Length, float FloorEnd, float Extra = 0.0f, int32 Section = 0)
    {
        FVNCorridorPiece Piece;
        Piece.Module = Module;
        Piece.Start = Plan.Pieces.empty() ? 0.0f : Plan.Pieces.back().End;
        Piece.End = Piece.Start + Length;
        Piece.FloorStart = Plan.Pieces.empty() ? 0.0f : Plan.Pieces.back().FloorEnd;
        Piece.FloorEnd = FloorEnd;
        Piece.Extra = Extra;
        Piece.Section = Section;
        Piece.Difficulty = 0.6f;
        // The seed follows the index, 13 for the first piece and 7932 for the second, so pieces of
        // one plan do not share a seed.
        Piece.Seed = static_cast<int32>(Plan.Pieces.size()) * 7919 + 13;
        Plan.Pieces.push_back(Piece);
        Plan.Length = Piece.End;
        return Plan.Pieces.back();
    }
};

// One piece of every module, in two sections: the first with recipe 0, the second with
// a recipe index that names no recipe.
FVNCorridorPlan MakeEveryModulePlan()
{
    FPlanBuilder B;
    B.Plan.Params = MakeParams();
    B.Add(EVNModule::Flat, 950.0f, 0.0f, 0.0f, -1);
    B.Add(EVNModule::Gap, 800.0f, 0.0f, 500.0f);
    B.Add(EVNModule::RampUp, 800.0f, 150.0f);
    B.Add(EVNModule::StepUp, 300.0f, 200.0f, 50.0f);
    B.Add(EVNModule::StepDown, 300.0f, 100.0f, 100.0f);
    B.Add(EVNModule::RampDown, 800.0f, 0.0f);
    B.Add(EVNModule::Pillars, 1400.0f, 0.0f, 3.0f);
    B.Add(EVNModule::Rest, 600.0f, 0.0f);
    B.Add(EVNModule::FloatingStones, 1500.0f, 0.0f, 0.0f, 1);
    B.Add(EVNModule::CrumblingPath, 1500.0f, 0.0f, 0.0f, 1);
    B.Add(EVNModule::LowRift, 1400.0f, 0.0f, 0.0f, 1);
    B.Add(EVNModule::SwingingBlades, 1600.0f, 0.0f, 0.0f, 1);
    B.Add(EVNModule::PressurePlates, 1800.0f, 0.0f, 0.0f, 1);
    B.Add(EVNModule::SpinningBar, 1200.0f, 0.0f, 0.0f, 1);
    // The shaft goes down 600 and the next piece climbs the same 600, which brings the floor back
    // to 0 for the last flat.
    B.Add(EVNModule::ShaftDown, 900.0f, -600.0f, 600.0f, 1);
    B.Add(EVNModule::ShaftUp, 500.0f, 0.0f, 600.0f, 1);
    B.Add(EVNModule::Flat, 600.0f, 0.0f, 0.0f, -1);
    // The gap through the pillars take 800 + 800 + 300 + 300 + 800 + 1400 = 4400 cm, hence 950 to
    // 5350. The rest adds 600 before the second section starts at 5950. With index 99 the lookup
    // finds no recipe, so the tint must fall back to DefaultTint.
    B.Plan.Sections = {{0, 950.0f, 5350.0f, 0.6f}, {99, 5950.0f, 19000.0f, 0.6f}};
    return B.Plan;
}

// Reduces the boxes to their kinds, so one vector comparison checks both order and count.
std::vector<EVNPieceBox> KindsOf(const FBoxRecorder& Recorder)
{
    std::vector<EVNPieceBox> Kinds;
    for (const FRecordedBox& Box : Recorder.Boxes)
    {
        Kinds.push_back(Box.Kind);
    }
    return Kinds;
}

// Takes the parameters from the plan itself, so a test that needs other settings must put them
// into Plan.Params before calling this.
FBoxRecorder LayOut(const FVNCorridorPlan& Plan, bool bEdgeHighlights = true)
{
    FBoxRecorder Recorder;
    Vorna::Corridor::LayOutCorridor(Plan, Width, Height, Plan.Params, FName("VNWall"), bEdgeHighlights, Recorder.Emitter());
    return Recorder;
}
} // namespace

TEST(CorridorLayout, EmptyPlanGetsOnlyTheLowerWalls)
{
    FVNCorridorPlan Plan;
    Plan.Length = 5000.0f;
    const FBoxRecorder Recorder = LayOut(Plan);
    ASSERT_EQ(Recorder.Boxes.size(), 2u);
    // Half the width plus half the wall's thickness of 50 is 325, so the inner faces stand at 300
    // on either side. The wall on the negative side comes first.
    const double Sides[] = {-(Width * 0.5 + 25.0), Width * 0.5 + 25.0};
    for (size_t I = 0; I < 2; ++I)
    {
        const FRecordedBox& Wall = Recorder.Boxes[I];
        EXPECT_EQ(Wall.Kind, EVNPieceBox::LowerWall);
        EXPECT_EQ(Wall.Centre.X, 2500.0);
        EXPECT_EQ(Wall.Centre.Y, Sides[I]);
        // With a height of 1050 this centre puts the wall's top at 0, level with the starting
        // floor.
        EXPECT_EQ(Wall.Centre.Z, -525.0);
        EXPECT_EQ(Wall.Size.X, 5000.0);
        EXPECT_EQ(Wall.Size.Y, 50.0);
        EXPECT_EQ(Wall.Size.Z, 1050.0) << "down to the base level, 1050 cm with default parameters";
        EXPECT_TRUE(SameColour(Wall.Colour, Vorna::Corridor::DefaultTint));
    }
}

TEST(CorridorLayout, BoxesComeInTheOrderOfThePieceTable)
{
    const FVNCorridorPlan Plan = MakeEveryModulePlan();
    const FVNGenerationParams& P = Plan.Params;
    using K = EVNPieceBox;
    // Must list the pieces in the order MakeEveryModulePlan adds them. The indices 8, 10, 14 and
    // 15 used below count into that same order.
    std::vector<K> Expected = {
        K::Solid,                                 // Flat
        K::PitFloor, K::Solid, K::EdgeStrip, K::EdgeStrip, // Gap
        K::Solid, K::Solid,                       // RampUp: floor, slab
        K::Solid, K::EdgeStrip,                   // StepUp
        K::Solid, K::EdgeStrip,                   // StepDown
        K::Solid, K::Solid,                       // RampDown
        K::Solid, K::Pillar, K::Pillar, K::Pillar, // Pillars
        K::Solid, K::RestMarker,                  // Rest
        K::PitFloor};                             // FloatingStones
    // The number of stones depends on the piece's seed and the parameters, so it is asked of
    // PlanStones instead of written down.
    for (size_t I = 0; I < Vorna::Corridor::PlanStones(Plan.Pieces[8], P).size(); ++I)
    {
        Expected.insert(Expected.end(), {K::Solid, K::EdgeStrip});
    }
    // After the stones come a strip, the solid floor that ends the field, and one more strip.
    Expected.insert(Expected.end(), {K::EdgeStrip, K::Solid, K::EdgeStrip});
    Expected.insert(Expected.end(), {K::PitFloor, K::Solid, K::EdgeStrip}); // CrumblingPath
    Expected.push_back(K::Solid);                                           // LowRift
    Expected.insert(Expected.end(), Vorna::Corridor::PlanRiftBars(Plan.Pieces[10], P).size(), K::RiftBar);
    Expected.insert(Expected.end(), {K::Solid, K::Solid, K::Solid});        // blades, plates, spinning bar
    Expected.push_back(K::PitFloor);                                        // ShaftDown
    for (size_t I = 0; I < Vorna::Corridor::PlanShaftLedges(Plan.Pieces[14], P).size(); ++I)
    {
        Expected.insert(Expected.end(), {K::Solid, K::EdgeStrip});
    }
    Expected.insert(Expected.end(), {K::Solid, K::EdgeStrip, K::EdgeStrip});
    Expected.push_back(K::PitFloor); // ShaftUp
    for (size_t I = 0; I < Vorna::Corridor::PlanShaftLedges(Plan.Pieces[15], P).size(); ++I)
    {
        Expected.insert(Expected.end(), {K::Solid, K::EdgeStrip});
    }
    Expected.insert(Expected.end(), {K::Solid, K::ClimbWall, K::EdgeStrip});
    Expected.insert(Expected.end(), {K::Solid, K::LowerWall, K::LowerWall}); // last flat, walls

    const FBoxRecorder Recorder = LayOut(Plan);
    // Stops the test on a mismatch, since the colour checks below read boxes by fixed index.
    ASSERT_EQ(KindsOf(Recorder), Expected);

    const FLinearColor Recipe0 = P.Recipes[0].Tint;
    EXPECT_TRUE(SameColour(Recorder.Boxes[0].Colour, Vorna::Corridor::DefaultTint)) << "the first flat has no section";
    EXPECT_TRUE(SameColour(Recorder.Boxes[2].Colour, Recipe0)) << "gap floor in its recipe's tint";
    // The pieces before the stones emit 1 + 4 + 2 + 2 + 2 + 2 + 4 + 2 = 19 boxes, so index 19 is
    // the pit under the stones. The box after it is the first stone, which needs PlanStones to
    // give at least one.
    size_t StonesPit = 19;
    EXPECT_TRUE(SameColour(Recorder.Boxes[StonesPit].Colour, Vorna::CorridorColours::PitFloor));
    EXPECT_TRUE(SameColour(Recorder.Boxes[StonesPit + 1].Colour, Vorna::CorridorColours::Stone));
    for (const FRecordedBox& Box : Recorder.Boxes)
    {
        switch (Box.Kind)
        {
        case K::PitFloor: EXPECT_TRUE(SameColour(Box.Colour, Vorna::CorridorColours::PitFloor)); break;
        case K::EdgeStrip: EXPECT_TRUE(SameColour(Box.Colour, Vorna::CorridorColours::EdgeStrip)); break;
        case K::RestMarker: EXPECT_TRUE(SameColour(Box.Colour, Vorna::CorridorColours::RestMarker)); break;
        case K::Pillar: EXPECT_TRUE(SameColour(Box.Colour, Vorna::CorridorColours::Pillar)); break;
        case K::RiftBar: EXPECT_TRUE(SameColour(Box.Colour, Vorna::CorridorColours::RiftBar)); break;
        case K::LowerWall: EXPECT_TRUE(SameColour(Box.Colour, Vorna::Corridor::DefaultTint)); break;
        case K::ClimbWall:
            EXPECT_TRUE(SameColour(Box.Colour, Vorna::Corridor::DefaultTint)) << "section 1 names no recipe";
            break;
        case K::Solid:
        {
            // A solid box may be a floor in its recipe's tint or the default one, a stone or a
            // ledge. No other colour may appear.
            const bool bKnown = SameColour(Box.Colour, Recipe0) || SameColour(Box.Colour, Vorna::Corridor::DefaultTint)
                || SameColour(Box.Colour, Vorna::CorridorColours::Stone) || SameColour(Box.Colour, Vorna::CorridorColours::Ledge);
            EXPECT_TRUE(bKnown);
            break;
        }
        }
    }
}

TEST(CorridorLayout, EdgeHighlightsOffDropsEveryStripButKeepsRestMarkers)
{
    const FVNCorridorPlan Plan = MakeEveryModulePlan();
    const FBoxRecorder With = LayOut(Plan, true);
    const FBoxRecorder Without = LayOut(Plan, false);
    size_t Strips = 0;
    for (const FRecordedBox& Box : With.Boxes)
    {
        Strips += Box.Kind == EVNPieceBox::EdgeStrip ? 1 : 0;
    }
    // Without a strip in the first layout the comparisons below would hold for a layout that
    // ignores the switch.
    ASSERT_GT(Strips, 0u);
    EXPECT_EQ(Without.Boxes.size(), With.Boxes.size() - Strips);
    size_t Markers = 0;
    for (const FRecordedBox& Box : Without.Boxes)
    {
        EXPECT_NE(Box.Kind, EVNPieceBox::EdgeStrip);
        Markers += Box.Kind == EVNPieceBox::RestMarker ? 1 : 0;
    }
    EXPECT_EQ(Markers, 1u);
}

TEST(CorridorLayout, OnlyPitFloorsAndLowerWallsCarryTheWallTag)
{
    const FBoxRecorder Recorder = LayOut(MakeEveryModulePlan());
    for (const FRecordedBox& Box : Recorder.Boxes)
    {
        const bool bWall = Box.Kind == EVNPieceBox::PitFloor || Box.Kind == EVNPieceBox::LowerWall;
        // Stops here on a wrong count, because the next check reads the first tag.
        ASSERT_EQ(Box.Tags.size(), bWall ? 1u : 0u) << VNEnum::ToString(Box.Kind);
        if (bWall)
        {
            EXPECT_EQ(Box.Tags[0], FName("VNWall"));
        }
    }
    // An emitter that makes nothing is fine: no tag to add.
    Vorna::Corridor::LayOutCorridor(MakeEveryModulePlan(), Width, Height, MakeParams(), FName("VNWall"), true,
        [](const FVector&, const FVector&, const FRotator&, const FLinearColor&, EVNPieceBox) { return nullptr; });
}

TEST(CorridorLayout, RampSlabJoinsTheFloorsAtBothEnds)
{
    FPlanBuilder B;
    B.Add(EVNModule::RampUp, 800.0f, 150.0f);
    const FBoxRecorder Recorder = LayOut(B.Plan);
    // The ramp gives its floor block and its slab, and the two lower walls follow.
    ASSERT_EQ(Recorder.Boxes.size(), 4u);
    const FRecordedBox& Slab = Recorder.Boxes[1];
    EXPECT_NEAR(Slab.Rotation.Pitch, 10.6197, 0.0005);
    // The slope is sqrt(800² + 150²) = 813.941 long, plus 2 cm of overlap at each end. Its angle
    // is atan(150 / 800) = 10.6197 degrees.
    EXPECT_NEAR(Slab.Size.X, 817.941, 0.0005);
    // The slab is 60 thick, so its centre lies 30 below the middle of the slope (400, 75),
    // measured at right angles to it: 400 + 30 x sin = 405.529 and 75 - 30 x cos = 45.514.
    EXPECT_NEAR(Slab.Centre.X, 405.529, 0.0005);
    EXPECT_NEAR(Slab.Centre.Z, 45.514, 0.0005);
    EXPECT_EQ(Slab.Size.Z, 60.0);
    // The top surface runs 2 cm past (0, 0) and (800, 150).
    const double A = Slab.Rotation.Pitch / 57.29577951308232;
    // Goes back from the centre to the top surface, half the thickness along the slab's normal.
    const double TopX = Slab.Centre.X - 30.0 * std::sin(A);
    const double TopZ = Slab.Centre.Z + 30.0 * std::cos(A);
    // Takes off the overlap, so that the ends computed below are the points where the ramp meets
    // the floors.
    const double Half = (Slab.Size.X - 4.0) / 2.0;
    EXPECT_NEAR(TopX - Half * std::cos(A), 0.0, 0.01);
    EXPECT_NEAR(TopZ - Half * std::sin(A), 0.0, 0.01);
    EXPECT_NEAR(TopX + Half * std::cos(A), 800.0, 0.01);
    EXPECT_NEAR(TopZ + Half * std::sin(A), 150.0, 0.01);
    // Under the slab, the block reaches the lower floor.
    EXPECT_EQ(Recorder.Boxes[0].Centre.Z + Recorder.Boxes[0].Size.Z / 2.0, 0.0);
}

TEST(CorridorLayout, StonesAndPitsSitAtTheirHeights)
{
    FPlanBuilder B;
    B.Plan.Params = MakeParams();
    B.Add(EVNModule::StepUp, 300.0f, 120.0f, 120.0f);
    FVNCorridorPiece& Field = B.Add(EVNModule::FloatingStones, 1800.0f, 120.0f);
    // A copy, so the later PlanStones call gets the same seed and floor height without relying on
    // a reference into the builder's vector.
    const FVNCorridorPiece Stones = Field;
    const FBoxRecorder Recorder = LayOut(B.Plan);
    // The step emits a floor and a strip, so the pit under the stones is the third box.
    const FRecordedBox& Pit = Recorder.Boxes[2];
    ASSERT_EQ(Pit.Kind, EVNPieceBox::PitFloor);
    // The pit's top lies 200 below the raised floor of 120, at -80. A pit measured from 0 would
    // fail here.
    EXPECT_FLOAT_EQ(static_cast<float>(Pit.Centre.Z + Pit.Size.Z / 2.0), 120.0f - 200.0f);
    // The pit stops where the last 300 cm of solid floor begin: 1800 - 300 = 1500.
    EXPECT_FLOAT_EQ(static_cast<float>(Pit.Size.X), 1500.0f);
    size_t Next = 3;
    for (const FVNStoneLayout& Stone : Vorna::Corridor::PlanStones(Stones, B.Plan.Params))
    {
        const FRecordedBox& Box = Recorder.Boxes[Next];
        ASSERT_EQ(Box.Kind, EVNPieceBox::Solid);
        EXPECT_FLOAT_EQ(static_cast<float>(Box.Centre.Z + Box.Size.Z / 2.0), Stone.Height);
        EXPECT_EQ(Box.Size.X, Stone.Size);
        EXPECT_LE(std::fabs(Box.Centre.Y) + Box.Size.Y / 2.0, Width / 2.0 + 0.01) << "inside the corridor";
        Next += 2; // and its strip
    }
}

TEST(CorridorLayout, RiftBarsLeaveTheirClearance)
{
    FPlanBuilder B;
    B.Plan.Params = MakeParams();
    B.Plan.Params.RiftBarsMax = 6;
    bool bHigh = false;
    bool bLow = false;
    for (int32 Seed = 1; Seed <= 12; ++Seed)
    {
        // Clearing the pieces makes the new one start at 0 again and keeps it at index 0, where
        // PlanRiftBars reads it below.
        B.Plan.Pieces.clear();
        // Add gives the first piece of an empty plan the same seed each time, so it is replaced
        // here to get different bars in each round.
        B.Add(EVNModule::LowRift, 1400.0f, 0.0f).Seed = Seed;
        const FBoxRecorder Recorder = LayOut(B.Plan);
        const std::vector<FVNRiftBarLayout> Bars = Vorna::Corridor::PlanRiftBars(B.Plan.Pieces[0], B.Plan.Params);
        for (size_t I = 0; I < Bars.size(); ++I)
        {
            // Box 0 is the floor, and the bars follow in the order PlanRiftBars returns them.
            const FRecordedBox& Box = Recorder.Boxes[1 + I];
            ASSERT_EQ(Box.Kind, EVNPieceBox::RiftBar);
            const double Bottom = Box.Centre.Z - Box.Size.Z / 2.0;
            const double Top = Box.Centre.Z + Box.Size.Z / 2.0;
            if (Bars[I].bHigh)
            {
                // A high bar hangs from the ceiling at 400 and leaves 125 to pass under. A low bar
                // stands on the floor and is 60 high.
                EXPECT_FLOAT_EQ(static_cast<float>(Bottom), 125.0f);
                EXPECT_FLOAT_EQ(static_cast<float>(Top), Height);
            }
            else
            {
                EXPECT_FLOAT_EQ(static_cast<float>(Bottom), 0.0f);
                EXPECT_FLOAT_EQ(static_cast<float>(Top), 60.0f);
            }
            (Bars[I].bHigh ? bHigh : bLow) = true;
        }
    }
    // Both kinds must turn up within the twelve seeds, or one of the branches above would have
    // checked nothing.
    EXPECT_TRUE(bHigh && bLow);
}

TEST(CorridorLayout, SamePlanGivesTheSameBoxes)
{
    // Uses a planned corridor, not a hand-made one, so the comparison covers the seeds and lengths
    // the planner really gives.
    const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(MakeRequest(450.0f, 31), MakeParams());
    const FBoxRecorder A = LayOut(Plan);
    const FBoxRecorder B = LayOut(Plan);
    ASSERT_EQ(A.Boxes.size(), B.Boxes.size());
    for (size_t I = 0; I < A.Boxes.size(); ++I)
    {
        EXPECT_EQ(DescribeBox(A.Boxes[I]), DescribeBox(B.Boxes[I])) << I;
    }
}
