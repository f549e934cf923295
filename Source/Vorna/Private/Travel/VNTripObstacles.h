// FVNTripObstacles: each member's way through each obstacle piece of its
// corridor — opened and cleared as it goes, closed as it leaves with how it
// left, and handed to telemetry (through the hooks) once the trip's last
// member is out. The runs live in the trip; this keeps nothing of its own.
#pragma once
#include "Vorna/Travel/VNTravelHooks.h"
#include "Vorna/Travel/VNTrip.h"

#include <string>

class ACharacter;
class UObject;

class FVNTripObstacles
{
public:
    FVNTripObstacles(const UObject& InOwner, const FVNTravelHooks& InHooks) : Owner(InOwner), Hooks(InHooks) {}

    // One member's frame: runs it cleared, the piece it is in, its falls into the pit and hits.
    void Report(FVNTrip& Trip, ACharacter& Member, const std::string& PlayerId) const;
    // The member's open runs are closed with how it left and kept for the trip's end.
    void Finish(FVNTrip& Trip, const std::string& PlayerId, EVNTripEnd End) const;
    void SendFinished(FVNTrip& Trip) const;

private:
    const UObject& Owner;
    const FVNTravelHooks& Hooks;
};
