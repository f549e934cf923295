// UProjectileMovementComponent: flies its updated component along its
// velocity under scaled gravity, sweeping each step; the first blocking hit
// stops it (velocity zero, no longer simulating, OnProjectileStop with the hit).
// Optionally the component turns to face along its velocity.
#pragma once
#include "Movement/MovementComponent.h"

#include "Object/MulticastDelegate.h"

class UProjectileMovementComponent : public UMovementComponent
{
    VN_CLASS(UProjectileMovementComponent, UMovementComponent)
public:
    UProjectileMovementComponent();

    // Starts simulating; a positive InitialSpeed sets the speed along the current velocity.
    void Activate();
    void Deactivate();
    bool IsActive() const { return bIsActive; }
    // Stops at a hit: velocity zero, updated component let go, OnProjectileStop.
    void StopSimulating(const FHitResult& HitResult);

    void InitializeComponent() override;
    void TickComponent(float DeltaTime) override;
    float GetGravityZ() const override;
    float GetMaxSpeed() const override { return MaxSpeed; }

    TMulticastDelegate<const FHitResult&> OnProjectileStop;

    float InitialSpeed = 0.0f;
    // 0: no limit.
    float MaxSpeed = 0.0f;
    float ProjectileGravityScale = 1.0f;
    bool bRotationFollowsVelocity = false;
    bool bAutoActivate = true;
    // Steps of at most this long, at most MaxSimulationIterations of them per tick.
    float MaxSimulationTimeStep = 0.05f;
    int32 MaxSimulationIterations = 8;

private:
    FVector LimitVelocity(const FVector& InVelocity) const;

    bool bIsActive = false;
};
