// Falling of UCharacterMovementComponent: air control, gravity with the jump's
// top in a sub-step of its own, midpoint integration, and landing.
#include "Movement/CharacterMovementComponent.h"

#include "Movement/Character.h"

#include "Core/MathUtil.h"

namespace
{
using namespace VNMovementDefaults;

// The apex sub-step is only worth it when the apex is not (almost) where the last step ended.
constexpr double MinTimeToApex = 1e-4;
} // namespace

void UCharacterMovementComponent::PhysFalling(float DeltaTime, int32 Iterations)
{
    if (DeltaTime < MinTickTime)
    {
        return;
    }
    const FVector FallAcceleration = GetFallingLateralAcceleration(DeltaTime);
    float RemainingTime = DeltaTime;
    while (RemainingTime >= MinTickTime && Iterations < MaxSimulationIterations)
    {
        ++Iterations;
        float TimeTick = GetSimulationTimeStep(RemainingTime, Iterations);
        RemainingTime -= TimeTick;
        const FQuat Rotation = UpdatedComponent->GetComponentQuat();
        bJustTeleported = false;
        const FVector OldVelocity = Velocity;

        // Sideways: the input through air control, braked as the air brakes.
        {
            const FVector SavedAcceleration = Acceleration;
            Acceleration = FallAcceleration;
            Velocity.Z = 0.0;
            CalcVelocity(TimeTick, FallingLateralFriction, false, GetMaxBrakingDeceleration());
            Velocity.Z = OldVelocity.Z;
            Acceleration = SavedAcceleration;
        }
        // Gravity, read again for every sub-step.
        Velocity = NewFallVelocity(Velocity, FVector(0.0, 0.0, GetGravityZ()), TimeTick);

        // Reach the top of a jump exactly, with the rest of the step after it.
        if (OldVelocity.Z > 0.0 && Velocity.Z <= 0.0 && NumJumpApexAttempts < MaxJumpApexAttemptsPerSimulation)
        {
            const FVector DerivedAccel = (Velocity - OldVelocity) / TimeTick;
            if (!FMath::IsNearlyZero(DerivedAccel.Z))
            {
                const double TimeToApex = -OldVelocity.Z / DerivedAccel.Z;
                if (TimeToApex >= MinTimeToApex && TimeToApex < TimeTick)
                {
                    Velocity = OldVelocity + DerivedAccel * TimeToApex;
                    Velocity.Z = 0.0;
                    RemainingTime += TimeTick - static_cast<float>(TimeToApex);
                    TimeTick = static_cast<float>(TimeToApex);
                    --Iterations;
                    ++NumJumpApexAttempts;
                }
            }
        }

        // Midpoint integration: exact under constant acceleration.
        const FVector Adjusted = (OldVelocity + Velocity) * (0.5 * TimeTick);
        FHitResult Hit(1.0f);
        SafeMoveUpdatedComponent(Adjusted, Rotation, true, Hit);
        if (!HasValidData())
        {
            return;
        }
        float LastMoveTimeSlice = TimeTick;
        float SubTimeRemaining = TimeTick * (1.0f - Hit.Time);
        if (!Hit.bBlockingHit)
        {
            continue;
        }
        if (IsValidLandingSpot(UpdatedComponent->GetComponentLocation(), Hit))
        {
            RemainingTime += SubTimeRemaining;
            ProcessLanded(Hit, RemainingTime, Iterations);
            return;
        }
        // Deflect with the step's final velocity, so the slide carries gravity's whole effect.
        const FVector Move = Velocity * TimeTick;
        if (!Hit.bStartPenetrating && ShouldCheckForValidLandingSpot(Hit))
        {
            // An edge under the lower cap may still have walkable floor on top of it.
            FFindFloorResult Floor;
            FindFloor(UpdatedComponent->GetComponentLocation(), Floor);
            if (Floor.IsWalkableFloor() && IsValidLandingSpot(UpdatedComponent->GetComponentLocation(), Floor.HitResult))
            {
                RemainingTime += SubTimeRemaining;
                ProcessLanded(Floor.HitResult, RemainingTime, Iterations);
                return;
            }
        }
        HandleImpact(Hit, LastMoveTimeSlice, Move);
        if (!HasValidData() || !IsFalling())
        {
            return;
        }
        const FVector OldHitNormal = Hit.Normal;
        const FVector OldHitImpactNormal = Hit.ImpactNormal;
        FVector Delta = ComputeSlideVector(Move, 1.0f - Hit.Time, OldHitNormal, Hit);
        if (SubTimeRemaining > FMath::KindaSmallNumber && !bJustTeleported)
        {
            Velocity = Delta / SubTimeRemaining;
        }
        if (SubTimeRemaining <= FMath::KindaSmallNumber || Delta.Dot(Move) <= 0.0)
        {
            continue;
        }
        SafeMoveUpdatedComponent(Delta, Rotation, true, Hit);
        if (!Hit.bBlockingHit)
        {
            continue;
        }
        // A second wall.
        LastMoveTimeSlice = SubTimeRemaining;
        SubTimeRemaining *= 1.0f - Hit.Time;
        if (IsValidLandingSpot(UpdatedComponent->GetComponentLocation(), Hit))
        {
            RemainingTime += SubTimeRemaining;
            ProcessLanded(Hit, RemainingTime, Iterations);
            return;
        }
        HandleImpact(Hit, LastMoveTimeSlice, Delta);
        if (!HasValidData() || !IsFalling())
        {
            return;
        }
        TwoWallAdjust(Delta, Hit, OldHitNormal);
        if (SubTimeRemaining > FMath::KindaSmallNumber && !bJustTeleported)
        {
            Velocity = Delta / SubTimeRemaining;
        }
        // Wedged between two slopes too steep to stand on: that counts as landed.
        const bool bDitch = OldHitImpactNormal.Z > 0.0 && Hit.ImpactNormal.Z > 0.0 && FMath::Abs(Delta.Z) <= FMath::KindaSmallNumber &&
                            Hit.ImpactNormal.Dot(OldHitImpactNormal) < 0.0;
        SafeMoveUpdatedComponent(Delta, Rotation, true, Hit);
        if (Hit.Time == 0.0f)
        {
            // Stuck: try a small step to the side.
            FVector Side = (OldHitNormal + Hit.ImpactNormal).GetSafeNormal2D();
            if (Side.IsNearlyZero())
            {
                Side = FVector(OldHitNormal.Y, -OldHitNormal.X, 0.0).GetSafeNormal();
            }
            SafeMoveUpdatedComponent(Side, Rotation, true, Hit);
        }
        if (bDitch || IsValidLandingSpot(UpdatedComponent->GetComponentLocation(), Hit) || Hit.Time == 0.0f)
        {
            ProcessLanded(Hit, 0.0f, Iterations);
            return;
        }
    }
    if (Velocity.SizeSquared2D() <= FMath::KindaSmallNumber * 10.0)
    {
        Velocity.X = 0.0;
        Velocity.Y = 0.0;
    }
}

