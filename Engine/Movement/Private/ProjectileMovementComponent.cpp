/*
 * Flies a component along a ballistic path in sub-steps until something blocks it. Activation sets
 * the starting speed, each tick applies gravity and sweeps the component, and the first blocking
 * hit ends the flight.
 */
#include "Movement/ProjectileMovementComponent.h"

#include "Movement/MovementDefaults.h"

#include "World/SceneComponent.h"

#include "Core/MathUtil.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UProjectileMovementComponent)

UProjectileMovementComponent::UProjectileMovementComponent() = default;

void UProjectileMovementComponent::InitializeComponent()
{
    Super::InitializeComponent();
    if (bAutoActivate)
    {
        Activate();
    }
}

void UProjectileMovementComponent::Activate()
{
    // Keeps only the direction of Velocity; with InitialSpeed at zero or below, its length stays
    // too.
    if (InitialSpeed > 0.0f)
    {
        Velocity = Velocity.GetSafeNormal() * InitialSpeed;
    }
    Velocity = LimitVelocity(Velocity);
    bIsActive = true;
}

void UProjectileMovementComponent::Deactivate()
{
    bIsActive = false;
}

float UProjectileMovementComponent::GetGravityZ() const
{
    return Super::GetGravityZ() * ProjectileGravityScale;
}

FVector UProjectileMovementComponent::LimitVelocity(const FVector& InVelocity) const
{
    return MaxSpeed > 0.0f ? ClampVectorSize(InVelocity, MaxSpeed) : InVelocity;
}

void UProjectileMovementComponent::StopSimulating(const FHitResult& HitResult)
{
    Velocity = FVector(0.0, 0.0, 0.0);
    // Releasing the component means Activate alone does not resume the flight: ticks return early
    // until a component is set again.
    SetUpdatedComponent(nullptr);
    bIsActive = false;
    OnProjectileStop.Broadcast(HitResult);
}

void UProjectileMovementComponent::TickComponent(float DeltaTime)
{
    if (!bIsActive || !UpdatedComponent || DeltaTime <= 0.0f)
    {
        return;
    }
    float Remaining = DeltaTime;
    for (int32 Iteration = 1; Remaining > VNMovementDefaults::MinTickTime && Iteration <= MaxSimulationIterations; ++Iteration)
    {
        // The last iteration takes all that is left, so time is not lost. With a 0.05 step and 4
        // iterations, a 0.3 second frame runs 0.05 three times, then 0.15.
        const float Step = Iteration < MaxSimulationIterations ? FMath::Min(Remaining, MaxSimulationTimeStep) : Remaining;
        Remaining -= Step;
        const FVector Gravity(0.0, 0.0, GetGravityZ());
        // Constant gravity over the step: exact position and velocity.
        const FVector MoveDelta = Velocity * Step + Gravity * (0.5 * Step * Step);
        // Comes after MoveDelta, which needs the velocity from the start of the step.
        Velocity = LimitVelocity(Velocity + Gravity * Step);
        const FQuat Rotation = (bRotationFollowsVelocity && !Velocity.IsNearlyZero()) ? Velocity.Rotation().Quaternion()
                                                                                      : UpdatedComponent->GetComponentQuat();
        FHitResult Hit;
        SafeMoveUpdatedComponent(MoveDelta, Rotation, true, Hit);
        if (Hit.bBlockingHit)
        {
            // Runs before StopSimulating, which clears the velocity and the component. The rest of
            // the frame's time is dropped.
            HandleImpact(Hit, Step, MoveDelta);
            StopSimulating(Hit);
            return;
        }
    }
}
