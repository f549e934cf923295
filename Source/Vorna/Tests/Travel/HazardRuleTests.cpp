// The hazards' arithmetic without actors: knocks and launches, tile and wave timing
// (also after weeks of server uptime), gate bits, the weighted surface pick and where
// a creature emerges for fixed random streams.
#include "Vorna/Travel/Hazards/VNHazardRules.h"
#include "Vorna/Travel/Hazards/VNSpawnPlacement.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"

#include "Core/RandomStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Vorna::Hazard;

namespace
{
// Builds a piece with a level floor, since one height goes to both ends. Start, End and Extra are
// in centimetres; for a gap, Extra is the width of the hole.
FVNCorridorPiece Piece(EVNModule Module, float Start, float End, float Extra = 0.0f, float Floor = 0.0f)
{
    FVNCorridorPiece Out;
    Out.Module = Module;
    Out.Start = Start;
    Out.End = End;
    Out.Extra = Extra;
    Out.FloorStart = Floor;
    Out.FloorEnd = Floor;
    return Out;
}

// 0-20 m flat, a hole from 20 m of HoleM metres inside a gap piece, then flat to 100 m.
FVNCorridorPlan PlanWithHole(float HoleM)
{
    FVNCorridorPlan Plan;
    Plan.Length = 10000.0f;
    // The gap piece runs 2 m past its hole. A 4 m hole spans 2000 to 2400 and the piece ends at
    // 2600, so landing just beyond the hole is still inside the gap piece.
    const float GapEnd = 2000.0f + HoleM * 100.0f + 200.0f;
    Plan.Pieces = {Piece(EVNModule::Flat, 0.0f, 2000.0f), Piece(EVNModule::Gap, 2000.0f, GapEnd, HoleM * 100.0f),
        Piece(EVNModule::Flat, GapEnd, 10000.0f)};
    return Plan;
}

// The base case that tests alter one field at a time. AheadMin equals AheadMax, so the distance is
// 10 m whatever the stream draws, and a BehindChance of 0 keeps the spot ahead: a target at 5000
// aims at 6000. Distances ahead and the kind's size are in metres, the corridor's own measures in
// centimetres.
FVNCreatureSpawnInputs Inputs()
{
    FVNCreatureSpawnInputs In;
    In.TargetX = 5000.0f;
    In.AheadMin = 10.0f;
    In.AheadMax = 10.0f;
    In.BehindChance = 0.0f;
    In.KindHeight = 1.8f;
    In.KindRadius = 0.4f;
    In.FloorWeight = 1.0f;
    In.WallWeight = 1.0f;
    In.CeilingWeight = 1.0f;
    In.Length = 10000.0f;
    In.Width = 600.0f;
    In.Height = 500.0f;
    return In;
}

// FloorAt reports through its return value whether there is a floor at X; the height it writes is
// not needed here.
bool IsHole(const FVNCorridorPlan& Plan, float X)
{
    float Floor = 0.0f;
    return !Vorna::Corridor::FloorAt(Plan, X, Floor);
}

// How many draws a call took, by replaying a fresh stream of the same seed.
int32 DrawsTaken(int32 Seed, const FRandomStream& After)
{
    FRandomStream Replay(Seed);
    for (int32 Draws = 0; Draws < 10; ++Draws)
    {
        // The seeds are compared before drawing, so a call that drew nothing gives 0. Up to nine
        // draws can be recognised; beyond that the answer is -1, which matches no expected count.
        if (Replay.GetCurrentSeed() == After.GetCurrentSeed())
        {
            return Draws;
        }
        Replay.GetFraction();
    }
    return -1;
}
} // namespace

