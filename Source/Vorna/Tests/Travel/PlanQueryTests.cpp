/*
 * Checks the questions asked of a corridor plan: where there is floor, how deep a pit lies, and
 * which section a distance falls in. Plans come from the planner with fixed seeds, or are put
 * together by hand where an exact boundary matters. The free functions scan the plan and are held
 * to expected values in the earlier tests; the last test then uses them as the measure for
 * FVNPlanQueries, which answers the same questions from a cache. Queries that find nothing must
 * return false and leave the output as it was, so many outputs start from an odd number.
 */
#include "Travel/CorridorTestSupport.h"
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"

#include "Core/RandomStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Vorna::CorridorTest;

namespace
{
FVNCorridorPlan PlanOf(float LengthM, int32 Seed)
{
    return Vorna::Corridor::PlanCorridor(MakeRequest(LengthM, Seed), MakeParams());
}

// The result points into the plan's own piece list, so the plan must outlive it; callers keep the
// plan in a local variable for that reason. It is null when no piece has the module.
const FVNCorridorPiece* FirstOf(const FVNCorridorPlan& Plan, EVNModule Module)
{
    for (const FVNCorridorPiece& Piece : Plan.Pieces)
    {
        if (Piece.Module == Module)
        {
            return &Piece;
        }
    }
    return nullptr;
}

// A plan holding at least one piece of Module.
FVNCorridorPlan PlanWith(EVNModule Module)
{
    // Seeds are tried from 1 to 199 and the first plan that fits is returned, so a test names the
    // module it needs and not a seed that happens to contain it. If none fits, the test is marked
    // as failed and gets an empty plan.
    for (int32 Seed = 1; Seed < 200; ++Seed)
    {
        FVNCorridorPlan Plan = PlanOf(450.0f, Seed);
        if (FirstOf(Plan, Module))
        {
            return Plan;
        }
    }
    ADD_FAILURE() << "no plan with " << Vorna::Corridor::ModuleName(Module);
    return {};
}
} // namespace

TEST(PlanQueries, EmptyPlanIsFlatEverywhere)
{
    const FVNCorridorPlan Plan;
    // An empty plan stands for the plain corridor: floor at 0 at every distance, even before the
    // start, with no pit and no section.
    for (const float X : {-100.0f, 0.0f, 5000.0f, 1.0e9f})
    {
        float Floor = 123.0f;
        EXPECT_TRUE(Vorna::Corridor::FloorAt(Plan, X, Floor));
        EXPECT_EQ(Floor, 0.0f);
        EXPECT_FALSE(Vorna::Corridor::PitFloorAt(Plan, X, Floor));
        EXPECT_EQ(Vorna::Corridor::SectionIndexAt(Plan, X), -1);
        EXPECT_EQ(Vorna::Corridor::SectionStartAt(Plan, X), 0.0f);
    }
    EXPECT_EQ(Vorna::Corridor::SectionNames(Plan, MakeParams().Recipes), "");
}

TEST(PlanQueries, GapIsAHoleUpToItsFarLip)
{
    const FVNCorridorPlan Plan = PlanWith(EVNModule::Gap);
    const FVNCorridorPiece& Gap = *FirstOf(Plan, EVNModule::Gap);
    // The open part of a gap is Extra long, counted from the piece's start; what follows up to the
    // piece's end is landing.
    const float Lip = Gap.Start + Gap.Extra;
    float Floor = -7.0f;
    EXPECT_FALSE(Vorna::Corridor::FloorAt(Plan, Gap.Start + 1.0f, Floor));
    EXPECT_EQ(Floor, -7.0f) << "no floor leaves the output alone";
    EXPECT_FALSE(Vorna::Corridor::FloorAt(Plan, Lip - 0.5f, Floor));
    // The lip itself already belongs to the landing: half a unit before it there is no floor, and
    // exactly on it the floor is FloorEnd. The pit query turns false at the same point.
    EXPECT_TRUE(Vorna::Corridor::FloorAt(Plan, Lip, Floor));
    EXPECT_EQ(Floor, Gap.FloorEnd);

    float Pit = 0.0f;
    EXPECT_TRUE(Vorna::Corridor::PitFloorAt(Plan, Gap.Start + 1.0f, Pit));
    // The depth is measured from the lower of the two edges, and PitDepth is in metres while
    // floors are in centimetres, hence the factor of 100.
    EXPECT_EQ(Pit, std::min(Gap.FloorStart, Gap.FloorEnd) - Plan.Params.PitDepth * 100.0f);
    EXPECT_FALSE(Vorna::Corridor::PitFloorAt(Plan, Lip, Pit));
}

