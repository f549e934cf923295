// The arc suggestion: the velocity it gives lands on the end point, the
// parameter raises or flattens the arc, and the impossible asks are refused.
#include "Movement/ProjectileArc.h"

#include "Movement/MovementDefaults.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Where a shot at Velocity from Start is, flat distance Flat along its way (gravity G, cm/s²).
double HeightAfter(const FVector& Velocity, double Flat, double G)
{
    // The flat speed stays the same in flight, so the time to a flat distance is distance over
    // flat speed, and the height follows from it. G is positive downwards. A velocity without a
    // flat part would divide by zero.
    const double T = Flat / Velocity.Size2D();
    return Velocity.Z * T - 0.5 * G * T * T;
}
} // namespace

TEST(ProjectileArcTest, TheSuggestedVelocityPassesThroughTheEndForEveryArc)
{
    struct FCase
    {
        const char* Name;
        FVector End;
        float Arc;
    };
    // Each case passes a gravity of 0 and is checked under the default gravity, so 0 stands for
    // the default. A smaller arc value throws higher.
    const FCase Cases[] = {
        {"level, medium arc", FVector(2000.0, 0.0, 0.0), 0.5f},
        {"level, a lob", FVector(2000.0, 0.0, 0.0), 0.05f},
        {"level, nearly flat", FVector(2000.0, 0.0, 0.0), 0.95f},
        {"uphill, sideways", FVector(0.0, -1500.0, 400.0), 0.45f},
        {"downhill, diagonal", FVector(1000.0, 1000.0, -600.0), 0.45f},
    };
    // The default points down and is negative, while HeightAfter wants a positive pull.
    const double G = -VNMovementDefaults::DefaultGravityZ;
    for (const FCase& Case : Cases)
    {
        FVector Velocity;
        ASSERT_TRUE(FProjectileArc::SuggestVelocityCustomArc(Velocity, FVector(0.0, 0.0, 0.0), Case.End, 0.0f, Case.Arc))
            << Case.Name;
        const FVector Flat(Case.End.X, Case.End.Y, 0.0);
        // Two flat unit vectors have a dot product of 1 only when they point the same way, so the
        // shot may not veer to either side.
        EXPECT_NEAR(Velocity.GetSafeNormal2D().Dot(Flat.GetSafeNormal()), 1.0, 1e-9) << Case.Name << ": in the plane of the end";
        EXPECT_NEAR(HeightAfter(Velocity, Flat.Size(), G), Case.End.Z, 0.01) << Case.Name;
    }
}

TEST(ProjectileArcTest, ASmallerParameterThrowsHigherAndAStrongerGravityFaster)
{
    const FVector End(2000.0, 0.0, 0.0);
    FVector Lob, Medium, Flat, Heavy;
    ASSERT_TRUE(FProjectileArc::SuggestVelocityCustomArc(Lob, FVector(0.0, 0.0, 0.0), End, 0.0f, 0.2f));
    ASSERT_TRUE(FProjectileArc::SuggestVelocityCustomArc(Medium, FVector(0.0, 0.0, 0.0), End, 0.0f, 0.5f));
    ASSERT_TRUE(FProjectileArc::SuggestVelocityCustomArc(Flat, FVector(0.0, 0.0, 0.0), End, 0.0f, 0.8f));
    ASSERT_TRUE(FProjectileArc::SuggestVelocityCustomArc(Heavy, FVector(0.0, 0.0, 0.0), End, -1960.0f, 0.5f));
    // Z over flat speed is the tangent of the launch angle, so a higher ratio means a steeper
    // throw.
    EXPECT_GT(Lob.Z / Lob.Size2D(), Medium.Z / Medium.Size2D());
    EXPECT_GT(Medium.Z / Medium.Size2D(), Flat.Z / Flat.Size2D());
    // 0.5 on level ground: halfway between straight up and straight ahead, 45 degrees.
    EXPECT_NEAR(Medium.Z, Medium.Size2D(), 1e-6);
    // For the same angle and distance the square of the speed grows with gravity. Twice the
    // default pull, -1960, therefore needs the square root of two times the speed.
    EXPECT_NEAR(Heavy.Size(), Medium.Size() * std::sqrt(2.0), 1e-6);
}

TEST(ProjectileArcTest, AsksNoArcCanAnswerAreRefusedWithAZeroVelocity)
{
    struct FCase
    {
        const char* Name;
        FVector End;
        float Gravity;
        float Arc;
    };
    // The arc values 0 and 1 are themselves excluded: one has no flat speed, the other aims along
    // the straight line, which gravity always bends away from.
    const FCase Cases[] = {
        {"the end straight above", FVector(0.0, 0.0, 500.0), 0.0f, 0.5f},
        {"straight up", FVector(1000.0, 0.0, 0.0), 0.0f, 0.0f},
        {"straight at the end", FVector(1000.0, 0.0, 0.0), 0.0f, 1.0f},
        {"gravity that lifts", FVector(1000.0, 0.0, 0.0), 980.0f, 0.5f},
        {"a parameter that is not a number", FVector(1000.0, 0.0, 0.0), 0.0f, std::nanf("")},
    };
    for (const FCase& Case : Cases)
    {
        // Starts non-zero, so that the zero found afterwards must have been written by the refused
        // call.
        FVector Velocity(1.0, 1.0, 1.0);
        EXPECT_FALSE(FProjectileArc::SuggestVelocityCustomArc(Velocity, FVector(0.0, 0.0, 0.0), Case.End, Case.Gravity, Case.Arc))
            << Case.Name;
        EXPECT_EQ(Velocity, FVector(0.0, 0.0, 0.0)) << Case.Name;
    }
}
