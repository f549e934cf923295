// Walking of UCharacterMovementComponent: moving along the floor (up ramps,
// over steps, along walls), keeping to the floor, and walking off a ledge.
#include "Movement/CharacterMovementComponent.h"

#include "Movement/Character.h"

#include "World/PrimitiveComponent.h"

#include "Core/MathUtil.h"

namespace
{
using namespace VNMovementDefaults;

// The flat top of an upright box that was hit (a box turned only about Z); false for anything else.
bool TopOfUprightBox(const FHitResult& Hit, double& OutTopZ)
{
    const UPrimitiveComponent* Component = Hit.GetComponent();
    FCollisionGeometry Geometry;
    if (!Component || !Component->GetScaledCollisionGeometry(Geometry) || Geometry.Kind != ECollisionShapeKind::Box)
    {
        return false;
    }
    const FTransform& Transform = Component->GetComponentTransform();
    if (!Transform.GetRotation().GetAxisZ().Equals(FVector(0.0, 0.0, 1.0), 1e-9))
    {
        return false;
    }
    OutTopZ = Transform.GetLocation().Z + Geometry.BoxHalfExtent.Z;
    return true;
}
} // namespace

void UCharacterMovementComponent::MaintainHorizontalGroundVelocity()
{
    if (Velocity.Z == 0.0)
    {
        return;
    }
    if (bMaintainHorizontalGroundVelocity)
    {
        Velocity.Z = 0.0;
    }
    else
    {
        Velocity = Velocity.GetSafeNormal2D() * Velocity.Size();
    }
}

void UCharacterMovementComponent::PhysWalking(float DeltaTime, int32 Iterations)
{
    if (DeltaTime < MinTickTime)
    {
        return;
    }
    bJustTeleported = false;
    bool bCheckedFall = false;
    float RemainingTime = DeltaTime;
    while (RemainingTime >= MinTickTime && Iterations < MaxSimulationIterations && HasValidData())
    {
        ++Iterations;
        const float TimeTick = GetSimulationTimeStep(RemainingTime, Iterations);
        RemainingTime -= TimeTick;
        const FVector OldLocation = UpdatedComponent->GetComponentLocation();
        const FFindFloorResult OldFloor = CurrentFloor;

        MaintainHorizontalGroundVelocity();
        Acceleration.Z = 0.0;
        CalcVelocity(TimeTick, GroundFriction, false, GetMaxBrakingDeceleration());

        const FVector Delta = Velocity * TimeTick;
        const bool bZeroDelta = Delta.IsNearlyZero();
        // Asked before the move: whether the floor found last still stands under the capsule as found.
        const bool bFloorKept = KeepsStandingFloor();
        FStepDownResult StepDown;
        if (bZeroDelta)
        {
            RemainingTime = 0.0f;
        }
        else
        {
            MoveAlongFloor(Velocity, TimeTick, &StepDown);
            if (!IsMovingOnGround())
            {
                // Something in the move (a step, a hook) changed the mode: it gets the unused time.
                const double Desired = Delta.Size();
                if (Desired > FMath::KindaSmallNumber)
                {
                    const double Actual = (UpdatedComponent->GetComponentLocation() - OldLocation).Size2D();
                    RemainingTime += TimeTick * static_cast<float>(1.0 - FMath::Min(1.0, Actual / Desired));
                }
                StartNewPhysics(RemainingTime, Iterations);
                return;
            }
        }

        if (StepDown.bComputedFloor)
        {
            CurrentFloor = StepDown.FloorResult;
        }
        else if (!bFloorKept || (!bZeroDelta && (bSearchFloorEveryStep || !CarryFloorAlong(OldLocation))))
        {
            FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor);
            NoteStandingFloor();
        }

        if (!CanWalkOffLedges() && !CurrentFloor.IsWalkableFloor())
        {
            // Not allowed over the edge: back to where this step began, and stop there.
            MoveUpdatedComponent(OldLocation - UpdatedComponent->GetComponentLocation(), UpdatedComponent->GetComponentQuat(), false);
            CurrentFloor = OldFloor;
            Velocity = FVector(0.0, 0.0, 0.0);
            RemainingTime = 0.0f;
        }
        else
        {
            if (CurrentFloor.IsWalkableFloor())
            {
                AdjustFloorHeight();
            }
            else if (CurrentFloor.HitResult.bStartPenetrating && RemainingTime <= 0.0f)
            {
                // The floor search began inside something: push out of it.
                FHitResult Hit = CurrentFloor.HitResult;
                Hit.TraceEnd = Hit.TraceStart + FVector(0.0, 0.0, MaxFloorDist);
                ResolvePenetration(GetPenetrationAdjustment(Hit), Hit, UpdatedComponent->GetComponentQuat());
                bForceNextFloorCheck = true;
            }
            if (!CurrentFloor.IsWalkableFloor() && !CurrentFloor.HitResult.bStartPenetrating)
            {
                const bool bMustJump = bZeroDelta;
                if ((bMustJump || !bCheckedFall) && CheckFall(Delta, OldLocation, RemainingTime, TimeTick, Iterations, bMustJump))
                {
                    return;
                }
                bCheckedFall = true;
            }
        }

        if (IsMovingOnGround() && !bJustTeleported && TimeTick >= MinTickTime)
        {
            // The speed is what the move achieved: walls take away what went into them.
            Velocity = (UpdatedComponent->GetComponentLocation() - OldLocation) / TimeTick;
            MaintainHorizontalGroundVelocity();
        }
        if (UpdatedComponent->GetComponentLocation() == OldLocation)
        {
            break;
        }
    }
    if (IsMovingOnGround())
    {
        MaintainHorizontalGroundVelocity();
    }
}

