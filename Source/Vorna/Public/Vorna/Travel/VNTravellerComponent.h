// UVNTravellerComponent: the travel state every player character carries — the
// travel view its player sees and the gateways it discovered (both replicated
// to the owner only), its message line and clocks, and how its last trip
// ended; and the player's acts on travel — using a gateway, holding the abort
// and revive keys — each one server call. What a trip keeps of a member while
// it is inside lives in the trip's member record, not here. The character owns
// it ("Travel"); the travel subsystem writes the view on the server.
#pragma once
#include "Vorna/Travel/Planning/VNPlaceRef.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTrip.h"
#include "Vorna/Travel/VNTravelView.h"

#include "Net/NetReplication.h"
#include "World/ActorComponent.h"

#include "Object/Replicated.h"

#include "Core/Name.h"

#include <string>
#include <vector>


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

    // The player's acts, each reaching the server by one call (on the server, in place): using a
    // gateway (none: the nearest) toward a destination (none: the gateway decides), and holding
    // the abort and revive keys. The server moves the player to the gateway's exit point before it
    // tries the trip.
    void UseGateway(AVNGateway* Gateway, AVNGateway* Destination = nullptr) { ServerUseGateway(Gateway, Destination); }
    void HoldAbort(bool bHeld) { ServerHoldAbort(bHeld); }
    void HoldRevive(bool bHeld) { ServerHoldRevive(bHeld); }
    virtual void ServerUseGateway_Implementation(AVNGateway* Gateway, AVNGateway* Destination);
    VN_SERVER_CALL(ServerUseGateway, Reliable)
    virtual void ServerHoldAbort_Implementation(bool bHeld);
    VN_SERVER_CALL(ServerHoldAbort, Reliable)
    virtual void ServerHoldRevive_Implementation(bool bHeld);
    VN_SERVER_CALL(ServerHoldRevive, Reliable)

    // The one reach rule: a gateway within InteractRange along the ground (and a margin more, for
    // a client whose prediction runs ahead of the server) and less than ReachHeightLimit apart in
    // height. The nearest in reach, of equal distances the one placed later; none out of reach.
    AVNGateway* FindGatewayInReach(double Margin = 0.0) const;
    bool IsInReach(const AVNGateway& Gateway, double Margin) const;
    static constexpr double ServerReachMargin = 50.0;
    static constexpr double ReachHeightLimit = 1000.0;

    // Replicated to the owner only. The trip runner sets it whole each frame: only a view that
    // differs marks it.
    TReplicated<FVNTravelView> Shown;
    // The ids of this world's gateways the player has found (GetPlace's gateway part), in the order
    // found; the player record keeps them as places of this world's zone.
    TReplicated<std::vector<FName>> Discovered;

    // How the last trip ended and where the player was put down (server only; the trip's exit
    // writes it as the player leaves).
    const FVNTripOutcome& LastTrip() const { return LastOutcome; }
    void NoteTripEnded(const FVNTripOutcome& Outcome) { LastOutcome = Outcome; }

private:
    FVNTripOutcome LastOutcome;
};
