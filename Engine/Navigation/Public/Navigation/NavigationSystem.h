// UNavigationSystemV1: the world's navigation on Recast and Detour, as a world
// subsystem. It owns the navigation mesh built from the world's static
// collision geometry inside the map's navigation bounds (tiled, cached under
// Saved/Navigation keyed by a hash of the geometry and the agent), and answers
// synchronous queries that write into the caller's buffers. Without bounds the
// world has no default navigation data and every query fails. A server starts
// the build when play begins, on worker threads so the frame loop (and a
// shutdown) is not held; the world's tick takes the result as soon as it is
// ready, and a query asked before that waits for it.
#pragma once
#include "Navigation/NavAgentParams.h"

#include "World/Subsystems.h"

#include "Core/Vector.h"

#include <atomic>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class UWorld;
struct FNavGeometry;
struct FNavTileData;

struct FNavPathQueryResult
{
    // A path was found (possibly partial); NumPoints of the caller's buffer were written.
    bool bValid = false;
    // The goal was not reached: unreachable, node pool or a buffer ran out.
    bool bPartial = false;
    int32 NumPoints = 0;
};

struct FNavBuildStats
{
    bool bLoadedFromCache = false;
    int32 Tiles = 0;
    int32 Triangles = 0;
    double Seconds = 0.0;
};

class UNavigationSystemV1 : public UTickableWorldSubsystem
{
    VN_CLASS(UNavigationSystemV1, UTickableWorldSubsystem)
public:
    UNavigationSystemV1();
    ~UNavigationSystemV1() override;

    static UNavigationSystemV1* Get(const UWorld* World);

    // Path buffers a caller should size for (the query fails as partial beyond them).
    static constexpr int32 MaxPathPolys = 4096;
    static constexpr int32 MaxQueryNodes = 65535;

    // Servers build at world start; clients never do.
    void OnWorldBeginPlay() override;
    void Deinitialize() override;
    // Takes a finished background build, never waiting for one still running.
    void Tick(float DeltaSeconds) override;

    // (Re)builds or loads the mesh from the static geometry inside the bounds, before it
    // returns; false when the map has no bounds or nothing walkable lies in them.
    bool Build();
    // The same, with the tiles built on worker threads; queries wait for the result.
    void StartBuild();
    bool IsBuilding() const { return Pending.valid(); }
    // What the workers build from (private to the navigation module).
    struct FPendingBuild;
    bool HasDefaultNavData() const;
    const FNavBuildStats& GetBuildStats() const { return Stats; }

    // Start and End are snapped to the mesh within the agent's query extent; the path's
    // corners (first the start, last the end) go into OutPoints, at most its size.
    FNavPathQueryResult FindPathToLocationSynchronously(const FVector& Start, const FVector& End,
                                                        std::span<FVector> OutPoints) const;
    // The nearest point of the mesh within Extent (half extents, cm) on each axis. Mesh heights
    // lie up to one cell height above the ground they were built from.
    bool ProjectPointToNavigation(const FVector& Point, const FVector& Extent, FVector& OutLocation) const;

    // Set before Build. An empty folder keeps the mesh out of any cache.
    FNavAgentParams Agent;
    std::string CacheFolder;

    // For measuring our queries against Detour's own.
    const dtNavMesh* GetDetourNavMesh() const { return NavMesh.get(); }

private:
    struct FDetourDeleter
    {
        void operator()(dtNavMesh* Mesh) const;
        void operator()(dtNavMeshQuery* Query) const;
    };
    // Gathers the geometry and tries the cache; the job still to run, or null when done.
    std::shared_ptr<FPendingBuild> BeginBuild();
    void MakeMesh(const FPendingBuild& Job, const std::vector<FNavTileData>& Tiles) const;
    // Start or end of a path onto the mesh within the agent's query extent (Recast axes out).
    bool SnapToMesh(const FVector& Point, const dtQueryFilter& Filter, unsigned int& OutRef, float* OutOnMesh) const;
    // Takes the worker's tiles when a build is under way.
    void FinishBuild() const;
    void CancelBuild();

    mutable std::future<std::vector<FNavTileData>> Pending;
    mutable std::shared_ptr<FPendingBuild> PendingState;
    mutable std::unique_ptr<dtNavMesh, FDetourDeleter> NavMesh;
    mutable std::unique_ptr<dtNavMeshQuery, FDetourDeleter> Query;
    mutable FNavBuildStats Stats;
};