bool UCharacterMovementComponent::CheckFall(const FVector& Delta, const FVector& OldLocation, float RemainingTime, float TimeTick,
                                            int32 Iterations, bool bMustJump)
{
    if (!bMustJump && !CanWalkOffLedges())
    {
        return false;
    }
    HandleWalkingOffLedge(CurrentFloor.HitResult.ImpactNormal, CurrentFloor.HitResult.Normal, OldLocation, TimeTick);
    if (IsMovingOnGround())
    {
        StartFalling(Iterations, RemainingTime, TimeTick, Delta, OldLocation);
    }
    return true;
}

void UCharacterMovementComponent::HandleWalkingOffLedge(const FVector&, const FVector&, const FVector&, float)
{
}

void UCharacterMovementComponent::StartFalling(int32 Iterations, float RemainingTime, float TimeTick, const FVector& Delta,
                                               const FVector& SubLocation)
{
    // The part of the step the walk did not use goes to the fall.
    const double Desired = Delta.Size();
    const double Actual = (UpdatedComponent->GetComponentLocation() - SubLocation).Size2D();
    RemainingTime = Desired < FMath::KindaSmallNumber
                        ? 0.0f
                        : RemainingTime + TimeTick * static_cast<float>(1.0 - FMath::Min(1.0, Actual / Desired));
    if (IsMovingOnGround())
    {
        SetMovementMode(MOVE_Falling);
    }
    StartNewPhysics(RemainingTime, Iterations);
}

FVector UCharacterMovementComponent::ComputeGroundMovementDelta(const FVector& Delta, const FHitResult& RampHit, bool bHitFromLineTrace) const
{
    const FVector FloorNormal = RampHit.ImpactNormal;
    const FVector ContactNormal = RampHit.Normal;
    const bool bOnRamp = FloorNormal.Z < 1.0 - FMath::KindaSmallNumber && FloorNormal.Z > FMath::KindaSmallNumber &&
                         ContactNormal.Z > FMath::KindaSmallNumber && !bHitFromLineTrace && IsWalkable(RampHit);
    if (!bOnRamp)
    {
        return Delta;
    }
    // The same horizontal move, rising or falling with the slope.
    const FVector RampMove(Delta.X, Delta.Y, -FloorNormal.Dot(Delta) / FloorNormal.Z);
    return bMaintainHorizontalGroundVelocity ? RampMove : RampMove.GetSafeNormal() * Delta.Size();
}

