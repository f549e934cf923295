// Floors of UCharacterMovementComponent: what counts as walkable, the floor
// search below the capsule, when a found floor can be kept or carried along a
// level step instead of searched again, and keeping the capsule a small gap above it.
#include "Movement/CharacterMovementComponent.h"

#include "Movement/Character.h"

#include "World/Actor.h"
#include "World/CollisionScene.h"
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
// A floor hit this close to straight up is on a flat face; a face this close to a box's top is its top.
constexpr double FlatFloorNormalZ = 1.0 - 1e-6;
constexpr double FlatTopTolerance = 0.1;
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
    const bool bStillBlocks = Floor->IsRegistered() && Floor->IsQueryCollisionEnabled() && !(FloorOwner && FloorOwner->IsActorBeingDestroyed()) &&
                              Floor->GetCollisionResponseToChannel(UpdatedPrimitive->GetCollisionObjectType()) == ECollisionResponse::Block &&
                              UpdatedPrimitive->GetCollisionResponseToChannel(Floor->GetCollisionObjectType()) == ECollisionResponse::Block;
    const FTransform& FloorNow = Floor->GetComponentTransform();
    const FTransform& FloorThen = StandingFloor.FloorTransform;
    return bStillBlocks && UpdatedComponent->GetComponentLocation() == StandingFloor.CapsuleLocation &&
           CurrentFloor.FloorDist == StandingFloor.FloorDist && CurrentFloor.HitResult.ImpactPoint == StandingFloor.FloorImpact &&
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
    StandingFloor.FloorImpact = CurrentFloor.HitResult.ImpactPoint;
    StandingFloor.FloorDist = CurrentFloor.FloorDist;
}

bool UCharacterMovementComponent::CarryFloorAlong(const FVector& OldLocation)
{
    const FVector NewLocation = UpdatedComponent->GetComponentLocation();
    const UPrimitiveComponent* Floor = StandingFloor.Floor.Get();
    const FHitResult& FloorHit = CurrentFloor.HitResult;
    if (!Floor || NewLocation.Z != OldLocation.Z || FloorHit.ImpactNormal.Z < FlatFloorNormalZ || FloorHit.Normal.Z < FlatFloorNormalZ)
    {
        return false;
    }
    // Only the top face of an upright box is flat all the way to its edges.
    FCollisionGeometry Geometry;
    if (!Floor->GetScaledCollisionGeometry(Geometry) || Geometry.Kind != ECollisionShapeKind::Box)
    {
        return false;
    }
    const FTransform& Transform = Floor->GetComponentTransform();
    const FQuat Rotation = Transform.GetRotation();
    const double TopZ = Transform.GetLocation().Z + Geometry.BoxHalfExtent.Z;
    if (!Rotation.GetAxisZ().Equals(FVector(0.0, 0.0, 1.0), 1e-9) || FMath::Abs(FloorHit.ImpactPoint.Z - TopZ) > FlatTopTolerance)
    {
        return false;
    }
    // The face must reach under the capsule's centre, where the search's capsule touches it first.
    const FVector Local = Rotation.UnrotateVector(NewLocation - Transform.GetLocation());
    if (FMath::Abs(Local.X) > Geometry.BoxHalfExtent.X - FlatTopTolerance || FMath::Abs(Local.Y) > Geometry.BoxHalfExtent.Y - FlatTopTolerance)
    {
        return false;
    }
    // The floor itself must still be there for the search to find, and nothing else may reach into
    // the column between the face and the capsule's top, where the search could find it first:
    // otherwise the search is made.
    UCollisionScene* Scene = UpdatedPrimitive->GetCollisionScene();
    const FVector Bottom(NewLocation.X, NewLocation.Y, TopZ - FlatTopTolerance);
    const double Reach = GetCapsuleRadius() + FlatTopTolerance;
    const double Top = NewLocation.Z + GetCapsuleHalfHeight();
    FCollisionQueryParams Params(FloorTag);
    FCollisionResponseParams Response;
    InitCollisionParams(Params, Response);
    if (!Scene || !Scene->OnlyBlockerInColumnByChannel(Bottom, Reach, Top, Floor, UpdatedPrimitive->GetCollisionObjectType(), Params, Response))
    {
        return false;
    }
    const FVector Moved = NewLocation - OldLocation;
    CurrentFloor.HitResult.TraceStart += Moved;
    CurrentFloor.HitResult.TraceEnd += Moved;
    CurrentFloor.HitResult.Location += Moved;
    CurrentFloor.HitResult.ImpactPoint += Moved;
    StandingFloor.CapsuleLocation = NewLocation;
    StandingFloor.FloorImpact = CurrentFloor.HitResult.ImpactPoint;
    return true;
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
