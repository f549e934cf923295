// Small worlds for the walking route and drop point tests: a flat floor with
// the things a landing must avoid, and a floor split by a wall. Each is built
// in a fresh game world with a collision scene; navigation bounds are added
// only where a test asks for a mesh.
#pragma once
#include "World/World.h"

#include "Core/Rotator.h"
#include "Core/Vector.h"

class AActor;
class AVNDropBlocker;
class UBoxComponent;

namespace Vorna::TravelTestWorlds
{
// A static box (BlockAll) as its own actor.
AActor* AddBox(UWorld& World, const FVector& Centre, const FVector& HalfExtent, const FRotator& Rotation = FRotator(0.0, 0.0, 0.0));
// A square floor, Side metres a side, its top at z = 0.
AActor* AddFloor(UWorld& World, double SideMetres, const FVector& Centre = FVector(0.0, 0.0, 0.0));
void AddNavBounds(UWorld& World, const FVector& Centre, const FVector& HalfExtent);
AVNDropBlocker* AddBlocker(UWorld& World, const FVector& Centre, const FVector& HalfExtent, const FRotator& Rotation = FRotator(0.0, 0.0, 0.0));

// Where the flat test floor keeps its hazards (400 m x 400 m floor, top at z = 0).
struct FFlatFloor
{
    FVector Lake = FVector(-6000.0, 3000.0, 0.0);      // a blocker and a water volume, 20 m x 20 m
    FVector Ramp = FVector(0.0, 6000.0, 0.0);          // a 50 degree ramp's surface point
    FVector Tower = FVector(6000.0, 3000.0, 1500.0);   // top of a "NoDrop" tower
    FVector NearWall = FVector(3000.0, -6000.0, 0.0);  // 20 cm from a 10 m high wall
    FVector PastEdge = FVector(25000.0, 0.0, 0.0);     // beyond the floor
};
FFlatFloor BuildFlatFloor(UWorld& World);

// A 120 m x 60 m floor with a 10 m wall across the middle, open only near +Y, and bounds.
// Returns the two points either side of the wall the route runs between.
void BuildDetour(UWorld& World, FVector& OutFrom, FVector& OutTo);
} // namespace Vorna::TravelTestWorlds
