// FVNTripExit: members leaving a trip — where each lands (before the
// destination on arrival, on safe ground back along the route otherwise, or
// around the first one when the whole party is thrown out), its health, combat
// state, seal, fresh view and messages, and the trip's end with its last
// member: runs sent, corridor cleared. Also the landing at a gateway for the
// admin's move. Owned by the travel subsystem; the trips keep the state.
#pragma once
#include "Vorna/Travel/VNTrip.h"

#include "Core/Vector.h"

#include <optional>
#include <string>

class ACharacter;
class AVNGateway;
class FRandomStream;
class FVNRouteCache;
class FVNTravelPlayers;
class FVNTravelSeals;
class FVNTripList;
class FVNTripObstacles;
class UObject;
struct FVNDropResult;

class FVNTripExit
{
public:
    FVNTripExit(const UObject& InOwner, FRandomStream& InRandom, FVNTripList& InTrips, const FVNTravelPlayers& InPlayers,
                FVNRouteCache& InRoutes, FVNTravelSeals& InSeals, const FVNTripObstacles& InObstacles)
        : Owner(InOwner), Random(InRandom), Trips(InTrips), Players(InPlayers), Routes(InRoutes), Seals(InSeals), Obstacles(InObstacles)
    {
    }

    // One member leaves (nothing when it is in no trip); Around: the point a follower lands around.
    std::optional<FVNTripOutcome> EndTripFor(ACharacter* Character, EVNTripEnd End,
                                             const std::optional<FVector>& Around = std::nullopt);
    // One member leaves; under WholeParty (and not arriving) the rest of its trip with it.
    void DropOut(ACharacter* Character, EVNTripEnd End);
    // Members whose characters went (a disconnect) leave their runs and keep their seal by id.
    void LoseVanished(FVNTrip& Trip);
    // The trip's last member is out: its runs go, its corridor and pathway with them.
    void Finish(FVNTrip& Trip);
    // Where a character arriving at a gateway's exit point is put.
    FVNDropResult ArrivalSpot(const FVector& ExitPoint, const FVector& Fallback, const ACharacter* Character);
    // The admin's move to a gateway; refused inside a trip.
    bool MoveToGateway(ACharacter* Character, AVNGateway* Gateway, std::string* OutText);

private:
    // How far along a member leaves, and the straight line of the route it lands beside.
    struct FLeaving
    {
        float Progress = 0.0f;
        float Landing = 0.0f;
        FVector A;
        FVector B;
    };
    FLeaving Measure(const FVNTrip& Trip, const ACharacter& Character, const FVNTripMember& Member, EVNTripEnd End);
    FVNDropResult Land(const FVNTrip& Trip, const ACharacter* Character, EVNTripEnd End, const FLeaving& Leave,
                       const std::optional<FVector>& Around);
    // The leaver's health, combat state and place in the world, as before it went in.
    void PutBack(const FVNTrip& Trip, ACharacter& Character, const FVNTripMember& Member, EVNTripEnd End,
                 const FLeaving& Leave, const FVector& Spot) const;
    void ReleaseCreaturesOf(FVNTrip& Trip, const ACharacter* Leaver) const;

    const UObject& Owner;
    FRandomStream& Random;
    FVNTripList& Trips;
    const FVNTravelPlayers& Players;
    FVNRouteCache& Routes;
    FVNTravelSeals& Seals;
    const FVNTripObstacles& Obstacles;
};
