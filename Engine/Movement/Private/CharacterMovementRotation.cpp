// Turning of UCharacterMovementComponent: toward the input's direction (or the
// controller's rotation) at the rotation rate; upright while on the ground or
// in the air. A negative rate turns at once.
#include "Movement/CharacterMovementComponent.h"

#include "Movement/Character.h"

#include "Framework/Controller.h"

#include "Core/MathUtil.h"

namespace
{
// Turns the updated component a limited step per call toward a chosen rotation. PhysicsRotation
// picks the target from the acceleration or the controller, levels it on the ground or in a fall,
// and then steps pitch, yaw and roll separately. Angles are in degrees and differences are
// normalized, so each axis goes the short way round.
constexpr double AngleTolerance = 1e-3;

// A step of 360 is the signal for TurnToward to jump straight to the target. A rate of 180 over
// 0.1 seconds gives 18 degrees, and a rate of zero holds the axis still.
double AxisDelta(double Rate, float DeltaTime)
{
    return Rate >= 0.0 ? FMath::Min(Rate * DeltaTime, 360.0) : 360.0;
}

// Current turned toward Target by at most MaxDelta degrees, the short way round.
double TurnToward(double Current, double Target, double MaxDelta)
{
    if (MaxDelta >= 360.0)
    {
        return FRotator::NormalizeAxis(Target);
    }
    // From 170 to -170 the raw difference of -340 becomes 20, so a step of 15 reaches 185, which
    // is stored as -175.
    const double Difference = FRotator::NormalizeAxis(Target - Current);
    if (FMath::Abs(Difference) <= MaxDelta)
    {
        return FRotator::NormalizeAxis(Target);
    }
    return FRotator::NormalizeAxis(Current + (Difference > 0.0 ? MaxDelta : -MaxDelta));
}
} // namespace

FRotator UCharacterMovementComponent::GetDeltaRotation(float DeltaTime) const
{
    return FRotator(AxisDelta(RotationRate.Pitch, DeltaTime), AxisDelta(RotationRate.Yaw, DeltaTime), AxisDelta(RotationRate.Roll, DeltaTime));
}

FRotator UCharacterMovementComponent::ComputeOrientToMovementRotation(const FRotator& CurrentRotation) const
{
    // Without input there is no direction to face, so the present rotation becomes the target.
    if (Acceleration.SizeSquared() < FMath::KindaSmallNumber)
    {
        return CurrentRotation;
    }
    return Acceleration.GetSafeNormal().Rotation();
}

void UCharacterMovementComponent::PhysicsRotation(float DeltaTime)
{
    if (!(bOrientRotationToMovement || bUseControllerDesiredRotation) || !HasValidData())
    {
        return;
    }
    const AController* Controller = CharacterOwner->GetController();
    if (!Controller && !bRunPhysicsWithNoController)
    {
        return;
    }
    const FRotator Current = UpdatedComponent->GetComponentRotation().GetNormalized();
    FRotator Desired;
    // Movement direction wins when both options are set.
    if (bOrientRotationToMovement)
    {
        Desired = ComputeOrientToMovementRotation(Current);
    }
    else if (Controller)
    {
        Desired = Controller->GetControlRotation();
    }
    else
    {
        return;
    }
    if (IsMovingOnGround() || IsFalling())
    {
        Desired.Pitch = 0.0;
        Desired.Roll = 0.0;
    }
    Desired = Desired.GetNormalized();
    if (Current.Equals(Desired, AngleTolerance))
    {
        return;
    }
    const FRotator Step = GetDeltaRotation(DeltaTime);
    const FRotator Turned(TurnToward(Current.Pitch, Desired.Pitch, Step.Pitch), TurnToward(Current.Yaw, Desired.Yaw, Step.Yaw),
                          TurnToward(Current.Roll, Desired.Roll, Step.Roll));
    MoveUpdatedComponent(FVector(0.0, 0.0, 0.0), Turned.Quaternion(), false);
}
