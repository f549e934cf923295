// AVNCharacter: god mode, death and the fall out of the world; what creatures
// and trips keep on the character is its combat component's.
#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Framework/PlayerStart.h"
#include "Physics/CapsuleComponent.h"
#include "World/ActorRegistry.h"
#include "World/World.h"


#include <cmath>

bool AVNCharacter::IsHeldOrDowned() const
{
    return CombatComp->IsHeld() || CombatComp->bDowned;
}

void AVNCharacter::SetGodMode(bool bOn)
{
    bGodMode = bOn;
    HealthComp->bGodMode = bOn;
}

void AVNCharacter::FellOutOfWorld()
{
    HandleDied(nullptr);
}

bool AVNCharacter::HasFallenOutOfTheWorld() const
{
    const FVector Here = GetActorLocation();
    return std::isnan(Here.Z) || Here.Z < GetWorld()->GetFloor().GetZAt(Here);
}

void AVNCharacter::HandleDied(AActor*)
{
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld());
    if (Travel && Travel->IsTravelling(this))
    {
        Travel->OnMemberDowned(this);
        return;
    }
    HealthComp->SetMax(GetDefault<UVNPlayerSettings>()->MaxHealth);
    PlaceAtNearestGateway();
}

void AVNCharacter::PlaceAtNearestGateway()
{
    const UActorRegistry* Registry = GetWorld()->GetActorRegistry();
    if (!Registry)
    {
        return;
    }
    const AVNGateway* Nearest = Registry->FindNearest<AVNGateway>(GetActorLocation(), true);
    FVector Destination;
    if (Nearest)
    {
        Destination = Nearest->ExitPoint() + FVector(0.0, 0.0, GetCapsuleComponent()->GetScaledCapsuleHalfHeight() + 50.0);
    }
    else
    {
        // Without a gateway a death leaves the character where it is, but one fallen out of the
        // world would fall (and die) for ever: it starts again at the map's first player start.
        const std::vector<APlayerStart*> Starts = Registry->GetAll<APlayerStart>();
        if (!HasFallenOutOfTheWorld() || Starts.empty())
        {
            return;
        }
        Destination = Starts.front()->GetActorLocation();
    }
    TeleportTo(Destination, GetActorRotation());
    GetVNMovement()->StopMovementImmediately();
}