bool UCharacterMovementComponent::IsValidLandingSpot(const FVector& CapsuleLocation, const FHitResult& Hit) const
{
    if (!Hit.bBlockingHit)
    {
        return false;
    }
    if (!Hit.bStartPenetrating)
    {
        if (!IsWalkable(Hit))
        {
            return false;
        }
        const double Radius = GetCapsuleRadius();
        // Hits above the lower cap come from sliding down a wall.
        const double LowerHemisphereZ = Hit.Location.Z - GetCapsuleHalfHeight() + Radius;
        if (Hit.ImpactPoint.Z >= LowerHemisphereZ || !IsWithinEdgeTolerance(Hit.Location, Hit.ImpactPoint, Radius))
        {
            return false;
        }
    }
    else if (Hit.Normal.Z < FMath::KindaSmallNumber)
    {
        // Pushed out sideways from a wall or an overhang: no floor there.
        return false;
    }
    FFindFloorResult Floor;
    FindFloor(CapsuleLocation, Floor, &Hit);
    return Floor.IsWalkableFloor();
}

bool UCharacterMovementComponent::ShouldCheckForValidLandingSpot(const FHitResult& Hit) const
{
    // The lower cap met an edge (the contact normal differs from the surface's): there may be floor on top.
    return Hit.Normal.Z > FMath::KindaSmallNumber && !Hit.Normal.Equals(Hit.ImpactNormal) &&
           IsWithinEdgeTolerance(UpdatedComponent->GetComponentLocation(), Hit.ImpactPoint, GetCapsuleRadius());
}

void UCharacterMovementComponent::ProcessLanded(const FHitResult& Hit, float RemainingTime, int32 Iterations)
{
    if (CharacterOwner && CharacterOwner->ShouldNotifyLanded(Hit))
    {
        CharacterOwner->Landed(Hit);
    }
    if (IsFalling())
    {
        SetPostLandedPhysics(Hit);
    }
    StartNewPhysics(RemainingTime, Iterations);
}

void UCharacterMovementComponent::SetPostLandedPhysics(const FHitResult&)
{
    SetMovementMode(DefaultLandMovementMode == MOVE_NavWalking ? MOVE_NavWalking : MOVE_Walking);
}