TEST(PlanQueries, BoundaryBelongsToTheEarlierPiece)
{
    FVNCorridorPlan Plan;
    FVNCorridorPiece Step;
    Step.Module = EVNModule::StepUp;
    Step.Start = 0.0f;
    Step.End = 300.0f;
    Step.FloorEnd = 80.0f;
    FVNCorridorPiece Next = Step;
    Next.Module = EVNModule::StepUp;
    Next.Start = 300.0f;
    Next.End = 600.0f;
    Next.FloorStart = 80.0f;
    Next.FloorEnd = 160.0f;
    Plan.Pieces = {Step, Next};
    float Floor = 0.0f;
    // Both steps touch 300. The earlier one answers with its FloorEnd of 80; had the later one
    // been chosen, the result would be 160, as a step takes its new height from its first point.
    ASSERT_TRUE(Vorna::Corridor::FloorAt(Plan, 300.0f, Floor));
    EXPECT_EQ(Floor, 80.0f);
    ASSERT_TRUE(Vorna::Corridor::FloorAt(Plan, 0.0f, Floor));
    EXPECT_EQ(Floor, 80.0f) << "a step's new height holds from the piece's start";
    EXPECT_EQ(FVNPlanQueries(Plan).PieceIndexAt(300.0f), 0);
}

TEST(PlanQueries, RampsInterpolateAndCrumblingTilesStand)
{
    const FVNCorridorPlan Ramps = PlanWith(EVNModule::RampUp);
    const FVNCorridorPiece& Ramp = *FirstOf(Ramps, EVNModule::RampUp);
    float Floor = 0.0f;
    ASSERT_TRUE(Vorna::Corridor::FloorAt(Ramps, (Ramp.Start + Ramp.End) * 0.5f, Floor));
    // The middle of a ramp is the mean of its two heights. The tolerance allows for float rounding
    // in the interpolation.
    EXPECT_NEAR(Floor, (Ramp.FloorStart + Ramp.FloorEnd) * 0.5f, 0.01f);

    const FVNCorridorPlan Tiles = PlanWith(EVNModule::CrumblingPath);
    const FVNCorridorPiece& Path = *FirstOf(Tiles, EVNModule::CrumblingPath);
    // The last 300 of the piece are a solid landing, so the tiles end at End - 300. For a piece
    // from 1000 to 2200 the tiles run to 1900, their middle is 1450, and End - 100 = 2100 lies on
    // the landing.
    const float Middle = (Path.Start + Path.End - 300.0f) * 0.5f;
    ASSERT_TRUE(Vorna::Corridor::FloorAt(Tiles, Middle, Floor));
    EXPECT_EQ(Floor, Path.FloorStart);
    float Pit = 0.0f;
    // Over the tiles both queries succeed at the same distance: the floor is the standing tile,
    // and the pit is what lies beneath once it has fallen.
    ASSERT_TRUE(Vorna::Corridor::PitFloorAt(Tiles, Middle, Pit));
    EXPECT_LT(Pit, Path.FloorStart);
    EXPECT_FALSE(Vorna::Corridor::PitFloorAt(Tiles, Path.End - 100.0f, Pit)) << "the landing is solid";
}

