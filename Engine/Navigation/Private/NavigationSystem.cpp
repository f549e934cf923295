/*
 * Gathers a world's static geometry, turns it into a Detour mesh from the cache or a fresh build,
 * and answers path and projection queries on it. BeginBuild is the shared first half; Build then
 * runs the job before returning, while StartBuild leaves it to a worker behind a future. Tick or
 * the first query collects that future through FinishBuild, so mesh and query are created on the
 * calling thread, never on the worker. The query points into the mesh and must be freed first.
 */
#include "Navigation/NavigationSystem.h"

#include "NavGeometry.h"
#include "NavMeshCache.h"
#include "NavTileBuilder.h"

#include "World/World.h"

#include "Core/Log.h"
#include "Core/Paths.h"

#include "Object/Reflection.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

VN_DEFINE_LOG_CATEGORY(LogNavigation, Log, VeryVerbose);
VN_IMPLEMENT_CLASS(UNavigationSystemV1)

namespace
{
// 32-bit poly refs: tile and poly bits share 22 of them.
constexpr int RefBits = 22;
// Detour wants at least 10 salt bits in a 32-bit ref, which leaves 22; capping tiles at 14 keeps 8
// bits, 256 polygons, for each tile.
constexpr int MaxTileBits = 14;
constexpr int MaxBuildThreads = 8;

int BitsFor(int Count)
{
    int Bits = 0;
    while ((1 << Bits) < Count)
    {
        ++Bits;
    }
    return Bits;
}

dtNavMesh* MakeDetourMesh(const FNavGeometry& Geometry, const FNavAgentParams& Agent, const std::vector<FNavTileData>& Tiles)
{
    const FNavTileGrid Grid = VNNavTiles::GridFor(Geometry, Agent);
    const int TileBits = std::min(BitsFor(Grid.TilesX * Grid.TilesY), MaxTileBits);
    dtNavMeshParams Params{};
    std::copy(Geometry.BoundsMin, Geometry.BoundsMin + 3, Params.orig);
    Params.tileWidth = Grid.TileWorldSize;
    Params.tileHeight = Grid.TileWorldSize;
    // A grid of 5 by 4 tiles needs 5 bits: room for 32 tiles and 1 << 17 = 131072 polygons in
    // each.
    Params.maxTiles = 1 << TileBits;
    Params.maxPolys = 1 << (RefBits - TileBits);
    dtNavMesh* Mesh = dtAllocNavMesh();
    if (!Mesh || dtStatusFailed(Mesh->init(&Params)))
    {
        dtFreeNavMesh(Mesh);
        return nullptr;
    }
    for (const FNavTileData& Tile : Tiles)
    {
        const int Size = static_cast<int>(Tile.Bytes.size());
        auto* Data = static_cast<unsigned char*>(dtAlloc(Size, DT_ALLOC_PERM));
        std::memcpy(Data, Tile.Bytes.data(), Tile.Bytes.size());
        const auto* Header = reinterpret_cast<const dtMeshHeader*>(Data);
        // More polygons than the ref bits can number would make refs run into the tile bits. When
        // addTile succeeds, DT_TILE_FREE_DATA hands the block to the mesh, which frees it with
        // dtFree; when a tile is refused, the block is still ours to free.
        if (Size < static_cast<int>(sizeof(dtMeshHeader)) || Header->polyCount > Params.maxPolys ||
            dtStatusFailed(Mesh->addTile(Data, Size, DT_TILE_FREE_DATA, 0, nullptr)))
        {
            VN_LOG(LogNavigation, Warning, "Navigation tile %d,%d left out", Tile.X, Tile.Y);
            dtFree(Data);
        }
    }
    return Mesh;
}

// Recast's up axis is Y, so (50, 50, 250) becomes 50, 250, 50; the signs go because these are half
// sizes.
void ToExtent(const FVector& Extent, float* Out)
{
    Out[0] = static_cast<float>(std::abs(Extent.X));
    Out[1] = static_cast<float>(std::abs(Extent.Z));
    Out[2] = static_cast<float>(std::abs(Extent.Y));
}
} // namespace

// Shared by the game thread and the worker. Everything but the two flags is filled in before the
// worker starts and left alone afterwards, so only the flags need to be atomic.
struct UNavigationSystemV1::FPendingBuild
{
    std::shared_ptr<const FNavGeometry> Geometry;
    FNavAgentParams Agent;
    uint64 Key = 0;
    std::string CachePath;
    std::chrono::steady_clock::time_point Started;
    std::atomic<bool> bCancel{false};
    std::atomic<bool> bCacheFailed{false};
};

namespace
{
// Worker side: no objects, no logs; the game thread reports when it takes the tiles.
std::vector<FNavTileData> RunBuild(UNavigationSystemV1::FPendingBuild& Job)
{
    // hardware_concurrency may return 0, which the clamp turns into one thread; 6 gives 3 and 32
    // gives 8.
    const int Threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, MaxBuildThreads);
    std::vector<FNavTileData> Tiles = VNNavTiles::BuildTiles(*Job.Geometry, Job.Agent, Threads, &Job.bCancel);
    // A cancelled build lacks tiles and must not reach the cache under a valid key. Saving comes
    // before the return, so once the future is ready the file has been dealt with too.
    if (!Job.bCancel && !Job.CachePath.empty() && !Tiles.empty() && !VNNavCache::Save(Job.CachePath, Job.Key, Tiles))
    {
        Job.bCacheFailed = true;
    }
    return Tiles;
}
} // namespace

