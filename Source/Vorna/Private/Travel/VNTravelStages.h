// The stages of the travel subsystem, built in the order they rely on each
// other and torn down in reverse: the trips, the players and gateways they
// read, the seals and obstacle runs they keep, and the exit, spawner, runner,
// gathers and starts that move members along. The subsystem owns one set.
#pragma once
#include "VNGatewayDirectory.h"
#include "VNGatherCountdowns.h"
#include "VNRouteCache.h"
#include "VNTravelPlayers.h"
#include "VNTripExit.h"
#include "VNTripList.h"
#include "VNTripObstacles.h"
#include "VNTripRunner.h"
#include "VNTripSpawner.h"
#include "VNTripStarts.h"

#include "Vorna/Travel/VNTravelSeals.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

struct FVNTravelStages
{
    explicit FVNTravelStages(UVNTravelSubsystem& Owner)
        : Players(Owner, Owner.Hooks),
          Gateways(Owner),
          Routes(Owner),
          Obstacles(Owner, Owner.Hooks),
          Exit(Owner, Owner.GetRandom(), Trips, Players, Routes, Seals, Obstacles),
          Spawner(Owner.GetRandom(), Owner.Hooks),
          Runner(Trips, Exit, Spawner, Obstacles),
          Gathers(Trips, Players,
                  [&Owner](ACharacter* Character, AVNGateway* Gateway, std::string* OutText, AVNGateway* Destination) {
                      return Owner.TryStartTrip(Character, Gateway, OutText, Destination);
                  }),
          Starts(Owner, FVNTripStarts::FParts{Owner.GetRandom(), Trips, Players, Gateways, Routes, Seals, Gathers, Runner})
    {
    }

    FVNTripList Trips;
    FVNTravelPlayers Players;
    FVNGatewayDirectory Gateways;
    FVNRouteCache Routes;
    FVNTravelSeals Seals;
    FVNTripObstacles Obstacles;
    FVNTripExit Exit;
    FVNTripSpawner Spawner;
    FVNTripRunner Runner;
    FVNGatherCountdowns Gathers;
    FVNTripStarts Starts;
};
