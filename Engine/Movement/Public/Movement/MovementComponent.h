// UMovementComponent: moves one scene component of its owner (the updated
// component, by default the owner's root) and keeps its velocity. The helpers
// here are shared by every kind of movement: swept moves that resolve starting
// penetrations, sliding along what was hit, and the corner case of two walls.
// Ticks in the Movement group, after input and before actors.
#pragma once
#include "World/ActorComponent.h"
#include "World/CollisionScene.h"
#include "World/HitResult.h"

#include "Core/Quat.h"
#include "Core/Vector.h"

class UPrimitiveComponent;
class USceneComponent;

class UMovementComponent : public UActorComponent
{
    VN_CLASS(UMovementComponent, UActorComponent)
public:
    UMovementComponent();

    void SetUpdatedComponent(USceneComponent* NewUpdatedComponent);
    USceneComponent* GetUpdatedComponent() const { return UpdatedComponent; }
    UPrimitiveComponent* GetUpdatedPrimitive() const { return UpdatedPrimitive; }

    // World gravity (cm/s², negative is down).
    virtual float GetGravityZ() const;
    virtual float GetMaxSpeed() const { return 0.0f; }
    // Faster than MaxSpeed by more than the small tolerance on the square.
    bool IsExceedingMaxSpeed(float MaxSpeed) const;
    virtual void StopMovementImmediately();

    // Moves the updated component (see UPrimitiveComponent::MoveComponent); a plain scene
    // component is placed without collision.
    bool MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit = nullptr);
    // The same, but a sweep that starts inside something first pushes out of it and tries again.
    bool SafeMoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult& OutHit);
    // The push-out for a hit that started inside: along its normal, its depth and a little more.
    virtual FVector GetPenetrationAdjustment(const FHitResult& Hit) const;
    // Tries to get out of penetration: the adjusted spot, then the scene's push-out, then a swept
    // move. True when the component ended up free.
    virtual bool ResolvePenetration(const FVector& Adjustment, const FHitResult& Hit, const FQuat& NewRotation);

    // Delta with its part into the surface removed, scaled by Time.
    virtual FVector ComputeSlideVector(const FVector& Delta, float Time, const FVector& Normal, const FHitResult& Hit) const;
    // Moves along the surface hit for the rest of the move (Time of Delta), turning once more
    // at a second wall. Returns the share of Time that was moved.
    virtual float SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit, bool bHandleImpact = false);
    // After a second hit while sliding: along the crease of two walls, or along the new wall.
    virtual void TwoWallAdjust(FVector& Delta, const FHitResult& Hit, const FVector& OldHitNormal) const;
    // Called for every blocking hit of a move (nothing here; subclasses react).
    virtual void HandleImpact(const FHitResult& Hit, float TimeSlice = 0.0f, const FVector& MoveDelta = FVector(0.0, 0.0, 0.0));

    // The updated primitive's own query at Location: its shape, channel and responses, its owner
    // and move-ignore list left out. Params and Response must outlive the query.
    FCollisionQuery MakeUpdatedQuery(const FVector& Location, FCollisionQueryParams& Params, FCollisionResponseParams& Response) const;
    UCollisionScene* GetCollisionScene() const;

    void OnRegister() override;

    FVector Velocity = FVector(0.0, 0.0, 0.0);
    // The owner's root becomes the updated component when none was set.
    bool bAutoRegisterUpdatedComponent = true;

protected:
    USceneComponent* UpdatedComponent = nullptr;
    UPrimitiveComponent* UpdatedPrimitive = nullptr;
};

// V no longer than MaxSize.
FVector ClampVectorSize(const FVector& V, double MaxSize);
