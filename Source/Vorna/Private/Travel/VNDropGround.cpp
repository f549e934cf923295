// What counts as ground to land on: the valid-ground test and the blocker and
// water check, with the mends the plain search lacks (the navigation's
// projection is checked again where it lands; the trace never reaches the
// corridors below the world; the budgets are bounded).
#include "Vorna/Travel/VNDropPoints.h"

#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNDropBlocker.h"

#include "Navigation/BrushVolume.h"
#include "Navigation/NavigationSystem.h"

#include "World/CollisionScene.h"
#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <algorithm>
#include <cmath>

namespace Vorna::Drop
{
namespace
{
const FName GroundTag("VNDropGround");
const FName NoDropTag("NoDrop");
// How far the ground under a projected point may lie from the mesh height there.
constexpr double NavHeightTolerance = 50.0;

const FCollisionObjectQueryParams& GroundTypes()
{
    static const FCollisionObjectQueryParams Types({ECollisionChannel::WorldStatic, ECollisionChannel::WorldDynamic});
    return Types;
}

double StandingHalfHeight(const UVNDropSettings& Settings)
{
    return std::max(2.0 * Settings.ClearRadius, static_cast<double>(Settings.ClearHeight)) * 50.0;
}

// The ground hit under (X, Y) between the route's height plus TraceUp and minus TraceDown,
// flat enough, not "NoDrop", and outside blockers and water.
bool GroundAt(const FKeptOut& KeptOut, const UCollisionScene& Scene, double X, double Y, double Z,
              const UVNDropSettings& Settings, const FCollisionQueryParams& Params, FVector& OutGround)
{
    FHitResult Hit;
    const double Up = Settings.TraceUp * 100.0;
    const double Down = TraceDownLimit(Settings);
    if (!Scene.LineTraceSingleByObjectType(Hit, FVector(X, Y, Z + Up), FVector(X, Y, Z - Down), GroundTypes(), Params) ||
        !Hit.bBlockingHit)
    {
        return false;
    }
    if (Hit.ImpactNormal.Z < std::cos(Settings.MaxSlopeDegrees * M_PI / 180.0))
    {
        return false;
    }
    if (const AActor* Actor = Hit.GetActor(); Actor && Actor->ActorHasTag(NoDropTag))
    {
        return false;
    }
    const FVector& G = Hit.ImpactPoint;
    if (KeptOut.Contains(FVector(G.X, G.Y, G.Z + 10.0)) ||
        KeptOut.Contains(FVector(G.X, G.Y, G.Z + StandingHalfHeight(Settings))))
    {
        return false;
    }
    OutGround = G;
    return true;
}

// Onto the mesh when there is one; the projected point must itself be good ground.
bool OnNavigation(const UWorld& World, const FKeptOut& KeptOut, const UCollisionScene& Scene, double Z,
                  const UVNDropSettings& Settings, const FCollisionQueryParams& Params, FVector& InOutGround)
{
    const UNavigationSystemV1* Nav = UNavigationSystemV1::Get(&World);
    if (!Settings.bUseNavMesh || !Nav || !Nav->HasDefaultNavData())
    {
        return true;
    }
    const double Reach = Settings.NavReach * 100.0;
    FVector Projected;
    if (!Nav->ProjectPointToNavigation(InOutGround, FVector(Reach, Reach, Reach), Projected))
    {
        return false;
    }
    FVector Ground;
    if (!GroundAt(KeptOut, Scene, Projected.X, Projected.Y, Z, Settings, Params, Ground) ||
        std::abs(Ground.Z - Projected.Z) > NavHeightTolerance)
    {
        return false;
    }
    InOutGround = Ground;
    return true;
}

bool RoomToStand(const UCollisionScene& Scene, const FVector& Ground, const UVNDropSettings& Settings,
                 const FCollisionQueryParams& Params)
{
    const double Half = StandingHalfHeight(Settings);
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(Settings.ClearRadius * 100.0, Half);
    std::vector<FOverlapResult> Overlaps;
    Scene.OverlapMultiByObjectType(Overlaps, Ground + FVector(0.0, 0.0, Half + 5.0), FQuat::Identity, GroundTypes(), Capsule, Params);
    return Overlaps.empty();
}
} // namespace

int32 TriesBudget(const UVNDropSettings& Settings)
{
    return std::clamp(Settings.Tries, 1, MaxTries);
}

int32 CandidatesBudget(const UVNDropSettings& Settings)
{
    return std::clamp(Settings.Candidates, 1, MaxCandidates);
}

double TraceDownLimit(const UVNDropSettings& Settings)
{
    // Corridors run DepthBelowWorld under the world: a trace stops half way to them.
    const double Down = std::max(0.0, static_cast<double>(Settings.TraceDown)) * 100.0;
    const double Depth = GetDefault<UVNPathwaySettings>()->DepthBelowWorld * 100.0;
    return Depth > 0.0 ? std::min(Down, Depth * 0.5) : Down;
}

FKeptOut FKeptOut::Of(const UWorld* World, const UVNDropSettings& Settings)
{
    FKeptOut Made;
    if (!World)
    {
        return Made;
    }
    for (const AVNDropBlocker* Blocker : World->GetActorsOfClass<AVNDropBlocker>())
    {
        Made.Blockers.push_back(Blocker);
    }
    if (Settings.bAvoidWater)
    {
        for (const APhysicsVolume* Volume : World->GetActorsOfClass<APhysicsVolume>())
        {
            if (Volume->bWaterVolume)
            {
                Made.Water.push_back(Volume);
            }
        }
    }
    return Made;
}

bool FKeptOut::Contains(const FVector& Point) const
{
    return std::any_of(Blockers.begin(), Blockers.end(), [&Point](const AVNDropBlocker* Blocker) { return Blocker->Contains(Point); }) ||
           std::any_of(Water.begin(), Water.end(), [&Point](const APhysicsVolume* Volume) { return Volume->EncompassesPoint(Point); });
}

bool InBlockerOrWater(const UWorld* World, const FVector& Point, const UVNDropSettings& Settings)
{
    return FKeptOut::Of(World, Settings).Contains(Point);
}

bool FindValidGround(const UWorld* World, const FVector& Point, const UVNDropSettings& Settings, FVector& OutGround,
                     const AActor* Ignore)
{
    return FindValidGround(World, FKeptOut::Of(World, Settings), Point, Settings, OutGround, Ignore);
}

bool FindValidGround(const UWorld* World, const FKeptOut& KeptOut, const FVector& Point, const UVNDropSettings& Settings,
                     FVector& OutGround, const AActor* Ignore)
{
    const UCollisionScene* Scene = UCollisionScene::Get(World);
    if (!World || !Scene)
    {
        return false;
    }
    const FCollisionQueryParams Params(GroundTag, false, Ignore);
    FVector Ground;
    if (!GroundAt(KeptOut, *Scene, Point.X, Point.Y, Point.Z, Settings, Params, Ground) ||
        !OnNavigation(*World, KeptOut, *Scene, Point.Z, Settings, Params, Ground) ||
        !RoomToStand(*Scene, Ground, Settings, Params))
    {
        return false;
    }
    OutGround = Ground;
    return true;
}
} // namespace Vorna::Drop
