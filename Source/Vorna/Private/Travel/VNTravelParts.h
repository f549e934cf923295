// Small reads the travel subsystem's files share: a member's components, its
// health and standing, and the names gateways show. Private to Travel.
#pragma once
#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Movement/Character.h"

#include <string>

namespace Vorna::TravelParts
{
template <class TComponent>
TComponent* PartOf(const AActor* Actor)
{
    return Actor ? Actor->FindComponentByClass<TComponent>() : nullptr;
}

inline UVNTravellerComponent* TravellerOf(const AActor* Actor) { return PartOf<UVNTravellerComponent>(Actor); }

inline float HealthOf(const AActor* Actor)
{
    const UVNHealthComponent* Health = PartOf<UVNHealthComponent>(Actor);
    return Health ? Health->Current : 0.0f;
}

inline bool IsDowned(const AActor* Actor)
{
    const UVNCombatComponent* Combat = PartOf<UVNCombatComponent>(Actor);
    return Combat && Combat->bDowned;
}

// Up and alive: could revive a mate.
inline bool IsStanding(const AActor* Actor) { return Actor && !IsDowned(Actor) && HealthOf(Actor) > 0.0f; }

inline bool IsGone(const AActor* Actor) { return !Actor || Actor->IsActorBeingDestroyed(); }

inline std::string NameOf(const AVNGateway* Gateway) { return Gateway ? Gateway->GatewayName : std::string(); }
} // namespace Vorna::TravelParts