TEST(PlanQueries, StonesAndLedgesCarryTheFloorOverTheirPits)
{
    const FVNCorridorPlan Plan = PlanWith(EVNModule::FloatingStones);
    const FVNCorridorPiece& Field = *FirstOf(Plan, EVNModule::FloatingStones);
    const std::vector<FVNStoneLayout> Stones = Vorna::Corridor::PlanStones(Field, Plan.Params);
    float Floor = 0.0f;
    ASSERT_TRUE(Vorna::Corridor::FloorAt(Plan, (Stones[0].Start + Stones[0].End) * 0.5f, Floor));
    EXPECT_EQ(Floor, Stones[0].Height);
    EXPECT_FALSE(Vorna::Corridor::FloorAt(Plan, Stones[0].Start - 1.0f, Floor)) << "between stones";

    const FVNCorridorPlan Shafts = PlanWith(EVNModule::ShaftDown);
    const FVNCorridorPiece& Shaft = *FirstOf(Shafts, EVNModule::ShaftDown);
    const std::vector<FVNLedgeLayout> Ledges = Vorna::Corridor::PlanShaftLedges(Shaft, Shafts.Params);
    ASSERT_FALSE(Ledges.empty());
    // Ledges can overlap along the corridor, and the query answers with the lowest one. With
    // ledges at -200 and -500 over the same point, the floor is -500. The first ledge contains
    // OnFirst itself, so Lowest is always replaced.
    float Lowest = std::numeric_limits<float>::max();
    const float OnFirst = (Ledges[0].Start + Ledges[0].End) * 0.5f;
    for (const FVNLedgeLayout& Ledge : Ledges)
    {
        if (Ledge.Start <= OnFirst && OnFirst <= Ledge.End)
        {
            Lowest = std::min(Lowest, Ledge.Height);
        }
    }
    ASSERT_TRUE(Vorna::Corridor::FloorAt(Shafts, OnFirst, Floor));
    EXPECT_EQ(Floor, Lowest);
    ASSERT_TRUE(Vorna::Corridor::FloorAt(Shafts, Shaft.End - 1.0f, Floor));
    EXPECT_EQ(Floor, Shaft.FloorEnd);
}

TEST(PlanQueries, SectionsAnswerByDistance)
{
    const FVNCorridorPlan Plan = PlanOf(450.0f, 12);
    // The later checks for index 4 depend on this seed giving exactly five sections.
    ASSERT_EQ(Plan.Sections.size(), 5u);
    EXPECT_EQ(Vorna::Corridor::SectionIndexAt(Plan, 10.0f), -1) << "the first flat";
    EXPECT_EQ(Vorna::Corridor::SectionStartAt(Plan, 10.0f), 0.0f);
    for (size_t K = 0; K < Plan.Sections.size(); ++K)
    {
        const FVNCorridorSection& Section = Plan.Sections[K];
        // A section's start counts as inside it, so the index changes exactly there.
        EXPECT_EQ(Vorna::Corridor::SectionIndexAt(Plan, Section.Start), static_cast<int32>(K));
        EXPECT_EQ(Vorna::Corridor::SectionStartAt(Plan, (Section.Start + Section.End) * 0.5f), Section.Start);
    }
    for (const FVNCorridorPiece& Piece : Plan.Pieces)
    {
        if (Piece.Module == EVNModule::Rest)
        {
            const float Inside = (Piece.Start + Piece.End) * 0.5f;
            EXPECT_EQ(Vorna::Corridor::SectionIndexAt(Plan, Inside), -1) << "inside a rest";
            // The two queries differ inside a rest: there is no section index, yet the start still
            // refers to the section the rest piece is assigned to.
            EXPECT_EQ(Vorna::Corridor::SectionStartAt(Plan, Inside), Plan.Sections[Piece.Section].Start);
        }
    }
    EXPECT_EQ(Vorna::Corridor::SectionIndexAt(Plan, Plan.Length - 1.0f), 4) << "the last flat";
    // Any distance past the end keeps the last section and doesn't fall back to -1.
    EXPECT_EQ(Vorna::Corridor::SectionIndexAt(Plan, Plan.Length + 1.0e6f), 4);
}

TEST(PlanQueries, SectionNamesJoinRecipeNames)
{
    FVNCorridorPlan Plan;
    // The first number of each section is its recipe index. 0 and 2 find a name in the list; 7 is
    // past its end and -1 is before its start, and both are written as "plain".
    Plan.Sections = {{0, 0.0f, 10.0f, 0.0f}, {2, 20.0f, 30.0f, 0.0f}, {7, 40.0f, 50.0f, 0.0f}, {-1, 60.0f, 70.0f, 0.0f}};
    EXPECT_EQ(Vorna::Corridor::SectionNames(Plan, MakeParams().Recipes), "ground, depths, plain, plain");
}

