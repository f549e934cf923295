// Velocity rules of UCharacterMovementComponent: acceleration toward the
// input, friction that turns the velocity, braking with friction in sub-steps,
// air control, and the fall velocity with its terminal speed.
#include "Movement/CharacterMovementComponent.h"

#include "Core/MathUtil.h"

void UCharacterMovementComponent::CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration)
{
    if (!HasValidData() || DeltaTime < VNMovementDefaults::MinTickTime)
    {
        return;
    }
    Friction = FMath::Max(0.0f, Friction);
    const float MaxSpeed = GetMaxSpeed() * AnalogInputModifier;
    const bool bZeroAcceleration = Acceleration.IsNearlyZero(FMath::SmallNumber);
    const bool bOverMax = IsExceedingMaxSpeed(MaxSpeed);

    // Brake without input, or to come back down to the top speed.
    if (bZeroAcceleration || bOverMax)
    {
        const FVector OldVelocity = Velocity;
        const float BrakingFrictionUsed = bUseSeparateBrakingFriction ? BrakingFriction : Friction;
        ApplyVelocityBraking(DeltaTime, BrakingFrictionUsed, BrakingDeceleration);
        // Pushing along a velocity that was over the top: braking stops at the top speed.
        if (bOverMax && Velocity.SizeSquared() < static_cast<double>(MaxSpeed) * MaxSpeed && Acceleration.Dot(OldVelocity) > 0.0)
        {
            Velocity = OldVelocity.GetSafeNormal() * MaxSpeed;
        }
    }
    else
    {
        // Friction turns the velocity toward the input.
        const FVector AccelDir = Acceleration.GetSafeNormal();
        const double Speed = Velocity.Size();
        Velocity = Velocity - (Velocity - AccelDir * Speed) * FMath::Min(static_cast<double>(DeltaTime) * Friction, 1.0);
    }
    if (bFluid)
    {
        Velocity = Velocity * (1.0 - FMath::Min(static_cast<double>(Friction) * DeltaTime, 1.0));
    }
    if (!bZeroAcceleration)
    {
        const double Limit = IsExceedingMaxSpeed(MaxSpeed) ? Velocity.Size() : static_cast<double>(MaxSpeed);
        Velocity += Acceleration * DeltaTime;
        Velocity = ClampVectorSize(Velocity, Limit);
    }
}

void UCharacterMovementComponent::ApplyVelocityBraking(float DeltaTime, float Friction, float BrakingDeceleration)
{
    if (Velocity.IsNearlyZero(FMath::SmallNumber) || !HasValidData() || DeltaTime < VNMovementDefaults::MinTickTime)
    {
        return;
    }
    const double FrictionUsed = FMath::Max(0.0f, Friction * FMath::Max(0.0f, BrakingFrictionFactor));
    const double Deceleration = FMath::Max(0.0f, BrakingDeceleration);
    const bool bZeroFriction = FrictionUsed == 0.0;
    const bool bZeroBraking = Deceleration == 0.0;
    if (bZeroFriction && bZeroBraking)
    {
        return;
    }
    const FVector OldVelocity = Velocity;
    // The deceleration acts against the velocity as it was when braking began.
    const FVector ReverseAccel = bZeroBraking ? FVector(0.0, 0.0, 0.0) : Velocity.GetSafeNormal() * -Deceleration;
    const double MaxStep = FMath::Clamp(static_cast<double>(BrakingSubStepTime), 1.0 / 75.0, 1.0 / 20.0);
    double Remaining = DeltaTime;
    while (Remaining >= VNMovementDefaults::MinTickTime)
    {
        // Constant deceleration alone needs no sub-steps.
        const double Step = (Remaining > MaxStep && !bZeroFriction) ? FMath::Min(MaxStep, Remaining * 0.5) : Remaining;
        Remaining -= Step;
        Velocity = Velocity + (Velocity * -FrictionUsed + ReverseAccel) * Step;
        if (Velocity.Dot(OldVelocity) <= 0.0)
        {
            Velocity = FVector(0.0, 0.0, 0.0);
            return;
        }
    }
    const double SpeedSquared = Velocity.SizeSquared();
    const double StopSpeed = VNMovementDefaults::BrakeToStopVelocity;
    if (SpeedSquared <= FMath::KindaSmallNumber || (!bZeroBraking && SpeedSquared <= StopSpeed * StopSpeed))
    {
        Velocity = FVector(0.0, 0.0, 0.0);
    }
}

float UCharacterMovementComponent::BoostAirControl(float TickAirControl) const
{
    // A little extra control to get going from a near standstill.
    const double Threshold = AirControlBoostVelocityThreshold;
    if (AirControlBoostMultiplier > 0.0f && Velocity.SizeSquared2D() < Threshold * Threshold)
    {
        return FMath::Min(1.0f, AirControlBoostMultiplier * TickAirControl);
    }
    return TickAirControl;
}

FVector UCharacterMovementComponent::GetFallingLateralAcceleration(float) const
{
    FVector Lateral(Acceleration.X, Acceleration.Y, 0.0);
    if (Lateral.SizeSquared2D() > 0.0)
    {
        const float Control = AirControl != 0.0f ? BoostAirControl(AirControl) : 0.0f;
        Lateral = ClampVectorSize(Lateral * Control, GetMaxAcceleration());
    }
    return Lateral;
}

FVector UCharacterMovementComponent::NewFallVelocity(const FVector& InitialVelocity, const FVector& Gravity, float DeltaTime) const
{
    FVector Result = InitialVelocity;
    if (DeltaTime > 0.0f)
    {
        Result += Gravity * DeltaTime;
    }
    // Only the part along gravity is held to the terminal speed.
    const double Limit = FMath::Abs(TerminalVelocity);
    const FVector Down = Gravity.GetSafeNormal();
    if (!Down.IsNearlyZero() && Result.Dot(Down) > Limit)
    {
        Result = Result - Down * Result.Dot(Down) + Down * Limit;
    }
    return Result;
}
