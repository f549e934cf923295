/*
 * Builds small worlds out of blocking boxes, drop blockers and volumes for the travel tests. The
 * Add functions each place one piece, and the two Build functions combine them into a flat floor
 * with obstacles and a walled detour. Lengths are in centimetres and box sizes are half extents,
 * except for the floor's side, which is in metres.
 */
#include "TravelTestWorlds.h"

#include "Vorna/Travel/VNDropBlocker.h"

#include "Navigation/BrushVolume.h"
#include "Physics/BoxComponent.h"
#include "Physics/CollisionProfiles.h"

#include <cmath>

namespace Vorna::TravelTestWorlds
{
AActor* AddBox(UWorld& World, const FVector& Centre, const FVector& HalfExtent, const FRotator& Rotation)
{
    AActor* Actor = World.SpawnActor<AActor>();
    auto* Box = NewObject<UBoxComponent>(Actor);
    Box->SetCollisionProfileName(FCollisionProfiles::BlockAll());
    Box->SetBoxExtent(HalfExtent);
    Box->SetWorldLocationAndRotation(Centre, Rotation);
    // Registered last, when profile, size and place are all set.
    Box->RegisterComponent();
    Actor->SetRootComponent(Box);
    return Actor;
}

AActor* AddFloor(UWorld& World, double SideMetres, const FVector& Centre)
{
    // Half of a metre is 50 centimetres, so 400 metres become a half extent of 20000. The centre
    // sinks by half the thickness, which leaves the upper surface at Centre.
    return AddBox(World, Centre + FVector(0.0, 0.0, -50.0), FVector(SideMetres * 50.0, SideMetres * 50.0, 50.0));
}

void AddNavBounds(UWorld& World, const FVector& Centre, const FVector& HalfExtent)
{
    World.SpawnActor<ANavMeshBoundsVolume>(FTransform(FRotator(0.0, 0.0, 0.0), Centre, HalfExtent / ABrushVolume::BrushHalfSize));
}

AVNDropBlocker* AddBlocker(UWorld& World, const FVector& Centre, const FVector& HalfExtent, const FRotator& Rotation)
{
    auto* Blocker = World.SpawnActor<AVNDropBlocker>(FTransform(Rotation, Centre));
    Blocker->Box->SetBoxExtent(HalfExtent);
    return Blocker;
}

FFlatFloor BuildFlatFloor(UWorld& World)
{
    // Each obstacle is placed from one of these points, so geometry and points move together.
    const FFlatFloor Floor;
    AddFloor(World, 400.0);
    AddBlocker(World, Floor.Lake, FVector(1000.0, 1000.0, 300.0));
    World.SpawnActor<APhysicsVolume>(FTransform(FRotator(0.0, 0.0, 0.0), Floor.Lake, FVector(10.0, 10.0, 3.0)))->bWaterVolume = true;
    // A slab tilted 50 degrees about Y whose upper surface passes through Floor.Ramp.
    const double Pitch = 50.0 * M_PI / 180.0;
    // Points from the slab's surface straight into it. Half the thickness along it moves the
    // centre by about (38, 0, -32), which keeps the surface on the ramp point.
    const FVector Down(std::sin(Pitch), 0.0, -std::cos(Pitch));
    AddBox(World, Floor.Ramp + Down * 50.0, FVector(800.0, 800.0, 50.0), FRotator(50.0, 0.0, 0.0));
    // The tower is 1500 high and its top lies at Floor.Tower.
    AActor* Tower = AddBox(World, Floor.Tower - FVector(0.0, 0.0, 750.0), FVector(500.0, 500.0, 750.0));
    Tower->Tags.push_back(FName("NoDrop"));
    // The centre is 70 away and the wall 50 deep to each side, so its face stands 20 from the
    // point.
    AddBox(World, Floor.NearWall + FVector(70.0, 0.0, 500.0), FVector(50.0, 1000.0, 500.0));
    return Floor;
}

void BuildDetour(UWorld& World, FVector& OutFrom, FVector& OutTo)
{
    AddFloor(World, 120.0);
    AddBox(World, FVector(0.0, -1000.0, 500.0), FVector(50.0, 5000.0, 500.0)); // open from y = 4000 to 6000
    AddNavBounds(World, FVector(0.0, 0.0, 0.0), FVector(6200.0, 6200.0, 1500.0));
    // Both points lie at y = -3000 on opposite sides of the wall. The straight line of 6000 is
    // blocked, and the way round the end at y = 4000 is about 15300.
    OutFrom = FVector(-3000.0, -3000.0, 0.0);
    OutTo = FVector(3000.0, -3000.0, 0.0);
}
} // namespace Vorna::TravelTestWorlds