void UCharacterMovementComponent::MoveAlongFloor(const FVector& InVelocity, float DeltaSeconds, FStepDownResult* OutStepDownResult)
{
    if (!CurrentFloor.IsWalkableFloor())
    {
        return;
    }
    const FVector Delta(InVelocity.X * DeltaSeconds, InVelocity.Y * DeltaSeconds, 0.0);
    const FQuat Rotation = UpdatedComponent->GetComponentQuat();
    FHitResult Hit(1.0f);
    FVector RampMove = ComputeGroundMovementDelta(Delta, CurrentFloor.HitResult, CurrentFloor.bLineTrace);
    SafeMoveUpdatedComponent(RampMove, Rotation, true, Hit);
    float LastMoveTimeSlice = DeltaSeconds;

    if (Hit.bStartPenetrating)
    {
        // Still inside after the push-out: slide along what holds us.
        HandleImpact(Hit);
        SlideAlongSurface(Delta, 1.0f, Hit.Normal, Hit, true);
        return;
    }
    if (!Hit.IsValidBlockingHit())
    {
        return;
    }
    float TimeApplied = Hit.Time;
    if (Hit.Time > 0.0f && Hit.Normal.Z > FMath::KindaSmallNumber && IsWalkable(Hit))
    {
        // Onto another walkable slope: the rest of the move follows it.
        const float Remaining = 1.0f - TimeApplied;
        RampMove = ComputeGroundMovementDelta(Delta * Remaining, Hit, false);
        LastMoveTimeSlice *= Remaining;
        SafeMoveUpdatedComponent(RampMove, Rotation, true, Hit);
        TimeApplied = FMath::Clamp(TimeApplied + Hit.Time * Remaining, 0.0f, 1.0f);
    }
    if (!Hit.IsValidBlockingHit())
    {
        return;
    }
    if (CanStepUp(Hit) && StepUp(Delta * (1.0f - TimeApplied), Hit, OutStepDownResult))
    {
        // The climb's height is not speed.
        bJustTeleported |= !bMaintainHorizontalGroundVelocity;
        return;
    }
    HandleImpact(Hit, LastMoveTimeSlice, RampMove);
    SlideAlongSurface(Delta, 1.0f - TimeApplied, Hit.Normal, Hit, true);
}

bool UCharacterMovementComponent::CanStepUp(const FHitResult& Hit) const
{
    if (!Hit.IsValidBlockingHit() || !HasValidData() || IsFalling())
    {
        return false;
    }
    const UPrimitiveComponent* Component = Hit.GetComponent();
    return !Component || Component->bCanCharacterStepUpOn;
}

bool UCharacterMovementComponent::StepUp(const FVector& Delta, const FHitResult& InHit, FStepDownResult* OutStepDownResult)
{
    if (!CanStepUp(InHit) || MaxStepHeight <= 0.0f)
    {
        return false;
    }
    const FTransform Before = UpdatedComponent->GetComponentTransform();
    const FVector OldLocation = Before.GetLocation();
    const FQuat Rotation = Before.GetRotation();
    const double Radius = GetCapsuleRadius();
    const double HalfHeight = GetCapsuleHalfHeight();
    const auto GiveUp = [&] {
        UpdatedComponent->SetWorldTransform(Before);
        return false;
    };

    // A hit on the upper half of the capsule is a wall, not a step.
    const double ImpactZ = InHit.ImpactPoint.Z;
    if (ImpactZ > OldLocation.Z + (HalfHeight - Radius))
    {
        return false;
    }
    double TravelUp = MaxStepHeight;
    double TravelDown = MaxStepHeight;
    const double StepSideZ = InHit.ImpactNormal.Z;
    double FloorBaseZ = OldLocation.Z - HalfHeight;
    double FloorPointZ = FloorBaseZ;
    if (IsMovingOnGround() && CurrentFloor.IsWalkableFloor())
    {
        // Step heights count from the floor, not from the capsule floating above it.
        const double FloorDist = FMath::Max(0.0f, CurrentFloor.GetDistanceToFloor());
        FloorBaseZ -= FloorDist;
        TravelUp = FMath::Max(TravelUp - FloorDist, 0.0);
        TravelDown = MaxStepHeight + MaxFloorDist * 2.0;
        const bool bHitVerticalFace = !IsWithinEdgeTolerance(InHit.Location, InHit.ImpactPoint, Radius);
        FloorPointZ = (!CurrentFloor.bLineTrace && !bHitVerticalFace) ? CurrentFloor.HitResult.ImpactPoint.Z : FloorPointZ - CurrentFloor.FloorDist;
    }
    if (ImpactZ <= FloorBaseZ)
    {
        return false;
    }
    // An upright box whose top is out of reach cannot be stepped onto: spare the three sweeps.
    double TopZ = 0.0;
    if (TopOfUprightBox(InHit, TopZ) && TopZ - FloorPointZ > MaxStepHeight)
    {
        return false;
    }

    // Up.
    FHitResult UpHit;
    MoveUpdatedComponent(FVector(0.0, 0.0, TravelUp), Rotation, true, &UpHit);
    if (UpHit.bStartPenetrating)
    {
        return GiveUp();
    }
    // Forward.
    FHitResult Hit;
    MoveUpdatedComponent(Delta, Rotation, true, &Hit);
    if (Hit.bBlockingHit)
    {
        if (Hit.bStartPenetrating)
        {
            return GiveUp();
        }
        if (UpHit.bBlockingHit)
        {
            HandleImpact(UpHit);
        }
        HandleImpact(Hit);
        if (IsFalling())
        {
            return true;
        }
        const float ForwardHitTime = Hit.Time;
        const float ForwardSlide = SlideAlongSurface(Delta, 1.0f - Hit.Time, Hit.Normal, Hit, true);
        if (IsFalling() || (ForwardHitTime == 0.0f && ForwardSlide == 0.0f))
        {
            return GiveUp();
        }
    }
    // Down onto the step.
    MoveUpdatedComponent(FVector(0.0, 0.0, -TravelDown), Rotation, true, &Hit);
    if (Hit.bStartPenetrating)
    {
        return GiveUp();
    }
    FStepDownResult StepDown;
    if (Hit.IsValidBlockingHit())
    {
        const double DeltaZ = Hit.ImpactPoint.Z - FloorPointZ;
        if (DeltaZ > MaxStepHeight)
        {
            return GiveUp();
        }
        if (!IsWalkable(Hit))
        {
            // Coming down onto a steep surface is fine (we slide off); rising onto one is not.
            if (Delta.Dot(Hit.ImpactNormal) < 0.0 || Hit.Location.Z > OldLocation.Z)
            {
                return GiveUp();
            }
        }
        if (!IsWithinEdgeTolerance(Hit.Location, Hit.ImpactPoint, Radius) || (DeltaZ > 0.0 && !CanStepUp(Hit)))
        {
            return GiveUp();
        }
        if (OutStepDownResult)
        {
            FindFloor(UpdatedComponent->GetComponentLocation(), StepDown.FloorResult, &Hit);
            // Up a real step with nothing to stand on at its top: slide along the stair instead.
            if (Hit.Location.Z > OldLocation.Z && !StepDown.FloorResult.bBlockingHit && StepSideZ < MaxStepSideZ)
            {
                return GiveUp();
            }
            StepDown.bComputedFloor = true;
        }
    }
    if (OutStepDownResult)
    {
        *OutStepDownResult = StepDown;
    }
    return true;
}

