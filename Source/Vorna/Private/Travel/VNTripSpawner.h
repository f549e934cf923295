// FVNTripSpawner: whether a trip brings out a creature this frame, of which
// kind, for which member and whether an elite. Each kind keeps its own rhythm;
// waves and a rushing party speed the timers up; the living and per-trip caps
// hold them back. The counts live in the trip; the draws come from the travel
// subsystem's random stream. Members who asked for spawn markers are shown each
// creature that comes out.
#pragma once
#include "Vorna/Settings/VNDangerScale.h"
#include "Vorna/Travel/VNTrip.h"

class FRandomStream;
struct FVNTravelHooks;

// What a creature or a barrier of this trip is made for now.
FVNDangerScale VNTripDanger(const FVNTrip& Trip);

class FVNTripSpawner
{
public:
    FVNTripSpawner(FRandomStream& InRandom, const FVNTravelHooks& InHooks) : Random(InRandom), Hooks(InHooks) {}

    void Tick(FVNTrip& Trip, float DeltaSeconds);

private:
    void ShowToMembers(const FVNTrip& Trip, const FVector& At, const std::string& What, bool bElite) const;

    FRandomStream& Random;
    const FVNTravelHooks& Hooks;
};
