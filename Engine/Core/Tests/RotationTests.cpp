/*
 * Fixes the rotation conventions shared by FRotator and FQuat and checks that the two agree.
 * Tables and hand-written formulas settle the sign of each axis and the order of the turns.
 * Sampled rotators then go through the quaternion and back, and the remaining tests cover angle
 * ranges, products, distances and interpolation. Rotator angles are in degrees and quaternion
 * angles in radians. A quaternion and its negative count as the same orientation, so the tests
 * compare them with Equals or by angular distance.
 */
#include "Core/Quat.h"
#include "Core/RandomStream.h"
#include "Core/Rotator.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// The tolerance is absolute and applies to each component, so callers with longer vectors pass a
// larger one.
void ExpectVectorNear(const FVector& Actual, const FVector& Expected, double Tolerance = 1e-12)
{
    EXPECT_NEAR(Actual.X, Expected.X, Tolerance) << Actual.ToString() << " vs " << Expected.ToString();
    EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance) << Actual.ToString() << " vs " << Expected.ToString();
    EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance) << Actual.ToString() << " vs " << Expected.ToString();
}

// Rotators drawn from a fixed stream: pitch in (−89, 89), yaw and roll in (−180, 180).
std::vector<FRotator> SampleRotators(int32 Count)
{
    FRandomStream Stream(2024);
    std::vector<FRotator> Rotators;
    for (int32 I = 0; I < Count; ++I)
    {
        // Drawn into separate locals because C++ doesn't fix the order in which call arguments are
        // evaluated. The pitch stops at ±89 to stay clear of straight up and down, where yaw and
        // roll can't be told apart.
        const double Pitch = Stream.FRandRange(-89.0f, 89.0f);
        const double Yaw = Stream.FRandRange(-180.0f, 180.0f);
        const double Roll = Stream.FRandRange(-180.0f, 180.0f);
        Rotators.emplace_back(Pitch, Yaw, Roll);
    }
    return Rotators;
}
} // namespace

TEST(Rotator, SignConventionsOfEachAxis)
{
    struct FCase
    {
        FRotator Rotation;
        FVector Forward;
        FVector Right;
        FVector Up;
    };
    // Positive pitch lifts forward towards +Z, positive yaw turns forward towards +Y, and positive
    // roll tips up towards +Y and right towards −Z.
    const FCase Cases[] = {
        {FRotator(90.0, 0.0, 0.0), FVector(0, 0, 1), FVector(0, 1, 0), FVector(-1, 0, 0)},
        {FRotator(0.0, 90.0, 0.0), FVector(0, 1, 0), FVector(-1, 0, 0), FVector(0, 0, 1)},
        {FRotator(0.0, 0.0, 90.0), FVector(1, 0, 0), FVector(0, 0, -1), FVector(0, 1, 0)},
        {FRotator(0.0, 180.0, 0.0), FVector(-1, 0, 0), FVector(0, -1, 0), FVector(0, 0, 1)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rotation.ToString());
        ExpectVectorNear(Case.Rotation.Vector(), Case.Forward);
        ExpectVectorNear(Case.Rotation.GetRightVector(), Case.Right);
        ExpectVectorNear(Case.Rotation.GetUpVector(), Case.Up);
        ExpectVectorNear(Case.Rotation.RotateVector(FVector::RightVector), Case.Right);
        // The same three axes must come out of the quaternion, so a sign error in the conversion
        // shows here even if the rotator is right.
        const FQuat Quat = Case.Rotation.Quaternion();
        ExpectVectorNear(Quat.GetAxisX(), Case.Forward);
        ExpectVectorNear(Quat.GetAxisY(), Case.Right);
        ExpectVectorNear(Quat.GetAxisZ(), Case.Up);
    }
}

TEST(Rotator, ForwardVectorFormula)
{
    const FRotator Rotation(30.0, 60.0, 45.0);
    const double P = FMath::DegreesToRadians(30.0);
    const double Y = FMath::DegreesToRadians(60.0);
    // The roll of 45 is missing from the formula because it turns about the forward axis itself.
    // The expected vector is about (0.433, 0.75, 0.5).
    ExpectVectorNear(Rotation.Vector(), FVector(std::cos(P) * std::cos(Y), std::cos(P) * std::sin(Y), std::sin(P)));
}

TEST(Rotator, AppliesRollThenPitchThenYaw)
{
    const FRotator Rotation(25.0, -70.0, 130.0);
    const FVector V(3.0, -1.0, 2.0);
    // The innermost call runs first: roll, then pitch, then yaw. Turns about different axes don't
    // commute, so another nesting would give another vector.
    const FVector Stepwise = FRotator(0.0, Rotation.Yaw, 0.0).RotateVector(
        FRotator(Rotation.Pitch, 0.0, 0.0).RotateVector(FRotator(0.0, 0.0, Rotation.Roll).RotateVector(V)));
    ExpectVectorNear(Rotation.RotateVector(V), Stepwise);
}