float UCharacterMovementComponent::SlideAlongSurface(const FVector& Delta, float Time, const FVector& InNormal, FHitResult& Hit, bool bHandleImpact)
{
    if (!Hit.bBlockingHit)
    {
        return 0.0f;
    }
    FVector Normal = InNormal;
    if (IsMovingOnGround())
    {
        // Walking never climbs a surface too steep to stand on, nor pushes down into the floor.
        if (Normal.Z > 0.0 ? !IsWalkable(Hit) : Normal.Z < -FMath::KindaSmallNumber)
        {
            Normal = Normal.GetSafeNormal2D();
        }
    }
    return Super::SlideAlongSurface(Delta, Time, Normal, Hit, bHandleImpact);
}

FVector UCharacterMovementComponent::ComputeSlideVector(const FVector& Delta, float Time, const FVector& Normal, const FHitResult& Hit) const
{
    FVector Result = Super::ComputeSlideVector(Delta, Time, Normal, Hit);
    if (IsFalling())
    {
        // A fall does not get boosted up a slope by sliding along it.
        const double ZLimit = Delta.Z * Time;
        if (Result.Z - ZLimit > FMath::KindaSmallNumber)
        {
            Result = ZLimit > 0.0 ? Result * (ZLimit / Result.Z) : FVector(Result.X, Result.Y, 0.0);
        }
    }
    return Result;
}

void UCharacterMovementComponent::TwoWallAdjust(FVector& Delta, const FHitResult& Hit, const FVector& OldHitNormal) const
{
    Super::TwoWallAdjust(Delta, Hit, OldHitNormal);
    if (!IsMovingOnGround())
    {
        return;
    }
    // Walking between two walls neither climbs one too steep nor digs into the floor.
    if (Delta.Z > 0.0 && !IsWalkable(Hit))
    {
        Delta.Z = 0.0;
    }
    else if (Delta.Z < 0.0 && CurrentFloor.bBlockingHit && CurrentFloor.FloorDist < MinFloorDist)
    {
        Delta.Z = 0.0;
    }
}
