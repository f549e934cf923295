// The exact sphere and capsule to box distance agrees with Bullet's GJK (up to
// the 0.04 cm rounding Bullet gives box edges) over many random placements.
#include "BoxDistance.h"
#include "GjkReference.h"

#include "Core/RandomStream.h"
#include "Core/Rotator.h"

#include <gtest/gtest.h>

TEST(BoxDistance, AgreesWithGjkForSpheresAndCapsulesAroundTurnedBoxes)
{
    FRandomStream Stream(7);
    int32 Compared = 0;
    for (int32 Case = 0; Case < 500; ++Case)
    {
        const FVector Half(Stream.FRandRange(10.0f, 100.0f), Stream.FRandRange(10.0f, 100.0f), Stream.FRandRange(10.0f, 100.0f));
        const FQuat BoxRotation = FRotator(Stream.FRandRange(-90.0f, 90.0f), Stream.FRandRange(-180.0f, 180.0f), Stream.FRandRange(-90.0f, 90.0f)).Quaternion();
        const FVector BoxLocation(Stream.FRandRange(-50.0f, 50.0f), Stream.FRandRange(-50.0f, 50.0f), Stream.FRandRange(-50.0f, 50.0f));
        const double Radius = Stream.FRandRange(5.0f, 40.0f);
        const double AxisHalf = Case % 2 == 0 ? 0.0 : Stream.FRandRange(1.0f, 60.0f);
        const FQuat CapsuleRotation = FRotator(Stream.FRandRange(-90.0f, 90.0f), Stream.FRandRange(-180.0f, 180.0f), 0.0).Quaternion();
        const FVector CapsuleLocation(Stream.FRandRange(-250.0f, 250.0f), Stream.FRandRange(-250.0f, 250.0f), Stream.FRandRange(-250.0f, 250.0f));
        const FVector Axis = CapsuleRotation.RotateVector(FVector(0.0, 0.0, AxisHalf));

        const FBoxDistance Exact = CapsuleBoxDistance(CapsuleLocation + Axis, CapsuleLocation - Axis, Radius, Half, BoxLocation, FBasis(BoxRotation));
        if (!Exact.bValid)
        {
            continue; // the core reaches the box: the general solver's case
        }
        const btCapsuleShapeZ Capsule(Radius, 2.0 * AxisHalf);
        const btBoxShape Box(ToBullet(Half));
        const FGjk Reference = GjkDistance(Capsule, ToBullet(CapsuleRotation, CapsuleLocation), Box, ToBullet(BoxRotation, BoxLocation));
        SCOPED_TRACE(Case);
        EXPECT_NEAR(Exact.Distance, Reference.Distance, 0.05);
        if (Reference.Distance > 1.0)
        {
            EXPECT_GT(Exact.Normal.Dot(Reference.Normal), 0.99);
        }
        ++Compared;
    }
    EXPECT_GT(Compared, 300);
}

TEST(BoxDistance, LeavesCoresThatReachTheBoxToTheGeneralSolver)
{
    const FBasis Upright;
    // A capsule whose core passes through the box.
    EXPECT_FALSE(CapsuleBoxDistance(FVector(0.0, 0.0, 100.0), FVector(0.0, 0.0, -100.0), 10.0, FVector(50.0), FVector(0.0), Upright).bValid);
    // Just clear of the top face: distance, normal and nearest point are exact.
    const FBoxDistance Above = CapsuleBoxDistance(FVector(10.0, 5.0, 100.0), FVector(10.0, 5.0, 70.0), 15.0, FVector(50.0), FVector(0.0), Upright);
    ASSERT_TRUE(Above.bValid);
    EXPECT_NEAR(Above.Distance, 5.0, 1e-12);
    EXPECT_NEAR(Above.Normal.Z, 1.0, 1e-12);
    EXPECT_NEAR(Above.PointOnBox.Z, 50.0, 1e-12);
}
