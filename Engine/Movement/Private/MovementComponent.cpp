/*
 * Moves one scene component through the world, with sweeps, push-out from penetration and sliding
 * along whatever blocks it. SafeMoveUpdatedComponent wraps MoveUpdatedComponent: when a move
 * starts inside something, it resolves the penetration and tries the move again. SlideAlongSurface
 * builds on that, taking its direction from ComputeSlideVector and, after a second hit, from
 * TwoWallAdjust. They pass results along in one FHitResult that each further move overwrites, so
 * values needed later must be saved first. SetUpdatedComponent must have supplied a component
 * before sliding; one that is not a primitive is moved without collision.
 */
#include "Movement/MovementComponent.h"

#include "Movement/MovementDefaults.h"

#include "World/Actor.h"
#include "World/PrimitiveComponent.h"

#include "Core/MathUtil.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UMovementComponent)

FVector ClampVectorSize(const FVector& V, double MaxSize)
{
    // A tiny or negative limit gives zero, which also keeps a negative one from turning positive
    // when squared below.
    if (MaxSize < FMath::KindaSmallNumber)
    {
        return FVector(0.0, 0.0, 0.0);
    }
    const double SizeSquared = V.SizeSquared();
    if (SizeSquared > MaxSize * MaxSize)
    {
        // Scales the length and keeps the direction: (3, 4, 0) held to 2.5 is multiplied by 0.5
        // and becomes (1.5, 2, 0).
        return V * (MaxSize / std::sqrt(SizeSquared));
    }
    return V;
}

UMovementComponent::UMovementComponent()
{
    bCanEverTick = true;
    SetTickGroup(ETickGroup::Movement);
}

void UMovementComponent::OnRegister()
{
    Super::OnRegister();
    // A component chosen before registration is kept; the owner's root is only the fallback.
    if (!UpdatedComponent && bAutoRegisterUpdatedComponent)
    {
        if (AActor* Owner = GetOwner())
        {
            SetUpdatedComponent(Owner->GetRootComponent());
        }
    }
}

void UMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
    UpdatedComponent = NewUpdatedComponent;
    // Null when the component is not a primitive. Both pointers must change together, because
    // moves go through this one while locations are read from UpdatedComponent.
    UpdatedPrimitive = Cast<UPrimitiveComponent>(NewUpdatedComponent);
}

float UMovementComponent::GetGravityZ() const
{
    return VNMovementDefaults::DefaultGravityZ;
}

bool UMovementComponent::IsExceedingMaxSpeed(float MaxSpeed) const
{
    const double Limit = FMath::Max(0.0f, MaxSpeed);
    // The tolerance scales the squared speed, not the speed itself. A negative maximum counts as
    // zero.
    return Velocity.SizeSquared() > Limit * Limit * VNMovementDefaults::MaxSpeedTolerance;
}

void UMovementComponent::StopMovementImmediately()
{
    Velocity = FVector(0.0, 0.0, 0.0);
}

UCollisionScene* UMovementComponent::GetCollisionScene() const
{
    return UCollisionScene::Get(GetWorld());
}

bool UMovementComponent::MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit)
{
    if (UpdatedPrimitive)
    {
        return UpdatedPrimitive->MoveComponent(Delta, NewRotation, bSweep, OutHit);
    }
    // No sweep happens on this path, so the hit reports a full, unblocked move and callers that
    // read its Time see 1.
    if (OutHit)
    {
        *OutHit = FHitResult(1.0f);
    }
    if (!UpdatedComponent)
    {
        return false;
    }
    FTransform Moved = UpdatedComponent->GetComponentTransform();
    Moved.SetLocation(Moved.GetLocation() + Delta);
    Moved.SetRotation(NewRotation);
    UpdatedComponent->SetWorldTransform(Moved);
    return true;
}

bool UMovementComponent::SafeMoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult& OutHit)
{
    bool bMoved = MoveUpdatedComponent(Delta, NewRotation, bSweep, &OutHit);
    if (OutHit.bStartPenetrating && UpdatedComponent)
    {
        // The first attempt was held by the overlap, so the whole Delta is tried again. If the
        // push-out fails, OutHit still says bStartPenetrating and the caller can react to it.
        if (ResolvePenetration(GetPenetrationAdjustment(OutHit), OutHit, NewRotation))
        {
            bMoved = MoveUpdatedComponent(Delta, NewRotation, bSweep, &OutHit);
        }
    }
    return bMoved;
}

FVector UMovementComponent::GetPenetrationAdjustment(const FHitResult& Hit) const
{
    if (!Hit.bStartPenetrating)
    {
        return FVector(0.0, 0.0, 0.0);
    }
    // Without a reported depth the pullback distance stands in for it, so the push is then twice
    // that distance.
    const double Depth = Hit.PenetrationDepth > 0.0 ? Hit.PenetrationDepth : VNMovementDefaults::PenetrationPullbackDistance;
    return Hit.Normal * (Depth + VNMovementDefaults::PenetrationPullbackDistance);
}

FCollisionQuery UMovementComponent::MakeUpdatedQuery(const FVector& Location, FCollisionQueryParams& Params,
                                                     FCollisionResponseParams& Response) const
{
    FCollisionQuery Query;
    Query.Start = Location;
    Query.End = Location;
    if (UpdatedPrimitive)
    {
        UpdatedPrimitive->InitQueryParams(Params, Response);
        UpdatedPrimitive->GetScaledCollisionGeometry(Query.Shape);
        Query.Rotation = UpdatedPrimitive->GetComponentQuat();
        Query.TraceChannel = UpdatedPrimitive->GetCollisionObjectType();
    }
    // The query holds pointers to the caller's Params and Response, so both must outlive it.
    Query.Params = &Params;
    Query.ResponseParams = &Response;
    return Query;
}