TEST(HazardRules, AHitLaunchesAlongItsFlatDirectionAndAlwaysLifts)
{
    // Knock is scaled by 100 along the normalised flat direction, and the lift is a fixed 300. For
    // (3, 4, -7) the flat length is 5, so a knock of 1 gives 60 and 80. The last two cases have no
    // usable flat part and must give a plain lift rather than a division by almost nothing.
    struct FCase { FVector Direction; float Knock; FVector Launch; };
    for (const FCase& Case : {FCase{FVector(1, 0, 0), 6.0f, FVector(600, 0, 300)}, FCase{FVector(0, -3, 5), 2.0f, FVector(0, -200, 300)},
             FCase{FVector(3, 4, -7), 1.0f, FVector(60, 80, 300)}, FCase{FVector(0, 0, 1), 9.0f, FVector(0, 0, 300)},
             FCase{FVector(0.00001, 0, 0), 9.0f, FVector(0, 0, 300)}})
    {
        const FVector Launch = LaunchVelocity(Case.Direction, Case.Knock);
        EXPECT_NEAR(Launch.X, Case.Launch.X, 1e-9) << Case.Direction.ToString();
        EXPECT_NEAR(Launch.Y, Case.Launch.Y, 1e-9) << Case.Direction.ToString();
        EXPECT_EQ(Launch.Z, 300.0) << Case.Direction.ToString();
    }
}

TEST(HazardRules, BladesKnockAwayFromTheirFaceBarsAlongTheirSweepRiftsAlongTheCorridor)
{
    // The scale is the sign of the distance from the blade's face plus 0.01; the size of the
    // distance does not count. The small addition keeps the result from being zero for an actor
    // exactly on the face.
    EXPECT_DOUBLE_EQ(BladeKnockScale(12.0), 1.01);
    EXPECT_DOUBLE_EQ(BladeKnockScale(-0.5), -0.99);
    EXPECT_DOUBLE_EQ(BladeKnockScale(0.0), 0.01);

    // A bar turning +1 (counter-clockwise seen from above) pushes an actor at +x towards +y.
    const FVector Pivot(100, 100, 0);
    // The direction is the up axis crossed with the flat offset from the pivot, times the turning
    // sense. The 40 cm of height and the 150 cm of distance both drop out, leaving a flat unit
    // vector.
    EXPECT_TRUE(SpinKnockDirection(Pivot, Pivot + FVector(150, 0, 40), 1.0f).Equals(FVector(0, 1, 0), 1e-9));
    EXPECT_TRUE(SpinKnockDirection(Pivot, Pivot + FVector(0, 150, 0), 1.0f).Equals(FVector(-1, 0, 0), 1e-9));
    EXPECT_TRUE(SpinKnockDirection(Pivot, Pivot + FVector(150, 0, 0), -1.0f).Equals(FVector(0, -1, 0), 1e-9));
    // Straight above the pivot there is no sideways offset to turn, so the result is a zero vector
    // and must not become NaN through normalising.
    EXPECT_TRUE(SpinKnockDirection(Pivot, Pivot + FVector(0, 0, 80), 1.0f).Equals(FVector(0, 0, 0), 1e-12));

    const FVector Forward(0, 1, 0);
    // Only the actor's place along Forward counts. At 420 it is short of the bar at 500 and is
    // pushed back, at 560 it is pushed on, and level with the bar just the 0.01 of lift remains.
    // The offsets in x and z have no effect.
    EXPECT_TRUE(RiftKnockDirection(Forward, FVector(0, 500, 0), FVector(30, 420, 90)).Equals(FVector(0, -1, 0.01), 1e-9));
    EXPECT_TRUE(RiftKnockDirection(Forward, FVector(0, 500, 0), FVector(-30, 560, 90)).Equals(FVector(0, 1, 0.01), 1e-9));
    EXPECT_TRUE(RiftKnockDirection(Forward, FVector(0, 500, 0), FVector(80, 500, 90)).Equals(FVector(0, 0, 0.01), 1e-9));
}