TEST(Rotator, QuaternionAgreesWithTheRotatorAndRoundTrips)
{
    const FVector V(12.0, -7.0, 3.5);
    for (const FRotator& Rotation : SampleRotators(500))
    {
        SCOPED_TRACE(Rotation.ToString());
        const FQuat Quat = Rotation.Quaternion();
        EXPECT_NEAR(Quat.SizeSquared(), 1.0, 1e-12);
        // Rounding error grows with the length of the vector, here about 14, hence a looser
        // tolerance than for unit axes.
        ExpectVectorNear(Quat.RotateVector(V), Rotation.RotateVector(V), 1e-11);
        ExpectVectorNear(Rotation.UnrotateVector(Rotation.RotateVector(V)), V, 1e-11);
        ExpectVectorNear(Quat.UnrotateVector(Quat.RotateVector(V)), V, 1e-11);
        // Comparing angles directly works because the sampled pitch avoids the poles, so each
        // orientation has one set of angles in range.
        EXPECT_TRUE(Quat.Rotator().Equals(Rotation, 1e-6)) << Quat.Rotator().ToString();
        EXPECT_TRUE(FRotator(FQuat(Rotation)).Equals(Rotation, 1e-6));
    }
}

TEST(Rotator, StraightUpFoldsRollIntoYaw)
{
    // With the nose straight up, yaw and roll turn about the same vertical axis and just their
    // difference counts: yaw 30 with roll 10 is the same orientation as yaw 20 alone.
    const FRotator Up(90.0, 30.0, 10.0);
    const FRotator Back = Up.Quaternion().Rotator();
    EXPECT_DOUBLE_EQ(Back.Pitch, 90.0);
    EXPECT_EQ(Back.Roll, 0.0);
    // The angles have changed, so the orientations are compared instead.
    EXPECT_TRUE(Back.Quaternion().Equals(Up.Quaternion(), 1e-9)) << Back.ToString();

    const FRotator Down(-90.0, 30.0, 10.0);
    EXPECT_TRUE(Down.Quaternion().Rotator().Quaternion().Equals(Down.Quaternion(), 1e-9));
}

TEST(Rotator, InverseUndoesTheCompoundRotation)
{
    const FRotator Rotation(20.0, 75.0, -40.0);
    const FVector V(1.0, 2.0, 3.0);
    // Negating the three angles would not do, since undoing the rotation needs the turns in
    // reverse order.
    ExpectVectorNear(Rotation.GetInverse().RotateVector(Rotation.RotateVector(V)), V, 1e-11);
}

TEST(Rotator, AxisNormalisationRanges)
{
    struct FCase
    {
        double Angle;
        double Normalized;
        double Clamped;
    };
    // NormalizeAxis answers in (−180, 180], so −180 becomes 180 and 190 becomes −170. ClampAxis
    // answers in [0, 360), so −720.5 loses two full turns and becomes 359.5.
    const FCase Cases[] = {
        {0.0, 0.0, 0.0},       {180.0, 180.0, 180.0},  {-180.0, 180.0, 180.0}, {190.0, -170.0, 190.0},
        {-90.0, -90.0, 270.0}, {360.0, 0.0, 0.0},      {540.0, 180.0, 180.0},  {-720.5, -0.5, 359.5},
        {1e-20, 1e-20, 1e-20}, {-1e-20, 0.0, 0.0}, // -1e-20 + 360 rounds to 360, which must not escape [0, 360)
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_DOUBLE_EQ(FRotator::NormalizeAxis(Case.Angle), Case.Normalized) << Case.Angle;
        EXPECT_DOUBLE_EQ(FRotator::ClampAxis(Case.Angle), Case.Clamped) << Case.Angle;
    }
    EXPECT_EQ(FRotator(370.0, -190.0, 180.0).GetNormalized(), FRotator(10.0, 170.0, 180.0));
}

TEST(Rotator, EqualsComparesOrientationPerAxis)
{
    EXPECT_TRUE(FRotator(0.0, 360.0, -180.0).Equals(FRotator(0.0, 0.0, 180.0)));
    // Differences are taken across the wrap: this one is 0.01 degrees and the next 0.00001, so the
    // default tolerance must lie between them.
    EXPECT_FALSE(FRotator(0.0, 359.99, 0.0).Equals(FRotator::ZeroRotator));
    EXPECT_TRUE(FRotator(0.0, 359.99999, 0.0).Equals(FRotator::ZeroRotator));
    EXPECT_EQ(FRotator(10.0, -20.0, 0.5).ToString(), "P=10.000000 Y=-20.000000 R=0.500000");
}