void UNavigationSystemV1::FDetourDeleter::operator()(dtNavMesh* Mesh) const
{
    dtFreeNavMesh(Mesh);
}

void UNavigationSystemV1::FDetourDeleter::operator()(dtNavMeshQuery* Query) const
{
    dtFreeNavMeshQuery(Query);
}

UNavigationSystemV1::UNavigationSystemV1()
{
    CacheFolder = FPaths::Combine(FPaths::ProjectSavedDir(), "Navigation");
}

UNavigationSystemV1::~UNavigationSystemV1()
{
    CancelBuild();
}

UNavigationSystemV1* UNavigationSystemV1::Get(const UWorld* World)
{
    return World ? World->GetSubsystem<UNavigationSystemV1>() : nullptr;
}

void UNavigationSystemV1::OnWorldBeginPlay()
{
    const UWorld* World = GetWorld();
    if (World && World->IsServer() && !NavMesh && !IsBuilding())
    {
        StartBuild();
    }
}

void UNavigationSystemV1::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // A zero wait only polls. It relies on std::launch::async in StartBuild, as a deferred future
    // would never report ready.
    if (Pending.valid() && Pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    {
        FinishBuild();
    }
}

void UNavigationSystemV1::Deinitialize()
{
    CancelBuild();
    Query.reset();
    NavMesh.reset();
}

std::shared_ptr<UNavigationSystemV1::FPendingBuild> UNavigationSystemV1::BeginBuild()
{
    // The old mesh goes before the bounds are checked, so a rebuild without bounds leaves no stale
    // mesh to answer queries.
    CancelBuild();
    Query.reset();
    NavMesh.reset();
    Stats = FNavBuildStats();
    const UWorld* World = GetWorld();
    const FBox Bounds = World ? VNNavGeometry::GatherBounds(*World) : FBox();
    if (!Bounds.bIsValid)
    {
        return nullptr;
    }
    auto Job = std::make_shared<FPendingBuild>();
    Job->Started = std::chrono::steady_clock::now();
    Job->Geometry = std::make_shared<const FNavGeometry>(VNNavGeometry::Gather(*World, Bounds));
    // A copy, so changing Agent during a background build does not disturb the worker; path
    // queries read the live Agent for their snap extents.
    Job->Agent = Agent;
    Job->Key = VNNavGeometry::Hash(*Job->Geometry, Agent);
    Job->CachePath = CacheFolder.empty() ? std::string() : VNNavCache::FilePath(CacheFolder, World->GetMapName());
    std::vector<FNavTileData> Tiles;
    if (!Job->CachePath.empty() && VNNavCache::Load(Job->CachePath, Job->Key, Tiles))
    {
        // Set before MakeMesh, whose log line reads it. The null return tells both callers that
        // nothing is left to run.
        Stats.bLoadedFromCache = true;
        MakeMesh(*Job, Tiles);
        return nullptr;
    }
    return Job;
}

bool UNavigationSystemV1::Build()
{
    if (std::shared_ptr<FPendingBuild> Job = BeginBuild())
    {
        MakeMesh(*Job, RunBuild(*Job));
    }
    return NavMesh != nullptr;
}

void UNavigationSystemV1::StartBuild()
{
    if (std::shared_ptr<FPendingBuild> Job = BeginBuild())
    {
        PendingState = Job;
        // The lambda holds its own reference to the job, so the geometry lives as long as the
        // worker needs it.
        Pending = std::async(std::launch::async, [Job] { return RunBuild(*Job); });
    }
}

void UNavigationSystemV1::FinishBuild() const
{
    if (!Pending.valid())
    {
        return;
    }
    // Blocks until the worker is done. get() also empties the future, which is what makes
    // IsBuilding false.
    const std::vector<FNavTileData> Tiles = Pending.get();
    const std::shared_ptr<FPendingBuild> Job = std::move(PendingState);
    MakeMesh(*Job, Tiles);
}

void UNavigationSystemV1::CancelBuild()
{
    if (Pending.valid())
    {
        // The flag is looked at between tiles, so the wait covers the tiles in hand rather than
        // the whole grid.
        PendingState->bCancel = true;
        Pending.wait();
        Pending = {};
        PendingState.reset();
    }
}

