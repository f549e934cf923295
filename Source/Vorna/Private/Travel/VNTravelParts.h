// Small reads the travel stages share: a member's components, its health and
// standing, and the names gateways and players show. Private to Travel.
#pragma once
#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/GameStateBase.h"
#include "Framework/PlayerState.h"
#include "Movement/Character.h"
#include "World/World.h"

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
    return Health ? Health->Current.Get() : 0.0f;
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

// The clock travellers' times are on: the game state's server time, else the world's own.
inline double ServerSecondsOf(const UObject& Owner)
{
    const UWorld* World = Owner.GetWorld();
    const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
    return GameState ? GameState->GetServerWorldTimeSeconds() : (World ? World->GetTimeSeconds() : 0.0);
}

// A player's name for messages and logs ("A party member" without one).
inline std::string PlayerNameOf(const ACharacter* Character)
{
    const APlayerState* PlayerState = Character ? Character->GetPlayerState() : nullptr;
    return PlayerState && !PlayerState->GetPlayerName().empty() ? PlayerState->GetPlayerName() : std::string("A party member");
}
} // namespace Vorna::TravelParts
