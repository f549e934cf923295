// UVNTravellerComponent: the travel state every player character carries — the
// travel view its player sees (replicated to the owner only) and the per-member
// fields the travel subsystem keeps on it. The character owns it ("Travel").
//
// Until trips are built it offers the view, its clock, the message line and the
// combat mark; the trip work adds discovery and the remaining trip fields.
#pragma once
#include "Vorna/Travel/VNTravelView.h"

#include "World/ActorComponent.h"

#include "Core/Name.h"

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
    // Adds the gateway's place to the discovered places, once.
    void Discover(const AVNGateway* Gateway);
    bool HasDiscovered(const AVNGateway* Gateway) const;

    FVNTravelView Shown;
    // Server only: the player is holding the revive key.
    bool bReviveHeld = false;
    // Server only: the member died in its trip without being downed.
    bool bDied = false;
    // Server only: the player is holding the abort key.
    bool bAbortHeld = false;
    // Server only: the ids of the gateways this player has found.
    std::vector<FName> Discovered;
};
