// FVNTripSpawner: whether a trip brings out a creature this frame, of which
// kind, for which member and whether an elite. Each kind keeps its own rhythm;
// waves and a rushing party speed the timers up; the living and per-trip caps
// hold them back. The counts live in the trip; the draws come from the travel
// subsystem's random stream.
#pragma once
#include "Vorna/Settings/VNDangerScale.h"
#include "Vorna/Travel/VNTrip.h"

class FRandomStream;

// What a creature or a barrier of this trip is made for now.
FVNDangerScale VNTripDanger(const FVNTrip& Trip);

class FVNTripSpawner
{
public:
    explicit FVNTripSpawner(FRandomStream& InRandom) : Random(InRandom) {}

    void Tick(FVNTrip& Trip, float DeltaSeconds);

private:
    FRandomStream& Random;
};
