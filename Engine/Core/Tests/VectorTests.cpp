/*
 * Pins down the numeric contract of the vector type: where normalisation gives up, which
 * tolerances the comparisons use, the handedness of the axes and the angles taken from a
 * direction. Each test builds small literal vectors and compares results with hand-worked ones,
 * exactly where the arithmetic is exact in doubles and within a tolerance where a square root or
 * an angle is involved. The tests share nothing but one helper and can run in any order.
 */
#include "Core/Rotator.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Streams the whole actual vector into each failure, so one bad component still shows the other
// two. The default tolerance leaves room for rounding only.
void ExpectVectorNear(const FVector& Actual, const FVector& Expected, double Tolerance = 1e-12)
{
    EXPECT_NEAR(Actual.X, Expected.X, Tolerance) << Actual.ToString();
    EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance) << Actual.ToString();
    EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance) << Actual.ToString();
}
} // namespace

TEST(Vector, SafeNormalIsZeroBelowLengthOneTenThousandth)
{
    // The two lengths straddle the cutoff: squared they are 0.81e-8 and 1.21e-8, either side of
    // 1e-8.
    const FVector Short = FVector(0.9e-4, 0.0, 0.0);
    const FVector Long = FVector(0.0, 0.0, 1.1e-4);
    EXPECT_EQ(Short.GetSafeNormal(), FVector::ZeroVector);
    ExpectVectorNear(Long.GetSafeNormal(), FVector::UpVector);
    EXPECT_EQ(Short.GetSafeNormal(1e-8, FVector::ForwardVector), FVector::ForwardVector);
    ExpectVectorNear(FVector(3.0, 0.0, -4.0).GetSafeNormal(), FVector(0.6, 0.0, -0.8));

    // Neither input has a usable direction. Comparisons with NaN are false, and infinity divided
    // by infinity is NaN, so a plain "too short" test would let both through.
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FVector(NaN, 1.0, 0.0).GetSafeNormal(), FVector::ZeroVector);
    EXPECT_EQ(FVector(std::numeric_limits<double>::infinity(), 0.0, 0.0).GetSafeNormal(), FVector::ZeroVector);

    // A refused in-place normalise must report false and keep the old value, unlike GetSafeNormal,
    // which hands back a fallback.
    FVector InPlace = Short;
    EXPECT_FALSE(InPlace.Normalize());
    EXPECT_EQ(InPlace, Short);
}

TEST(Vector, SafeNormal2DDropsZBeforeTheLengthTest)
{
    // The ground length is 5, from 3 and 4, so the height of 100 must not shrink the result.
    ExpectVectorNear(FVector(3.0, 4.0, 100.0).GetSafeNormal2D(), FVector(0.6, 0.8, 0.0));
    // Long in 3D, but only 0.71e-4 across the ground.
    EXPECT_EQ(FVector(0.5e-4, 0.5e-4, 5.0).GetSafeNormal2D(), FVector::ZeroVector);
    // 0.8e-4 on both axes gives 1.13e-4 across the ground, just over the cutoff.
    ExpectVectorNear(FVector(0.8e-4, 0.8e-4, 5.0).GetSafeNormal2D(), FVector(std::sqrt(0.5), std::sqrt(0.5), 0.0));
}

TEST(Vector, ArithmeticSizesAndDistances)
{
    const FVector A(1.0, 2.0, 3.0);
    const FVector B(4.0, -6.0, 3.0);
    EXPECT_EQ(A + B, FVector(5.0, -4.0, 6.0));
    EXPECT_EQ(A - B, FVector(-3.0, 8.0, 0.0));
    EXPECT_EQ(A * B, FVector(4.0, -12.0, 9.0));
    EXPECT_EQ(2.0 * A, A * 2.0);
    EXPECT_EQ(B / 2.0, FVector(2.0, -3.0, 1.5));
    EXPECT_EQ(-A, FVector(-1.0, -2.0, -3.0));
    EXPECT_EQ(A | B, 1.0);
    // A - B is (-3, 8, 0). With no height difference, the flat distance below is the root of the
    // same 73.
    EXPECT_EQ(FVector::DistSquared(A, B), 9.0 + 64.0);
    EXPECT_DOUBLE_EQ(FVector::Dist2D(A, B), std::sqrt(73.0));
    EXPECT_DOUBLE_EQ(FVector(3.0, 4.0, 12.0).Size(), 13.0);
    EXPECT_DOUBLE_EQ(FVector(3.0, 4.0, 12.0).Size2D(), 5.0);
    EXPECT_EQ(FVector2D(3.0, 4.0).Size(), 5.0);
}

TEST(Vector, CrossProductFollowsForwardRightUp)
{
    EXPECT_EQ(FVector::ForwardVector ^ FVector::RightVector, FVector::UpVector);
    EXPECT_EQ(FVector::RightVector ^ FVector::UpVector, FVector::ForwardVector);
    EXPECT_EQ(FVector::CrossProduct(FVector::UpVector, FVector::ForwardVector), FVector::RightVector);
}

TEST(Vector, ToleranceChecksAndNaN)
{
    EXPECT_TRUE(FVector(1e-5, -1e-5, 0.0).IsNearlyZero());
    EXPECT_FALSE(FVector(0.0, 0.0, 2e-4).IsNearlyZero());
    // The differences are 5e-5, inside the default tolerance; the next line's 1e-3 is outside it.
    EXPECT_TRUE(FVector(1.0, 2.0, 3.0).Equals(FVector(1.00005, 2.0, 2.99995)));
    EXPECT_FALSE(FVector(1.0, 2.0, 3.0).Equals(FVector(1.0, 2.001, 3.0)));
    EXPECT_TRUE(FVector(0.0, std::numeric_limits<double>::quiet_NaN(), 0.0).ContainsNaN());
    EXPECT_FALSE(FVector::OneVector.ContainsNaN());
}

TEST(Vector, RotationGivesYawAndPitchInDegrees)
{
    struct FCase
    {
        FVector Direction;
        double Pitch;
        double Yaw;
    };
    // Lengths other than 1 show that only direction counts. Straight up has no heading, so its yaw
    // is expected to be 0, and straight back must give +180 and not -180.
    const FCase Cases[] = {
        {FVector(1.0, 0.0, 0.0), 0.0, 0.0},    {FVector(1.0, 1.0, 0.0), 0.0, 45.0},
        {FVector(0.0, -2.0, 0.0), 0.0, -90.0}, {FVector(-1.0, 0.0, 0.0), 0.0, 180.0},
        {FVector(0.0, 0.0, 3.0), 90.0, 0.0},   {FVector(1.0, 0.0, -1.0), -45.0, 0.0},
    };
    for (const FCase& Case : Cases)
    {
        const FRotator Rotation = Case.Direction.Rotation();
        EXPECT_NEAR(Rotation.Pitch, Case.Pitch, 1e-12) << Case.Direction.ToString();
        EXPECT_NEAR(Rotation.Yaw, Case.Yaw, 1e-12) << Case.Direction.ToString();
        EXPECT_EQ(Rotation.Roll, 0.0);
        // The way back from angles has lost the length, so it is compared with the unit direction.
        ExpectVectorNear(Rotation.Vector(), Case.Direction.GetSafeNormal());
    }
}

TEST(Vector, TextFormHasThreeDecimals)
{
    EXPECT_EQ(FVector(1.0, -2.5, 1234.5678).ToString(), "X=1.000 Y=-2.500 Z=1234.568");
}
