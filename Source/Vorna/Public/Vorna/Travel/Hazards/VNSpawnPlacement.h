// Where in a corridor a creature emerges: ahead of or behind its target, off any
// hole, on the target's side of every shut gate, on a weighted surface (floor,
// a side wall or the ceiling) with that surface's inward normal, facing the
// target. A pure function of the plan, the gates, the kind's numbers and the
// caller's random stream, in the corridor's frame (cm); the pathway turns the
// result into world space and spawns.
#pragma once
#include "Vorna/Travel/Hazards/VNHazardRules.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"

#include "Core/RandomStream.h"
#include "Core/Vector.h"

#include <vector>

struct FVNSpawnGate
{
    float X = 0.0f; // cm along
    bool bOpen = false;
};

struct FVNCreatureSpawnInputs
{
    float TargetX = 0.0f;        // cm along
    float AheadMin = 0.0f;       // m
    float AheadMax = 0.0f;       // m
    float BehindChance = 0.0f;   // 0..1
    float KindHeight = 0.0f;     // m
    float KindRadius = 0.0f;     // m
    bool bFloorOnly = false;
    float Size = 1.0f;           // the elite factor, else 1
    float FloorWeight = 0.0f;
    float WallWeight = 0.0f;
    float CeilingWeight = 0.0f;
    float Length = 0.0f;         // built, cm
    float Width = 0.0f;
    float Height = 0.0f;
};

struct FVNCreatureSpawnPoint
{
    FVector Location = FVector(0.0, 0.0, 0.0); // corridor frame
    FVector Normal = FVector(0.0, 0.0, 1.0);
    float Along = 0.0f;                        // the spawn distance p
    bool bBehind = false;                      // behind its target: faces forward (yaw 0), else back (180)
    Vorna::Hazard::EVNSpawnSurface Surface = Vorna::Hazard::EVNSpawnSurface::Floor;
};

namespace Vorna::Hazard
{
// Takes 4 draws when the surface weights sum above 0, else 3.
FVNCreatureSpawnPoint PlaceCreature(const FVNCorridorPlan& Plan, const std::vector<FVNSpawnGate>& Gates,
    const FVNCreatureSpawnInputs& In, FRandomStream& Stream);
// A spot with floor at or after X (300 cm steps, then back toward the start), within the corridor's
// ends; Fallback when the whole corridor is holes there.
float FloorSpotFrom(const FVNCorridorPlan& Plan, float X, float Length, float Fallback);
} // namespace Vorna::Hazard