TEST(HazardRules, TilesAndWavesKeepTheirTimingAfterWeeksOfUptime)
{
    // Ten million seconds is about 116 days. A float at that size moves in whole seconds, so the
    // 0.02 s margins below hold only while clock times stay in double and are subtracted before
    // any narrowing.
    for (const double Boot : {0.0, 1.0e7})
    {
        const double Armed = Boot + 12.3;
        const float Delay = 1.1f;
        const double FallAt = Armed + Delay;
        // A tile is down from the fall time itself until just before three seconds later: the
        // start belongs to the interval and the end does not.
        EXPECT_FALSE(IsTileDown(FallAt, FallAt - 0.02, 3.0f)) << Boot;
        EXPECT_TRUE(IsTileDown(FallAt, FallAt, 3.0f)) << Boot;
        EXPECT_TRUE(IsTileDown(FallAt, FallAt + 2.98, 3.0f)) << Boot;
        EXPECT_FALSE(IsTileDown(FallAt, FallAt + 3.0, 3.0f)) << Boot;
        EXPECT_FALSE(IsTileDown(-1.0, Boot + 5.0, 3.0f)) << Boot;
        // The shake moves from frame to frame all through the delay, and is still before and after.
        double Lowest = 0.0;
        double Highest = 0.0;
        // Sixty frames cover 0 to 0.983 s, all within the 1.1 s delay. Reaching past 2.5 both ways
        // shows that the shake really swings; with a clock rounded to whole seconds it would stand
        // still for many frames.
        for (int32 Frame = 0; Frame < 60; ++Frame)
        {
            const double Shake = TileShake(FallAt, Delay, Armed + Frame / 60.0);
            Lowest = std::min(Lowest, Shake);
            Highest = std::max(Highest, Shake);
        }
        EXPECT_LT(Lowest, -2.5) << Boot;
        EXPECT_GT(Highest, 2.5) << Boot;
        EXPECT_EQ(TileShake(FallAt, Delay, Armed - 0.01), 0.0) << Boot;
        // At the fall time the shake is already zero, the same instant at which IsTileDown turns
        // true, so the two states meet without overlapping.
        EXPECT_EQ(TileShake(FallAt, Delay, FallAt), 0.0) << Boot;
        EXPECT_EQ(TileShake(-1.0, Delay, Boot), 0.0) << Boot;

        const double SetsOff = Boot + 40.7;
        // A negative start time means the wave has not been set off, and the answer is -1 instead
        // of a position in the corridor.
        EXPECT_EQ(WaveFront(1000.0f, 5000.0f, -1.0, SetsOff + 9.0, 4.0f), -1.0f) << Boot;
        EXPECT_EQ(WaveFront(1000.0f, 5000.0f, SetsOff, SetsOff - 0.5, 4.0f), 1000.0f) << Boot;
        // The speed is in metres per second and positions are in centimetres: 4 m/s for 0.25 s is
        // 100 cm, so the front stands at 1100. Before the start it waits at 1000, and after 60 s
        // it is held at the far end, 5000.
        EXPECT_NEAR(WaveFront(1000.0f, 5000.0f, SetsOff, SetsOff + 0.25, 4.0f), 1100.0f, 0.01) << Boot;
        EXPECT_EQ(WaveFront(1000.0f, 5000.0f, SetsOff, SetsOff + 60.0, 4.0f), 5000.0f) << Boot;
    }
}

TEST(HazardRules, GatesPastTheMaskAreAlwaysOpen)
{
    EXPECT_FALSE(IsGateOpen(0, 0));
    EXPECT_TRUE(IsGateOpen(0b101, 2));
    EXPECT_FALSE(IsGateOpen(0b101, 1));
    // Bit 30 is the highest one that still stands for a gate. The next line sets bits 0 to 29 and
    // leaves 30 clear, which must read as shut.
    EXPECT_TRUE(IsGateOpen(1 << 30, 30));
    EXPECT_FALSE(IsGateOpen(0x3fffffff, 30));
    EXPECT_TRUE(IsGateOpen(0, 31)) << "a gate without a bit would otherwise shut the corridor for ever";
    EXPECT_TRUE(IsGateOpen(0, 200));
    // A negative index is shut even with every bit of the mask set, unlike an index past the mask.
    EXPECT_FALSE(IsGateOpen(-1, -1));
}