TEST(PlanQueries, BaseLevelAndClimbEnd)
{
    EXPECT_EQ(Vorna::Corridor::BaseLevel(FVNGenerationParams()), -1050.0f);
    FVNGenerationParams NoShafts;
    NoShafts.ShaftDepthMax = -3.0f;
    EXPECT_EQ(Vorna::Corridor::BaseLevel(NoShafts), -250.0f);
    FVNCorridorPiece Up;
    Up.Start = 1234.0f;
    // The climb ends 200 after the start of the piece: 1234 + 200 = 1434.
    EXPECT_EQ(Vorna::Corridor::ShaftUpClimbEnd(Up), 1434.0f);
}

// The cached queries must answer exactly as the scanning ones, everywhere.
TEST(PlanQueries, CachedQueriesAgreeWithTheScan)
{
    FVNCorridorPlan Shuffled = PlanOf(200.0f, 3);
    std::swap(Shuffled.Pieces[2], Shuffled.Pieces[5]); // out of order: the cache must fall back
    std::swap(Shuffled.Sections.front(), Shuffled.Sections.back());
    // The list mixes short, long, pit-filled, shuffled and empty plans, so both the cached path
    // and the fallback to scanning are compared.
    std::vector<FVNCorridorPlan> Plans = {PlanOf(80.0f, 1), PlanOf(450.0f, 2), PlanOf(3000.0f, 3),
        PlanWith(EVNModule::FloatingStones), PlanWith(EVNModule::ShaftDown), Shuffled, FVNCorridorPlan()};
    FRandomStream Stream(99);
    for (const FVNCorridorPlan& Plan : Plans)
    {
        const FVNPlanQueries Queries(Plan);
        // NaN is included because every ordered comparison with it is false, which could send a
        // scan and a cached search to different answers.
        std::vector<float> Xs = {-1.0f, 0.0f, Plan.Length, Plan.Length + 5.0f, std::numeric_limits<float>::quiet_NaN()};
        for (const FVNCorridorPiece& Piece : Plan.Pieces)
        {
            // These are the places where answers change: piece ends, the far lip of a gap at Start
            // + Extra, and the landing at End - 300. Random distances would rarely hit them
            // exactly.
            Xs.insert(Xs.end(), {Piece.Start, Piece.End, Piece.Start + 0.25f, Piece.End - 300.0f, Piece.Start + Piece.Extra});
        }
        for (const FVNCorridorSection& Section : Plan.Sections)
        {
            Xs.insert(Xs.end(), {Section.Start, Section.End, Section.End - 1.0f});
        }
        for (int32 I = 0; I < 2000; ++I)
        {
            // The fraction is stretched to run from 100 before the start to 100 past the end, and
            // the fixed stream seed repeats the same distances on each run.
            Xs.push_back(Stream.GetFraction() * (Plan.Length + 200.0f) - 100.0f);
        }
        for (const float X : Xs)
        {
            float A = -3.0f;
            float B = -3.0f;
            EXPECT_EQ(Vorna::Corridor::FloorAt(Plan, X, A), Queries.FloorAt(X, B)) << X;
            EXPECT_EQ(A, B) << X;
            // Both outputs go back to the same odd value, so if one query writes and the other
            // doesn't, the difference shows. Without the reset, the floor heights from above would
            // still be in them.
            A = B = -3.0f;
            EXPECT_EQ(Vorna::Corridor::PitFloorAt(Plan, X, A), Queries.PitFloorAt(X, B)) << X;
            EXPECT_EQ(A, B) << X;
            EXPECT_EQ(Vorna::Corridor::SectionIndexAt(Plan, X), Queries.SectionIndexAt(X)) << X;
            EXPECT_EQ(Vorna::Corridor::SectionStartAt(Plan, X), Queries.SectionStartAt(X)) << X;
        }
    }
}
