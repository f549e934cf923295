// How long the gateways stay shut to a player after a trip, and the seals the
// travel subsystem keeps per player id so that a new pawn (a reconnect) cannot
// shed one. VNSealFor is the one rule every way out of a trip goes through;
// FVNTravelSeals is owned by the travel subsystem, server only.
#pragma once
#include "Vorna/Travel/VNTrip.h"

#include <map>
#include <string>

class UVNGatewaySettings;
class UVNTravellerComponent;

// How a member left its trip, as its seal sees it. GaveUp: its character went from the game
// while inside (a disconnect).
enum class EVNWayOut : uint8
{
    Arrived,
    Aborted,
    DroppedOut,
    Died,
    GaveUp,
};

EVNWayOut VNWayOutOf(EVNTripEnd End);

struct FVNSeal
{
    float Seconds = 0.0f;
    // A penalty cooldown rather than the plain one after every trip.
    bool bPenalty = false;
};

// Arriving takes the plain cooldown; aborting, being dropped out by the walls and giving up take
// the abort cooldown under the abort penalty; dying takes the death cooldown under the death
// penalty; whatever no penalty covers takes the plain cooldown.
FVNSeal VNSealFor(EVNWayOut WayOut, const UVNGatewaySettings& Settings);

class FVNTravelSeals
{
public:
    void Keep(const std::string& PlayerId, double Until, bool bPenalty);
    // The seal kept for a player id (0 when none).
    double KeptUntil(const std::string& PlayerId) const;
    // Shows the seal kept for PlayerId on a new pawn's traveller, when it outlasts the one shown.
    void RestoreOn(UVNTravellerComponent& Traveller, const std::string& PlayerId) const;
    void ForgetEnded(double Now);
    bool IsEmpty() const { return Kept.empty(); }

private:
    struct FKept
    {
        double Until = 0.0;
        bool bPenalty = false;
    };
    std::map<std::string, FKept> Kept;
};
