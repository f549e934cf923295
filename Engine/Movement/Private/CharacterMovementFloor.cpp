// Floors of UCharacterMovementComponent: what counts as walkable, the floor
// search below the capsule, and keeping the capsule a small gap above it.
#include "Movement/CharacterMovementComponent.h"

#include "Movement/Character.h"

#include "World/Actor.h"
#include "World/PrimitiveComponent.h"

#include "Core/MathUtil.h"

namespace
{
using namespace VNMovementDefaults;

const FName FloorTag("CharacterFloor");
const FName FloorLineTag("CharacterFloorLine");

// The floor sweep's capsule is shortened from the top by this share of its straight part, so a
// capsule resting on (or a little inside) the floor still sweeps from clear space; the retry beside
// a wall shortens it far more.
constexpr double FirstSweepShrink = 0.1;
constexpr double RetrySweepShrink = 0.9;
} // namespace

bool UCharacterMovementComponent::IsWalkable(const FHitResult& Hit) const
{
    // Never walk up vertical surfaces, nor anything steeper than the walkable angle.
    return Hit.IsValidBlockingHit() && Hit.ImpactNormal.Z >= FMath::KindaSmallNumber && Hit.ImpactNormal.Z >= WalkableFloorZ;
}

bool UCharacterMovementComponent::IsWithinEdgeTolerance(const FVector& CapsuleLocation, const FVector& TestImpactPoint,
                                                        double CapsuleRadius) const
{
    const double Reduced = FMath::Max(SweepEdgeRejectDistance + FMath::KindaSmallNumber, CapsuleRadius - SweepEdgeRejectDistance);
    return FVector::DistSquared2D(TestImpactPoint, CapsuleLocation) < Reduced * Reduced;
}

bool UCharacterMovementComponent::CanWalkOffLedges() const
{
    if (!bCanWalkOffLedgesWhenCrouching && IsCrouching())
    {
        return false;
    }
    return bCanWalkOffLedges;
}

void UCharacterMovementComponent::FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloorResult,
                                            const FHitResult* DownwardSweepResult) const
{
    if (!HasValidData())
    {
        OutFloorResult.Clear();
        return;
    }
    // On the ground we look a little further down, to stay on a floor that drops away slightly.
    const float HeightCheckAdjust = IsMovingOnGround() ? MaxFloorDist + static_cast<float>(FMath::KindaSmallNumber) : -MaxFloorDist;
    const float SweepDistance = FMath::Max(MaxFloorDist, MaxStepHeight + HeightCheckAdjust);
    ComputeFloorDist(CapsuleLocation, SweepDistance, SweepDistance, OutFloorResult, GetCapsuleRadius(), DownwardSweepResult);
}

void UCharacterMovementComponent::ComputeFloorDist(const FVector& CapsuleLocation, float LineDistance, float SweepDistance,
                                                   FFindFloorResult& OutFloorResult, double SweepRadius,
                                                   const FHitResult* DownwardSweepResult) const
{
    OutFloorResult.Clear();
    const double Radius = GetCapsuleRadius();
    const double HalfHeight = GetCapsuleHalfHeight();
    const double MaxPenetrationAdjust = FMath::Max(static_cast<double>(MaxFloorDist), Radius);

    // A straight-down sweep the caller just made can stand in for our own.
    if (DownwardSweepResult && DownwardSweepResult->IsValidBlockingHit())
    {
        const FHitResult& Down = *DownwardSweepResult;
        const bool bStraightDown = Down.TraceStart.Z > Down.TraceEnd.Z &&
                                   (Down.TraceStart - Down.TraceEnd).SizeSquared2D() <= FMath::KindaSmallNumber;
        if (bStraightDown && IsWithinEdgeTolerance(Down.Location, Down.ImpactPoint, Radius))
        {
            const bool bWalkable = IsWalkable(Down);
            OutFloorResult.SetFromSweep(Down, static_cast<float>(CapsuleLocation.Z - Down.Location.Z), bWalkable);
            if (bWalkable)
            {
                return;
            }
        }
    }
    if (SweepDistance < LineDistance)
    {
        return;
    }

    if (SweepDistance > 0.0f && SweepRadius > 0.0)
    {
        double Shrink = (HalfHeight - Radius) * FirstSweepShrink;
        double TraceDist = SweepDistance + Shrink;
        double SweepHalfHeight = HalfHeight - Shrink;
        FHitResult Hit;
        bool bHit = SweepCapsule(Hit, CapsuleLocation, CapsuleLocation - FVector(0.0, 0.0, TraceDist), SweepRadius, SweepHalfHeight, FloorTag);
        // A hit on the side of the capsule is a wall beside us, not floor: look again, narrower.
        if (bHit && (Hit.bStartPenetrating || !IsWithinEdgeTolerance(CapsuleLocation, Hit.ImpactPoint, SweepRadius)))
        {
            const double NarrowRadius = FMath::Max(0.0, SweepRadius - SweepEdgeRejectDistance - FMath::KindaSmallNumber);
            if (NarrowRadius > FMath::KindaSmallNumber)
            {
                Shrink = (HalfHeight - Radius) * RetrySweepShrink;
                TraceDist = SweepDistance + Shrink;
                SweepHalfHeight = FMath::Max(HalfHeight - Shrink, NarrowRadius);
                bHit = SweepCapsule(Hit, CapsuleLocation, CapsuleLocation - FVector(0.0, 0.0, TraceDist), NarrowRadius, SweepHalfHeight,
                                    FloorTag);
            }
        }
        // Negative distances are allowed: they let the capsule pull out of the floor.
        const double SweepResult = FMath::Max(-MaxPenetrationAdjust, Hit.Time * TraceDist - Shrink);
        OutFloorResult.SetFromSweep(Hit, static_cast<float>(SweepResult), false);
        if (Hit.IsValidBlockingHit() && IsWalkable(Hit) && SweepResult <= SweepDistance)
        {
            OutFloorResult.bWalkableFloor = true;
            return;
        }
    }

    // Nothing under the sweep at all: nothing under the centre either. A sweep stuck in
    // penetration, or one that found no walkable part, still tries the line below the centre.
    if (!OutFloorResult.bBlockingHit && !OutFloorResult.HitResult.bStartPenetrating)
    {
        OutFloorResult.FloorDist = SweepDistance;
        return;
    }
    if (LineDistance > 0.0f)
    {
        const double TraceDist = LineDistance + HalfHeight;
        FHitResult Hit;
        if (LineTrace(Hit, CapsuleLocation, CapsuleLocation - FVector(0.0, 0.0, TraceDist), FloorLineTag) && Hit.Time > 0.0f)
        {
            const double LineResult = FMath::Max(-MaxPenetrationAdjust, Hit.Time * TraceDist - HalfHeight);
            OutFloorResult.bBlockingHit = true;
            if (LineResult <= LineDistance && IsWalkable(Hit))
            {
                OutFloorResult.SetFromLineTrace(Hit, OutFloorResult.FloorDist, static_cast<float>(LineResult), true);
                return;
            }
        }
    }
    OutFloorResult.bWalkableFloor = false;
}

