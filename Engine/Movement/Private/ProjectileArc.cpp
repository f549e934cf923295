/*
 * Finds the launch velocity that takes a projectile from Start to End under constant gravity, with
 * the angle chosen by ArcParam and the speed solved from it.
 */
#include "Movement/ProjectileArc.h"

#include "Movement/MovementDefaults.h"

#include "Core/MathUtil.h"

#include <cmath>

bool FProjectileArc::SuggestVelocityCustomArc(FVector& OutVelocity, const FVector& Start, const FVector& End, float GravityZ,
                                              float ArcParam)
{
    OutVelocity = FVector(0.0, 0.0, 0.0);
    const double Gravity = -(GravityZ == 0.0f ? VNMovementDefaults::DefaultGravityZ : GravityZ);
    const FVector Delta = End - Start;
    const double Flat = Delta.Size2D();
    if (!(Gravity > 0.0) || Flat < 1e-4 || !(ArcParam > 0.0f && ArcParam < 1.0f))
    {
        return false;
    }
    // Between straight up (90 degrees) and the line to the end, by the parameter.
    const double LineAngle = std::atan2(Delta.Z, Flat);
    const double Up = FMath::HalfPi;
    const double Angle = Up + (LineAngle - Up) * ArcParam;
    const double Cos = std::cos(Angle);
    // How far the launch line passes above End, which gravity must make up during the flight. For
    // a level target 1000 away at 45 degrees and gravity 980, Rise is 1000 and Speed about 990.
    const double Rise = Flat * std::tan(Angle) - Delta.Z;
    if (Cos < 1e-6 || !(Rise > 0.0))
    {
        return false;
    }
    const double Speed = std::sqrt(Gravity * Flat * Flat / (2.0 * Cos * Cos * Rise));
    const FVector Along = FVector(Delta.X, Delta.Y, 0.0) / Flat;
    OutVelocity = Along * (Speed * Cos) + FVector(0.0, 0.0, Speed * std::sin(Angle));
    return true;
}
