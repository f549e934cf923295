// The exact sphere and capsule pair distance agrees with Bullet's GJK over many
// random placements, and takes the middle of the touching stretch of parallel
// cores whichever way round they are given.
#include "GjkReference.h"
#include "RoundDistance.h"

#include "Core/RandomStream.h"
#include "Core/Rotator.h"

#include <gtest/gtest.h>

namespace
{
// A sphere or capsule held as a core segment along its own Z axis, thickened by Radius. AxisHalf
// leaves out the round caps; at 0 both ends fall on Centre and the shape is a sphere.
struct FPlacedRound
{
    FVector Centre;
    FQuat Rotation;
    double Radius;
    double AxisHalf;
    // Sign is 1 or -1 and picks the end of the core. Unrotated with AxisHalf 30, the ends lie 30
    // above and 30 below Centre.
    FVector End(double Sign) const { return Centre + Rotation.RotateVector(FVector(0.0, 0.0, Sign * AxisHalf)); }
};

// Takes its numbers from the caller's stream and advances it, so two calls in a row give two
// different shapes.
FPlacedRound RandomRound(FRandomStream& Stream, double Spread)
{
    FPlacedRound Round;
    Round.Centre = FVector(Stream.FRandRange(-Spread, Spread), Stream.FRandRange(-Spread, Spread), Stream.FRandRange(-Spread, Spread));
    Round.Rotation = FRotator(Stream.FRandRange(-90.0f, 90.0f), Stream.FRandRange(-180.0f, 180.0f), Stream.FRandRange(-90.0f, 90.0f)).Quaternion();
    Round.Radius = Stream.FRandRange(5.0f, 40.0f);
    // Every third a sphere.
    Round.AxisHalf = Stream.RandRange(0, 2) == 0 ? 0.0 : Stream.FRandRange(1.0f, 60.0f);
    return Round;
}
} // namespace

TEST(RoundDistance, AgreesWithGjkForRandomSpheresAndCapsules)
{
    // A fixed seed repeats the same placements on each run, so a reported case number can be found
    // again.
    FRandomStream Stream(11);
    for (int32 Case = 0; Case < 500; ++Case)
    {
        const FPlacedRound A = RandomRound(Stream, 120.0);
        const FPlacedRound B = RandomRound(Stream, 120.0);
        const FRoundDistance Exact = RoundDistance(A.End(1.0), A.End(-1.0), A.Radius, B.End(1.0), B.End(-1.0), B.Radius);
        ASSERT_TRUE(Exact.bValid) << Case;
        // Bullet takes the full height between the cap centres, hence twice AxisHalf.
        const btCapsuleShapeZ CapsuleA(A.Radius, 2.0 * A.AxisHalf);
        const btCapsuleShapeZ CapsuleB(B.Radius, 2.0 * B.AxisHalf);
        const FGjk Reference = GjkDistance(CapsuleA, ToBullet(A.Rotation, A.Centre), CapsuleB, ToBullet(B.Rotation, B.Centre));
        SCOPED_TRACE(Case);
        EXPECT_NEAR(Exact.Distance, Reference.Distance, 1e-3);
        // For unit normals this allows about 2.6 degrees between the two directions.
        EXPECT_GT(Exact.Normal.Dot(Reference.Normal), 0.999);
        // The point on B lies on B's surface, facing A.
        const FRoundDistance FromPoint = RoundDistance(Exact.PointOnB, Exact.PointOnB, 0.0, B.End(1.0), B.End(-1.0), B.Radius);
        // The point went in as a shape with no length and no radius, so a positive result would
        // put it outside B and a negative one inside.
        EXPECT_NEAR(FromPoint.Distance, 0.0, 1e-6);
    }
}

TEST(RoundDistance, ParallelCoresTouchInTheMiddleOfTheirSharedStretch)
{
    struct FCase
    {
        // Shown through SCOPED_TRACE, so a failure names its row.
        const char* Name;
        FVector A0, A1, B0, B1;
        // Measured between surfaces: 100 between the cores less radii 30 and 20 leaves 50.
        double ExpectedDistance;
        // On B's surface towards A, so X is 100 - 20 = 80. In "B higher" the cores share heights
        // 10 to 50, whose middle is 30. "B wholly above" shares none, so the nearest ends count,
        // 100 across and 50 up.
        FVector ExpectedPointOnB;
    };
    // A: radius 30; B: radius 20; cores 100 apart along X.
    const FCase Cases[] = {
        {"same heights", FVector(0, 0, 50), FVector(0, 0, -50), FVector(100, 0, 50), FVector(100, 0, -50), 50.0, FVector(80, 0, 0)},
        {"B given upside down", FVector(0, 0, 50), FVector(0, 0, -50), FVector(100, 0, -50), FVector(100, 0, 50), 50.0, FVector(80, 0, 0)},
        {"B higher", FVector(0, 0, 50), FVector(0, 0, -50), FVector(100, 0, 90), FVector(100, 0, 10), 50.0, FVector(80, 0, 30)},
        {"B wholly above", FVector(0, 0, 50), FVector(0, 0, -50), FVector(100, 0, 200), FVector(100, 0, 100), std::sqrt(100.0 * 100.0 + 50.0 * 50.0) - 50.0,
         FVector(100, 0, 100) + FVector(-100, 0, -50).GetSafeNormal() * 20.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Together with the first two rows this covers the four ways of ordering the ends of the
        // same two cores.
        for (const bool bSwapA : {false, true})
        {
            const FRoundDistance Exact = bSwapA ? RoundDistance(Case.A1, Case.A0, 30.0, Case.B0, Case.B1, 20.0)
                                                : RoundDistance(Case.A0, Case.A1, 30.0, Case.B0, Case.B1, 20.0);
            ASSERT_TRUE(Exact.bValid);
            EXPECT_NEAR(Exact.Distance, Case.ExpectedDistance, 1e-9);
            EXPECT_NEAR((Exact.PointOnB - Case.ExpectedPointOnB).Size(), 0.0, 1e-9);
        }
    }
}

TEST(RoundDistance, LeavesMeetingCoresToTheGeneralSolver)
{
    // Crossing cores and two spheres at one centre have no direction to push along.
    EXPECT_FALSE(RoundDistance(FVector(-50, 0, 0), FVector(50, 0, 0), 10.0, FVector(0, -50, 0), FVector(0, 50, 0), 10.0).bValid);
    // Differing radii do not help, since the direction comes from the cores alone.
    EXPECT_FALSE(RoundDistance(FVector(5, 5, 5), FVector(5, 5, 5), 10.0, FVector(5, 5, 5), FVector(5, 5, 5), 20.0).bValid);
    // Overlapping but with cores apart: exact, negative.
    const FRoundDistance Deep = RoundDistance(FVector(0, 0, 0), FVector(0, 0, 0), 30.0, FVector(40, 0, 0), FVector(40, 0, 0), 20.0);
    ASSERT_TRUE(Deep.bValid);
    // 40 between the centres less radii 30 and 20.
    EXPECT_NEAR(Deep.Distance, -10.0, 1e-12);
    // The normal points from B towards A, and B lies on the +X side.
    EXPECT_NEAR(Deep.Normal.X, -1.0, 1e-12);
}