TEST(HazardRules, TheSurfacePickNeverChoosesAWeightOfZero)
{
    struct FCase { float Weights[4]; float K; EVNSpawnSurface Expected; };
    // The pick walks floor, left wall, right wall, ceiling and takes the first whose running total
    // is above K. Weights 1, 0.5, 0.5, 1 give totals 1, 1.5, 2, 3, so K 1.7 lands on the right
    // wall. The comparison is strict, so K 0 skips a floor of weight 0. A K at or past the total
    // falls back to the last surface that has a weight.
    const FCase Cases[] = {
        {{1, 0.5f, 0.5f, 1}, 0.0f, EVNSpawnSurface::Floor},
        {{1, 0.5f, 0.5f, 1}, 0.99f, EVNSpawnSurface::Floor},
        {{1, 0.5f, 0.5f, 1}, 1.0f, EVNSpawnSurface::WallLeft},
        {{1, 0.5f, 0.5f, 1}, 1.7f, EVNSpawnSurface::WallRight},
        {{1, 0.5f, 0.5f, 1}, 2.5f, EVNSpawnSurface::Ceiling},
        {{0, 0.5f, 0.5f, 1}, 0.0f, EVNSpawnSurface::WallLeft},
        {{0, 0, 0, 2}, 0.0f, EVNSpawnSurface::Ceiling},
        {{1, 0.5f, 0.5f, 0}, 2.0f, EVNSpawnSurface::WallRight},
        {{1, 1, 1, 1}, 4.0001f, EVNSpawnSurface::Ceiling},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(PickSurface(Case.Weights, Case.K), Case.Expected) << "k " << Case.K << " floor weight " << Case.Weights[0];
    }
}

TEST(CreaturePlacement, AheadOrBehindItsTargetWithinTheCorridorsEnds)
{
    const FVNCorridorPlan Flat;
    struct FCase { float TargetX; float Behind; float Expected; bool bBehind; };
    // The spot is held 200 cm inside both ends. A target at 9500 aims at 10500 and gets 9800; one
    // at 500 with the creature behind aims at -500 and gets 200.
    for (const FCase& Case : {FCase{5000.0f, 0.0f, 6000.0f, false}, FCase{5000.0f, 1.0f, 4000.0f, true},
             FCase{9500.0f, 0.0f, 9800.0f, false}, FCase{500.0f, 1.0f, 200.0f, true}})
    {
        FVNCreatureSpawnInputs In = Inputs();
        In.TargetX = Case.TargetX;
        In.BehindChance = Case.Behind;
        FRandomStream Stream(77);
        const FVNCreatureSpawnPoint Spot = PlaceCreature(Flat, {}, In, Stream);
        EXPECT_EQ(Spot.Along, Case.Expected) << Case.TargetX;
        EXPECT_EQ(Spot.Location.X, Case.Expected) << Case.TargetX;
        EXPECT_EQ(Spot.bBehind, Case.bBehind) << Case.TargetX;
    }
    // The distance follows the first draw between the kind's nearest and furthest.
    FVNCreatureSpawnInputs In = Inputs();
    In.AheadMin = 5.0f;
    In.AheadMax = 15.0f;
    FRandomStream Stream(1);
    const FVNCreatureSpawnPoint Spot = PlaceCreature(Flat, {}, In, Stream);
    // The long fraction is the first draw of seed 1. It gives 10 x 0.257 + 5 = 7.57 m, so the spot
    // is near 5757. Drawing anything else before the distance would break this.
    EXPECT_FLOAT_EQ(Spot.Along, 5000.0f + (10.0f * 0.25703275203704834f + 5.0f) * 100.0f);
}

