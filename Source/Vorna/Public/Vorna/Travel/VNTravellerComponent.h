// UVNTravellerComponent: the travel state every player character carries — the
// travel view its player sees and the gateways it discovered (both replicated
// to the owner only), and the per-trip fields the travel subsystem keeps on it
// so that each member carries its own. The character owns it ("Travel"); the
// travel subsystem writes the trip fields on the server.
#pragma once
#include "Vorna/Travel/Planning/VNPlaceRef.h"
#include "Vorna/Travel/VNTrip.h"
#include "Vorna/Travel/VNTravelView.h"

#include "World/ActorComponent.h"

#include "Core/Name.h"
#include "Core/Vector.h"

#include <string>
#include <vector>

class AVNGateway;

class UVNTravellerComponent : public UActorComponent
{
    VN_CLASS(UVNTravellerComponent, UActorComponent)
public:
    UVNTravellerComponent();

    // The traveller clock: the game state's server world time (the world's own time without one).
    double WorldSeconds() const;
    // Shows a line in this player's view for Seconds; a later call replaces it.
    void ShowMessage(const std::string& Text, float Seconds);
    bool HasMessage() const;
    // With bNoTravelInCombat on, the player counts as in combat for CombatSeconds from now.
    void MarkInCombat();
    float CombatSecondsLeft() const;
    float SealedSecondsLeft() const;
    // Adds the gateway's place unless it is known already; true when it was added.
    bool Discover(const AVNGateway* Gateway);
    bool HasDiscovered(const AVNGateway* Gateway) const;
    // A fresh view for the player leaving a trip.
    void ResetView() { Shown = FVNTravelView(); }

    // Replicated to the owner only.
    FVNTravelView Shown;
    // The ids of this world's gateways the player has found (GetPlace's gateway part), in the order
    // found; the player record keeps them as places of this world's zone.
    std::vector<FName> Discovered;

    // Server only: the travel subsystem's fields for this member's trip.
    float EntryHealth = 0.0f;
    float AbortHeldSeconds = 0.0f;
    bool bAbortHeld = false;
    float TouchSeconds = 0.0f;
    float OffWallSeconds = 1000.0f;
    // The member died in its trip without being downed; the trip takes it out on its next tick.
    bool bDied = false;
    // The player is holding the revive key.
    bool bReviveHeld = false;
    float TripProgress = 0.0f;
    float LandingProgress = 0.0f;
    FVector LandingSpot = FVector(0.0, 0.0, 0.0);
    bool bNoSafeGround = false;
    EVNTripEnd LastTripEnd = EVNTripEnd::Arrived;
};
