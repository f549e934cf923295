// FVNTripRunner: one trip's frame — its clock; each member's progress,
// arrival, collapse wave, wall contact and abort hold; downing and revival;
// the pace and catch-up; creatures spawned, left behind and aimed; barriers;
// and the members' views. What a trip keeps lives in its record and its
// members' records; leaving is the exit's. Owned by the travel subsystem.
#pragma once
#include "Vorna/Travel/VNTrip.h"

class ACharacter;
class AVNPathway;
class FVNTripExit;
class FVNTripList;
class FVNTripObstacles;
class FVNTripSpawner;

class FVNTripRunner
{
public:
    FVNTripRunner(FVNTripList& InTrips, FVNTripExit& InExit, FVNTripSpawner& InSpawner, const FVNTripObstacles& InObstacles)
        : Trips(InTrips), Exit(InExit), Spawner(InSpawner), Obstacles(InObstacles)
    {
    }

    void Tick(FVNTrip& Trip, float DeltaSeconds);
    void UpdateViews(FVNTrip& Trip) const;
    // A member's health ran out: downed while someone can revive it, else out as a death next frame.
    void OnMemberDowned(ACharacter* Character);
    void SetAbortHeld(const ACharacter* Character, bool bHeld);
    void SetReviveHeld(const ACharacter* Character, bool bHeld);
    // How far the member's wall contact has come toward dropping it out, 0 to 1.
    static float WallTouchShare(const FVNTripMember& Member);

private:
    void TickMember(FVNTrip& Trip, ACharacter& Character, float DeltaSeconds);
    bool TickWallTouch(FVNTripMember& Member, ACharacter& Character, AVNPathway& Pathway, float DeltaSeconds) const;
    bool TickAbort(FVNTripMember& Member, float DeltaSeconds) const;
    void TickDowned(FVNTrip& Trip, float DeltaSeconds);
    static bool HasReviverFor(const FVNTrip& Trip, const ACharacter* Downed);
    static ACharacter* ReviverOf(const FVNTrip& Trip, const ACharacter* Downed);
    static void TickPace(FVNTrip& Trip, float DeltaSeconds);
    static void TickCatchUp(FVNTrip& Trip, float DeltaSeconds);
    static void DespawnBehind(FVNTrip& Trip);
    static void AimCreatures(FVNTrip& Trip);
    static void TickBarriers(FVNTrip& Trip, float DeltaSeconds);

    FVNTripList& Trips;
    FVNTripExit& Exit;
    FVNTripSpawner& Spawner;
    const FVNTripObstacles& Obstacles;
};