TEST(CreaturePlacement, AHoleMovesTheSpotForwardAndALongPitNeverTakesTheCreature)
{
    struct FCase { float HoleM; float AimedAt; };
    for (const FCase& Case : {FCase{4.0f, 2100.0f}, FCase{12.0f, 2050.0f}, FCase{30.0f, 2100.0f}, FCase{75.0f, 2100.0f}})
    {
        const FVNCorridorPlan Plan = PlanWithHole(Case.HoleM);
        ASSERT_TRUE(IsHole(Plan, Case.AimedAt));
        FVNCreatureSpawnInputs In = Inputs();
        // The distance ahead is fixed at 1000 cm, so starting the target that far back puts the
        // first aim at AimedAt, inside the hole.
        In.TargetX = Case.AimedAt - 1000.0f;
        FRandomStream Stream(5);
        const FVNCreatureSpawnPoint Spot = PlaceCreature(Plan, {}, In, Stream);
        EXPECT_FALSE(IsHole(Plan, Spot.Along)) << Case.HoleM << " m hole: at " << Spot.Along;
        // Six steps of 300 cm reach 1800 cm. The 12 m hole is left after four: 2050 + 1200 = 3250,
        // past its end at 3200. From 2100 the 30 m hole would still be open at 3900, so for the
        // two long pits the test asks for floor but not for a particular place.
        if (Case.HoleM * 100.0f < 6 * 300.0f)
        {
            const float Moves = (Spot.Along - Case.AimedAt) / 300.0f;
            EXPECT_EQ(Moves, std::round(Moves)) << "300 cm steps";
            EXPECT_LE(Moves, 6.0f);
            EXPECT_TRUE(IsHole(Plan, Spot.Along - 300.0f)) << "the first spot with floor";
        }
    }
}

TEST(CreaturePlacement, AShutGateKeepsTheCreatureOnItsTargetsSide)
{
    const FVNCorridorPlan Flat;
    struct FCase { float TargetX; float Behind; bool bOpen; float Expected; };
    // A shut gate between target and aim stops the spot 300 cm short of it on the target's side:
    // 5200 from below, 5800 from above. An open gate leaves the aim as it was.
    for (const FCase& Case : {FCase{5000.0f, 0.0f, false, 5200.0f}, FCase{5000.0f, 0.0f, true, 6000.0f},
             FCase{6000.0f, 1.0f, false, 5800.0f}, FCase{6000.0f, 1.0f, true, 5000.0f}})
    {
        FVNCreatureSpawnInputs In = Inputs();
        In.TargetX = Case.TargetX;
        In.BehindChance = Case.Behind;
        FRandomStream Stream(9);
        const FVNCreatureSpawnPoint Spot = PlaceCreature(Flat, {{5500.0f, Case.bOpen}}, In, Stream);
        EXPECT_EQ(Spot.Along, Case.Expected) << Case.TargetX << (Case.bOpen ? " open" : " shut");
    }
    // A hole on the target's side of the gate: the spot comes toward the target until there is floor.
    const FVNCorridorPlan Plan = PlanWithHole(6.0f);
    FVNCreatureSpawnInputs In = Inputs();
    In.TargetX = 1500.0f;
    // The aim is 4500, beyond the shut gate. Held 300 cm before it, the spot is 2200, inside the
    // hole from 2000 to 2600. Stepping forward as in the test above would pass the gate before
    // finding floor.
    In.AheadMin = In.AheadMax = 30.0f;
    FRandomStream Stream(9);
    const FVNCreatureSpawnPoint Spot = PlaceCreature(Plan, {{2500.0f, false}}, In, Stream);
    EXPECT_FALSE(IsHole(Plan, Spot.Along)) << Spot.Along;
    EXPECT_LT(Spot.Along, 2500.0f);
}