bool UMovementComponent::ResolvePenetration(const FVector& Adjustment, const FHitResult&, const FQuat& NewRotation)
{
    UCollisionScene* Scene = GetCollisionScene();
    if (Adjustment.IsNearlyZero() || !UpdatedPrimitive || !Scene)
    {
        return false;
    }
    const FVector Location = UpdatedComponent->GetComponentLocation();
    FCollisionQueryParams Params(FName("ResolvePenetration"));
    FCollisionResponseParams Response;
    FCollisionQuery Query = MakeUpdatedQuery(Location + Adjustment, Params, Response);
    // Test with the rotation the component is about to take, not the one it has now.
    Query.Rotation = NewRotation;
    // If the adjusted place is free, go there without a sweep, since a sweep would begin inside
    // the obstacle again.
    if (!Scene->Overlap(Query, nullptr, true))
    {
        MoveUpdatedComponent(Adjustment, NewRotation, false);
        return true;
    }
    // The adjustment would end in another overlap, so ask the scene for a push-out from the
    // original place instead.
    Query.Start = Location;
    Query.End = Location;
    FVector PushOut;
    if (Scene->ComputePenetration(Query, PushOut) && !PushOut.IsNearlyZero())
    {
        const FVector Extra = PushOut.GetSafeNormal() * VNMovementDefaults::PenetrationPullbackDistance;
        MoveUpdatedComponent(PushOut + Extra, NewRotation, false);
        return true;
    }
    FHitResult SweepHit;
    // As a last resort, sweep along the adjustment. This may move the component part of the way
    // and still return false, which tells SafeMoveUpdatedComponent not to retry.
    MoveUpdatedComponent(Adjustment, NewRotation, true, &SweepHit);
    return !SweepHit.bStartPenetrating && !SweepHit.bBlockingHit;
}

FVector UMovementComponent::ComputeSlideVector(const FVector& Delta, float Time, const FVector& Normal, const FHitResult&) const
{
    // Removes the part of Delta along the unit normal, then scales to the time left. Delta (10, 0,
    // 0) against normal (-0.6, 0.8, 0) gives (6.4, 4.8, 0), and half of that for Time 0.5.
    return (Delta - Normal * Delta.Dot(Normal)) * Time;
}

// Returns the share of the slide that was carried out, from 0 to 1; Hit comes back holding the
// last move's result.
float UMovementComponent::SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit, bool bHandleImpact)
{
    if (!Hit.bBlockingHit)
    {
        return 0.0f;
    }
    FVector Slide = ComputeSlideVector(Delta, Time, Normal, Hit);
    if (Slide.Dot(Delta) <= 0.0)
    {
        return 0.0f;
    }
    const FQuat Rotation = UpdatedComponent->GetComponentQuat();
    SafeMoveUpdatedComponent(Slide, Rotation, true, Hit);
    // Saved now because the second move overwrites Hit.
    const float FirstShare = Hit.Time;
    float Applied = FirstShare;
    if (Hit.IsValidBlockingHit())
    {
        if (bHandleImpact)
        {
            HandleImpact(Hit, FirstShare * Time, Slide);
        }
        TwoWallAdjust(Slide, Hit, Normal);
        // Go on only in a real direction that does not turn back against the first move.
        if (!Slide.IsNearlyZero(1e-3) && Slide.Dot(Delta) > 0.0)
        {
            SafeMoveUpdatedComponent(Slide, Rotation, true, Hit);
            // The second move covers only what the first left over: shares of 0.25 and then 0.5
            // give 0.5 * 0.75 = 0.375, or 0.625 in total.
            const float SecondShare = Hit.Time * (1.0f - FirstShare);
            Applied += SecondShare;
            if (bHandleImpact && Hit.bBlockingHit)
            {
                HandleImpact(Hit, SecondShare * Time, Slide);
            }
        }
    }
    return FMath::Clamp(Applied, 0.0f, 1.0f);
}

void UMovementComponent::TwoWallAdjust(FVector& Delta, const FHitResult& Hit, const FVector& OldHitNormal) const
{
    const FVector Desired = Delta;
    const FVector HitNormal = Hit.Normal;
    if (OldHitNormal.Dot(HitNormal) <= 0.0)
    {
        // A corner of 90 degrees or less: follow the crease between the two walls.
        const FVector Crease = HitNormal.Cross(OldHitNormal).GetSafeNormal();
        // Projects the move onto the crease and keeps only the unused time. Directly opposed walls
        // have no crease, so Delta becomes zero and the slide ends.
        Delta = Crease * (Delta.Dot(Crease) * (1.0 - Hit.Time));
        if (Desired.Dot(Delta) < 0.0)
        {
            Delta = -Delta;
        }
        return;
    }
    // In a wider corner the rest of the move slides along the new wall alone, unless that would
    // turn it back.
    Delta = ComputeSlideVector(Delta, 1.0f - Hit.Time, HitNormal, Hit);
    if (Delta.Dot(Desired) <= 0.0)
    {
        Delta = FVector(0.0, 0.0, 0.0);
    }
    else if (FMath::Abs(HitNormal.Dot(OldHitNormal) - 1.0) < FMath::KindaSmallNumber)
    {
        // The same wall again after sliding along it: nudge off it so precision cannot hold us.
        Delta += HitNormal * 0.01;
    }
}

// Does nothing by default; SlideAlongSurface calls it only when bHandleImpact is set.
void UMovementComponent::HandleImpact(const FHitResult&, float, const FVector&)
{
}