bool UCharacterMovementComponent::KeepsStandingFloor() const
{
    const UPrimitiveComponent* Floor = StandingFloor.Floor.Get();
    // Floors found by the line trace stand beside something the sweep touched, which may have gone.
    if (bForceNextFloorCheck || !Floor || !UpdatedPrimitive || !CurrentFloor.IsWalkableFloor() || CurrentFloor.bLineTrace ||
        CurrentFloor.HitResult.bStartPenetrating || CurrentFloor.HitResult.GetComponent() != Floor)
    {
        return false;
    }
    const AActor* FloorOwner = Floor->GetOwner();
    const bool bStillBlocks = Floor->IsQueryCollisionEnabled() && !(FloorOwner && FloorOwner->IsActorBeingDestroyed()) &&
                              Floor->GetCollisionResponseToChannel(UpdatedPrimitive->GetCollisionObjectType()) == ECollisionResponse::Block &&
                              UpdatedPrimitive->GetCollisionResponseToChannel(Floor->GetCollisionObjectType()) == ECollisionResponse::Block;
    const FTransform& FloorNow = Floor->GetComponentTransform();
    const FTransform& FloorThen = StandingFloor.FloorTransform;
    return bStillBlocks && UpdatedComponent->GetComponentLocation() == StandingFloor.CapsuleLocation &&
           GetCapsuleRadius() == StandingFloor.Radius && GetCapsuleHalfHeight() == StandingFloor.HalfHeight &&
           FloorNow.GetLocation() == FloorThen.GetLocation() && FloorNow.GetRotation() == FloorThen.GetRotation() &&
           FloorNow.GetScale3D() == FloorThen.GetScale3D();
}

void UCharacterMovementComponent::NoteStandingFloor()
{
    bForceNextFloorCheck = false;
    UPrimitiveComponent* Floor = CurrentFloor.HitResult.GetComponent();
    StandingFloor.Floor = Floor;
    if (!Floor)
    {
        return;
    }
    StandingFloor.CapsuleLocation = UpdatedComponent->GetComponentLocation();
    StandingFloor.Radius = GetCapsuleRadius();
    StandingFloor.HalfHeight = GetCapsuleHalfHeight();
    StandingFloor.FloorTransform = Floor->GetComponentTransform();
}

void UCharacterMovementComponent::AdjustFloorHeight()
{
    if (!CurrentFloor.IsWalkableFloor())
    {
        return;
    }
    float OldFloorDist = CurrentFloor.FloorDist;
    if (CurrentFloor.bLineTrace)
    {
        // A floor found only under the centre would lift us up the wall the sweep touched.
        if (OldFloorDist < MinFloorDist && CurrentFloor.LineDist >= MinFloorDist)
        {
            return;
        }
        OldFloorDist = CurrentFloor.LineDist;
    }
    if (OldFloorDist >= MinFloorDist && OldFloorDist <= MaxFloorDist)
    {
        return;
    }
    const double InitialZ = UpdatedComponent->GetComponentLocation().Z;
    const double MoveDist = (MinFloorDist + MaxFloorDist) * 0.5 - OldFloorDist;
    FHitResult AdjustHit;
    SafeMoveUpdatedComponent(FVector(0.0, 0.0, MoveDist), UpdatedComponent->GetComponentQuat(), true, AdjustHit);
    // However far it got, the gap to the floor changed by what we moved.
    CurrentFloor.FloorDist = OldFloorDist + static_cast<float>(UpdatedComponent->GetComponentLocation().Z - InitialZ);
    if (AdjustHit.IsValidBlockingHit() && MoveDist < 0.0 && IsWalkable(AdjustHit))
    {
        CurrentFloor.SetFromSweep(AdjustHit, CurrentFloor.FloorDist, true);
    }
    // The height change is not speed.
    bJustTeleported |= !bMaintainHorizontalGroundVelocity;
}