TEST(CreaturePlacement, SurfacesNormalsAndDrawsFollowTheWeights)
{
    const FVNCorridorPlan Flat;
    struct FCase { float Floor, Wall, Ceiling; bool bFloorOnly; int32 Draws; };
    // A fourth draw is taken when the usable weights add up to more than zero. Floor-only discards
    // the wall and ceiling weights, so with a floor weight of 0 nothing is left to pick from. The
    // count matters because an extra draw would shift everything the same stream gives later.
    for (const FCase& Case : {FCase{0, 0, 0, false, 3}, FCase{0, 2, 2, true, 3}, FCase{1, 2, 2, true, 4}, FCase{1, 1, 1, false, 4}})
    {
        for (int32 Seed = 1; Seed <= 40; ++Seed)
        {
            FVNCreatureSpawnInputs In = Inputs();
            In.FloorWeight = Case.Floor;
            In.WallWeight = Case.Wall;
            In.CeilingWeight = Case.Ceiling;
            In.bFloorOnly = Case.bFloorOnly;
            FRandomStream Stream(Seed);
            const FVNCreatureSpawnPoint Spot = PlaceCreature(Flat, {}, In, Stream);
            ASSERT_EQ(DrawsTaken(Seed, Stream), Case.Draws) << Case.Floor << " " << Case.Wall << " " << Case.Ceiling;
            if (Case.bFloorOnly || Case.Floor + Case.Wall + Case.Ceiling <= 0.0f)
            {
                ASSERT_EQ(Spot.Surface, EVNSpawnSurface::Floor) << Seed;
            }
            switch (Spot.Surface)
            {
            case EVNSpawnSurface::Floor:
                EXPECT_EQ(Spot.Normal, FVector(0, 0, 1));
                EXPECT_EQ(Spot.Location.Z, 0.0);
                // Half the width less the kind's 40 cm radius and a 20 cm margin, so the body
                // stays clear of both walls.
                EXPECT_LE(std::fabs(Spot.Location.Y), 300.0 - 40.0 - 20.0);
                break;
            case EVNSpawnSurface::WallLeft:
                EXPECT_EQ(Spot.Normal, FVector(0, 1, 0));
                EXPECT_EQ(Spot.Location.Y, -300.0);
                break;
            case EVNSpawnSurface::WallRight:
                EXPECT_EQ(Spot.Normal, FVector(0, -1, 0));
                EXPECT_EQ(Spot.Location.Y, 300.0);
                break;
            case EVNSpawnSurface::Ceiling:
                EXPECT_EQ(Spot.Normal, FVector(0, 0, -1));
                EXPECT_EQ(Spot.Location.Z, 500.0);
                break;
            }
        }
    }
}

TEST(CreaturePlacement, AnElitesSizeWidensItsBounds)
{
    // On the walls, heights run from h + 20 (h the half height) up to the ceiling less h + 20.
    const FVNCorridorPlan Flat;
    for (const float Size : {1.0f, 1.5f})
    {
        FVNCreatureSpawnInputs In = Inputs();
        // With only the walls left to choose, Location.Z is a height on a wall in every run.
        In.FloorWeight = 0.0f;
        In.CeilingWeight = 0.0f;
        In.Size = Size;
        In.Height = 1000.0f;
        const float HalfHeight = 90.0f * Size;
        float Lowest = 1.0e9f;
        float Highest = -1.0e9f;
        for (int32 Seed = 1; Seed <= 400; ++Seed)
        {
            FRandomStream Stream(Seed);
            const FVNCreatureSpawnPoint Spot = PlaceCreature(Flat, {}, In, Stream);
            Lowest = std::min(Lowest, static_cast<float>(Spot.Location.Z));
            Highest = std::max(Highest, static_cast<float>(Spot.Location.Z));
        }
        // At size 1 the range is 110 to 890, at size 1.5 it is 155 to 845. Four hundred seeds lie
        // about 2 cm apart on average, so the extremes should come within 20 cm of each bound;
        // bounds that ignored Size would fail for the larger one.
        EXPECT_GE(Lowest, HalfHeight + 20.0f) << Size;
        EXPECT_LT(Lowest, HalfHeight + 40.0f) << Size;
        EXPECT_LE(Highest, 1000.0f - HalfHeight - 20.0f) << Size;
        EXPECT_GT(Highest, 1000.0f - HalfHeight - 40.0f) << Size;
    }
}
