// FVNGatherCountdowns: the party gathers of one world — a countdown at a
// gateway that the party sees, called off when its leader walks away, goes
// down or travels, and that starts the trip when it ends. Owned by the travel
// subsystem; the trip start at the end runs through the function it is given,
// with IsStarting true meanwhile.
#pragma once
#include "Vorna/Travel/VNTrip.h"

#include <functional>
#include <string>
#include <vector>

class ACharacter;
class AVNGateway;
class FVNTravelPlayers;
class FVNTripList;

class FVNGatherCountdowns
{
public:
    using FStartTrip = std::function<bool(ACharacter*, AVNGateway*, std::string*, AVNGateway*)>;

    FVNGatherCountdowns(const FVNTripList& InTrips, const FVNTravelPlayers& InPlayers, FStartTrip InStartTrip)
        : Trips(InTrips), Players(InPlayers), StartTrip(std::move(InStartTrip))
    {
    }

    const std::vector<FVNGather>& All() const { return Gathers; }
    // True only while a finished gather's trip start runs.
    bool IsStarting() const { return bStarting; }
    void Start(ACharacter* Leader, AVNGateway* Gateway, AVNGateway* Destination);
    // The first running gather led by the character or one of its party.
    FVNGather* OfParty(const ACharacter* Character);
    void CallOff(FVNGather& Gather, const std::string& Text);
    // Once a frame, before the trips.
    void Tick();

private:
    void UpdateView(FVNGather& Gather, bool bShow) const;
    void End(FVNGather& Gather);

    const FVNTripList& Trips;
    const FVNTravelPlayers& Players;
    FStartTrip StartTrip;
    std::vector<FVNGather> Gathers;
    bool bStarting = false;
};
