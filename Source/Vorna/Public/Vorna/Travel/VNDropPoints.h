// The drop-point search: where a member who leaves a trip without arriving is
// put back in the world. Free functions without state of their own; they read
// the world's collision, drop blockers, water volumes, navigation mesh and
// gateways, and draw from the caller's stream. Distances are cm, settings are
// the drop settings (metres there, times 100 here).
#pragma once
#include "Core/RandomStream.h"
#include "Core/Vector.h"

#include <functional>
#include <vector>

class AActor;
class APhysicsVolume;
class AVNDropBlocker;
class UVNDropSettings;
class UWorld;

struct FVNDropResult
{
    FVector Location = FVector(0.0, 0.0, 0.0);
    // No spot was valid: the fallback point (moved onto ground where there is some) is used.
    bool bFellBack = false;
    int32 TriesMade = 0;
};

// A place a landing must keep clear of: another member's capsule, so followers never stack.
struct FVNDropKeepClear
{
    FVector Centre = FVector(0.0, 0.0, 0.0);
    double Radius = 0.0;
};

namespace Vorna::Drop
{
// The budgets whatever an admin sets: each try costs traces, scans, a projection and an overlap.
inline constexpr int32 MaxTries = 500;
inline constexpr int32 MaxCandidates = 64;
int32 TriesBudget(const UVNDropSettings& Settings);
int32 CandidatesBudget(const UVNDropSettings& Settings);
// How far below the route the ground trace reaches (cm): never down to the corridors.
double TraceDownLimit(const UVNDropSettings& Settings);

using FSpotSource = std::function<FVector()>;

// What every spot of a search is kept out of, gathered once for the whole search (the world does
// not change while it runs): the drop blockers and, with bAvoidWater, the water volumes.
struct FKeptOut
{
    std::vector<const AVNDropBlocker*> Blockers;
    std::vector<const APhysicsVolume*> Water;

    static FKeptOut Of(const UWorld* World, const UVNDropSettings& Settings);
    bool Contains(const FVector& Point) const;
};

// Ground to stand on under Point: a hit within the trace span, flat enough, not "NoDrop",
// outside blockers and water, on the navigation mesh when asked, with room for a capsule.
bool FindValidGround(const UWorld* World, const FVector& Point, const UVNDropSettings& Settings, FVector& OutGround,
                     const AActor* Ignore = nullptr);
// The same with what is kept out gathered already.
bool FindValidGround(const UWorld* World, const FKeptOut& KeptOut, const FVector& Point, const UVNDropSettings& Settings,
                     FVector& OutGround, const AActor* Ignore = nullptr);
// Inside any drop blocker, or (with bAvoidWater) any water volume.
bool InBlockerOrWater(const UWorld* World, const FVector& Point, const UVNDropSettings& Settings);

float BaseRadius(const FVector& A, const FVector& B, float Progress, const UVNDropSettings& Settings);
float LandingRadius(const FVector& A, const FVector& B, float Progress, const UVNDropSettings& Settings);
// The flat unit vector from B toward A; (-1, 0, 0) when they coincide in plan.
FVector BackDirection(const FVector& A, const FVector& B);
// A random point of the half disc behind the progress point, at its height (two draws).
FVector HalfCircleSpot(const FVector& A, const FVector& B, float Progress, const UVNDropSettings& Settings, FRandomStream& Stream);
// 0..1: how far back, how far aside, how rough and how far from gateways the spot is, weighted.
float InconvenienceScore(const UWorld* World, const FVector& Spot, const FVector& A, const FVector& B, float Progress,
                         const UVNDropSettings& Settings);
// Share of A..B that Point's plan position has reached; not clamped.
float RouteFraction(const FVector& A, const FVector& B, const FVector& Point);

FVNDropResult PickDropPoint(const UWorld* World, const FVector& A, const FVector& B, float Progress, const UVNDropSettings& Settings,
                            const FVector& Fallback, FRandomStream& Stream, const AActor* Ignore,
                            std::vector<FVector>* Compared = nullptr);
// The first valid spot the source gives; with KeepClear, spots inside it are refused and the
// fallback moves out of it.
FVNDropResult PickDropPointFrom(const UWorld* World, const FSpotSource& Source, const FVector& Fallback,
                                const UVNDropSettings& Settings, const AActor* Ignore, const FVNDropKeepClear* KeepClear = nullptr);
} // namespace Vorna::Drop