TEST(Quat, AxisAngleUsesTheYawSense)
{
    const FQuat AboutUp(FVector::UpVector, FMath::HalfPi);
    EXPECT_TRUE(AboutUp.Equals(FRotator(0.0, 90.0, 0.0).Quaternion(), 1e-12));
    ExpectVectorNear(AboutUp.RotateVector(FVector::ForwardVector), FVector::RightVector);
    // Pitch and roll turn the other way round their axes.
    EXPECT_TRUE(FQuat(FVector::RightVector, FMath::DegreesToRadians(30.0)).Equals(FRotator(-30.0, 0.0, 0.0).Quaternion(), 1e-12));
    EXPECT_TRUE(FQuat(FVector::ForwardVector, FMath::DegreesToRadians(30.0)).Equals(FRotator(0.0, 0.0, -30.0).Quaternion(), 1e-12));
}

TEST(Quat, ProductAppliesTheRightOperandFirst)
{
    const FQuat A = FRotator(10.0, 80.0, 0.0).Quaternion();
    const FQuat B = FRotator(-35.0, 5.0, 60.0).Quaternion();
    const FVector V(2.0, -3.0, 5.0);
    // As with matrices, the product A * B turns by B and then by A.
    ExpectVectorNear((A * B).RotateVector(V), A.RotateVector(B.RotateVector(V)), 1e-12);
    EXPECT_TRUE((A * A.Inverse()).Equals(FQuat::Identity, 1e-12));
}

TEST(Quat, AngularDistanceIgnoresSignAndKeepsSmallAngles)
{
    const FQuat Yaw90 = FRotator(0.0, 90.0, 0.0).Quaternion();
    EXPECT_NEAR(FQuat::Identity.AngularDistance(Yaw90), FMath::HalfPi, 1e-12);
    EXPECT_NEAR(Yaw90.AngularDistance(Yaw90 * -1.0), 0.0, 1e-12);
    // The cosine of half this angle is 1 − 1.25e-15, about eleven double steps below 1, so an
    // arccosine of the dot product could not reach the tolerance of 1e-15.
    EXPECT_NEAR(FQuat::Identity.AngularDistance(FQuat(FVector::UpVector, 1e-7)), 1e-7, 1e-15);
    EXPECT_TRUE(Yaw90.Equals(Yaw90 * -1.0));
    EXPECT_NEAR(Yaw90.GetAngle(), FMath::HalfPi, 1e-12);
}

TEST(Quat, SlerpTakesTheShortPathAndStaysUnit)
{
    const FQuat Yaw90 = FRotator(0.0, 90.0, 0.0).Quaternion();
    const FQuat Yaw45 = FRotator(0.0, 45.0, 0.0).Quaternion();
    EXPECT_TRUE(FQuat::Slerp(FQuat::Identity, Yaw90, 0.5).Equals(Yaw45, 1e-12));
    // The negated end is the same orientation but has a negative dot product with the start.
    // Unless its sign is flipped, the path would go the long way round and miss 45 degrees.
    EXPECT_TRUE(FQuat::Slerp(FQuat::Identity, Yaw90 * -1.0, 0.5).Equals(Yaw45, 1e-12));
    EXPECT_TRUE(FQuat::Slerp(FQuat::Identity, Yaw90, 0.0).Equals(FQuat::Identity, 1e-12));
    EXPECT_TRUE(FQuat::Slerp(FQuat::Identity, Yaw90, 1.0).Equals(Yaw90, 1e-12));
    // The two ends are almost parallel, where dividing by the sine of the angle between them gets
    // delicate. A quarter of 0.001 is 0.00025, and the result must still have unit length.
    const FQuat Near = FQuat(FVector::UpVector, 1e-3);
    const FQuat Mid = FQuat::Slerp(FQuat::Identity, Near, 0.25);
    EXPECT_NEAR(Mid.Size(), 1.0, 1e-15);
    EXPECT_NEAR(FQuat::Identity.AngularDistance(Mid), 0.25e-3, 1e-9);
}

TEST(Quat, NormalizeFallsBackToIdentity)
{
    // A zero length can't be divided by, and a NaN would spread to all four parts, so both fall
    // back to the identity.
    EXPECT_EQ(FQuat(0.0, 0.0, 0.0, 0.0).GetNormalized(), FQuat::Identity);
    EXPECT_EQ(FQuat(0.0, 0.0, 0.0, std::numeric_limits<double>::quiet_NaN()).GetNormalized(), FQuat::Identity);
    // The length is 5, from 3 and 4, which gives 0.6 and 0.8.
    const FQuat Scaled = FQuat(0.0, 0.0, 3.0, 4.0).GetNormalized();
    EXPECT_DOUBLE_EQ(Scaled.Z, 0.6);
    EXPECT_DOUBLE_EQ(Scaled.W, 0.8);
    EXPECT_EQ(FQuat(), FQuat::Identity);
}
