// UVNMovementComponent: the places of the dodge roll, the slide, mantling and
// climbing. Each has its state and its call in the per-move update already;
// until its own rules are built it does nothing here and the engine's
// behaviour stands.
#include "Vorna/Characters/VNMovementComponent.h"

void UVNMovementComponent::CarryOutPendingAction(EVNPendingAction)
{
    // Jumping off a wall, mantling and climbing: nothing to carry out until they are built.
}

void UVNMovementComponent::TryStartRoll()
{
    // The dodge roll: no roll starts yet, so a request stays as the character wrote it.
}

void UVNMovementComponent::UpdateSlide(float)
{
    // The slide: none starts yet.
}

float UVNMovementComponent::GetRollSpeed() const
{
    return MaxWalkSpeed;
}

bool UVNMovementComponent::IsRollInvulnerable() const
{
    return false;
}

void UVNMovementComponent::TryMidAirGrabs()
{
    // Catching a ledge or a wall in the air: not yet.
}

bool UVNMovementComponent::FindMantleLedge(const FVector&, float, FVector&, float&, bool)
{
    return false;
}

bool UVNMovementComponent::FindClimbableWall(const FVector&, FHitResult&)
{
    return false;
}

void UVNMovementComponent::StopClimb()
{
    // Letting go of a wall: no climb starts yet.
}