void UNavigationSystemV1::MakeMesh(const FPendingBuild& Job, const std::vector<FNavTileData>& Tiles) const
{
    Stats.Tiles = static_cast<int32>(Tiles.size());
    Stats.Triangles = Job.Geometry->TriangleCount();
    if (!Tiles.empty())
    {
        NavMesh.reset(MakeDetourMesh(*Job.Geometry, Job.Agent, Tiles));
    }
    if (NavMesh)
    {
        Query.reset(dtAllocNavMeshQuery());
        // Mesh and query exist together or not at all, because HasDefaultNavData tests the one and
        // the path functions the other.
        if (!Query || dtStatusFailed(Query->init(NavMesh.get(), MaxQueryNodes)))
        {
            Query.reset();
            NavMesh.reset();
        }
    }
    if (Job.bCacheFailed)
    {
        VN_LOG(LogNavigation, Warning, "The navigation mesh could not be cached at %s", Job.CachePath.c_str());
    }
    // For a background build this includes the time the finished tiles lay waiting for a tick or
    // query.
    Stats.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Job.Started).count();
    const UWorld* World = GetWorld();
    VN_LOG(LogNavigation, Log, "Navigation of %s: %d tiles from %d triangles, %s in %.2f s", World ? World->GetMapName().c_str() : "?",
           Stats.Tiles, Stats.Triangles, Stats.bLoadedFromCache ? "loaded" : "built", Stats.Seconds);
}

bool UNavigationSystemV1::HasDefaultNavData() const
{
    FinishBuild();
    return NavMesh != nullptr;
}

FNavPathQueryResult UNavigationSystemV1::FindPathToLocationSynchronously(const FVector& Start, const FVector& End,
                                                                        std::span<FVector> OutPoints) const
{
    FNavPathQueryResult Result;
    FinishBuild();
    if (!Query || OutPoints.size() < 2)
    {
        return Result;
    }
    const dtQueryFilter Filter;
    dtPolyRef StartRef = 0;
    dtPolyRef EndRef = 0;
    float StartOnMesh[3];
    float EndOnMesh[3];
    if (!SnapToMesh(Start, Filter, StartRef, StartOnMesh) || !SnapToMesh(End, Filter, EndRef, EndOnMesh))
    {
        return Result;
    }
    dtPolyRef Polys[MaxPathPolys];
    int NumPolys = 0;
    const dtStatus PathStatus = Query->findPath(StartRef, EndRef, StartOnMesh, EndOnMesh, &Filter, Polys, &NumPolys, MaxPathPolys);
    if (dtStatusFailed(PathStatus) || NumPolys == 0)
    {
        return Result;
    }
    // findPath can succeed without arriving: it then returns the polygons toward the nearest one
    // it reached.
    Result.bPartial = dtStatusDetail(PathStatus, DT_PARTIAL_RESULT) || dtStatusDetail(PathStatus, DT_BUFFER_TOO_SMALL) ||
                      Polys[NumPolys - 1] != EndRef;
    if (Result.bPartial)
    {
        // The goal lies outside the polygons found, so the end moves to the nearest point of the
        // last one and findStraightPath has a target inside its corridor.
        Query->closestPointOnPoly(Polys[NumPolys - 1], EndOnMesh, EndOnMesh, nullptr);
    }
    const int MaxCorners = static_cast<int>(std::min<size_t>(OutPoints.size(), MaxPathPolys));
    std::vector<float> Corners(static_cast<size_t>(MaxCorners) * 3);
    int NumCorners = 0;
    const dtStatus StraightStatus = Query->findStraightPath(StartOnMesh, EndOnMesh, Polys, NumPolys, Corners.data(), nullptr,
                                                            nullptr, &NumCorners, MaxCorners);
    if (dtStatusFailed(StraightStatus))
    {
        return Result;
    }
    Result.bPartial = Result.bPartial || dtStatusDetail(StraightStatus, DT_BUFFER_TOO_SMALL);
    for (int I = 0; I < NumCorners; ++I)
    {
        OutPoints[I] = VNNavGeometry::FromRecast(&Corners[static_cast<size_t>(I) * 3]);
    }
    Result.NumPoints = NumCorners;
    Result.bValid = true;
    return Result;
}

bool UNavigationSystemV1::SnapToMesh(const FVector& Point, const dtQueryFilter& Filter, dtPolyRef& OutRef, float* OutOnMesh) const
{
    float Extent[3];
    ToExtent(FVector(Agent.QueryExtentHorizontal, Agent.QueryExtentHorizontal, Agent.QueryExtentVertical), Extent);
    float At[3];
    VNNavGeometry::ToRecast(Point, At);
    OutRef = 0;
    // findNearestPoly also reports success when the box holds no polygon and leaves the ref 0, so
    // both are tested.
    return dtStatusSucceed(Query->findNearestPoly(At, Extent, &Filter, &OutRef, OutOnMesh)) && OutRef != 0;
}

bool UNavigationSystemV1::ProjectPointToNavigation(const FVector& Point, const FVector& Extent, FVector& OutLocation) const
{
    FinishBuild();
    if (!Query)
    {
        return false;
    }
    const dtQueryFilter Filter;
    float Centre[3];
    float HalfExtent[3];
    VNNavGeometry::ToRecast(Point, Centre);
    ToExtent(Extent, HalfExtent);
    dtPolyRef Ref = 0;
    float Nearest[3];
    if (dtStatusFailed(Query->findNearestPoly(Centre, HalfExtent, &Filter, &Ref, Nearest)) || !Ref)
    {
        return false;
    }
    OutLocation = VNNavGeometry::FromRecast(Nearest);
    return true;
}
