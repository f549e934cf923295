/*
 * Builds Detour tiles from the gathered triangles, spread over several threads. The grid follows
 * from the bounds and the tile size; workers then claim tile numbers one by one and take each tile
 * through voxels, regions, contours and polygons to Detour's packed form. They share the geometry
 * without changing it and write only to the slots of the tiles they claimed, so no lock is needed.
 * Tiles without walkable ground, or whose build fails, are missing from the result.
 */
#include "NavTileBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace VNNavTiles
{
namespace
{
// One overload for each Recast type lets a single deleter serve them all, so every early return
// below frees what was allocated with Recast's own function.
struct FRecastFree
{
    void operator()(rcHeightfield* P) const { rcFreeHeightField(P); }
    void operator()(rcCompactHeightfield* P) const { rcFreeCompactHeightfield(P); }
    void operator()(rcContourSet* P) const { rcFreeContourSet(P); }
    void operator()(rcPolyMesh* P) const { rcFreePolyMesh(P); }
    void operator()(rcPolyMeshDetail* P) const { rcFreePolyMeshDetail(P); }
};
template <class T>
using TRecastPtr = std::unique_ptr<T, FRecastFree>;

rcConfig TileConfig(const FNavGeometry& Geometry, const FNavAgentParams& Agent, int TileX, int TileY)
{
    rcConfig Cfg{};
    Cfg.cs = Agent.CellSize;
    Cfg.ch = Agent.CellHeight;
    Cfg.walkableSlopeAngle = Agent.MaxSlopeDegrees;
    // Rounding goes against the agent: height and radius up, climb down. With cells 10 cm high, a
    // height of 185 becomes 19 cells and a step of 45 becomes 4, so the mesh does not promise a
    // passage the agent cannot take.
    Cfg.walkableHeight = static_cast<int>(std::ceil(Agent.Height / Cfg.ch));
    Cfg.walkableClimb = static_cast<int>(std::floor(Agent.MaxStepHeight / Cfg.ch));
    Cfg.walkableRadius = static_cast<int>(std::ceil(Agent.Radius / Cfg.cs));
    Cfg.maxEdgeLen = static_cast<int>(1200.0f / Cfg.cs);
    Cfg.maxSimplificationError = 1.3f;
    Cfg.minRegionArea = 8 * 8;
    Cfg.mergeRegionArea = 20 * 20;
    Cfg.maxVertsPerPoly = 6;
    Cfg.tileSize = Agent.TileSizeCells;
    // Erosion eats walkableRadius cells inward from any edge of the heightfield. The border moves
    // that loss outside the tile, with 3 cells to spare, so neighbouring tiles meet at their seam.
    Cfg.borderSize = Cfg.walkableRadius + 3;
    // The grid has a border on both sides: 64 cells with a border of 7 make 78.
    Cfg.width = Cfg.height = Cfg.tileSize + Cfg.borderSize * 2;
    Cfg.detailSampleDist = Cfg.cs * 6.0f;
    Cfg.detailSampleMaxError = Cfg.ch;
    const float TileWorld = Cfg.tileSize * Cfg.cs;
    const float Border = Cfg.borderSize * Cfg.cs;
    // The tile's square grown by the border. With tiles of 1000, a border of 70 and bounds
    // starting at 0, tile 1 covers 930 to 2070, so neighbours overlap. Index 1 is height in
    // Recast's axes, and there each tile spans the full bounds.
    Cfg.bmin[0] = Geometry.BoundsMin[0] + TileX * TileWorld - Border;
    Cfg.bmin[1] = Geometry.BoundsMin[1];
    Cfg.bmin[2] = Geometry.BoundsMin[2] + TileY * TileWorld - Border;
    Cfg.bmax[0] = Geometry.BoundsMin[0] + (TileX + 1) * TileWorld + Border;
    Cfg.bmax[1] = Geometry.BoundsMax[1];
    Cfg.bmax[2] = Geometry.BoundsMin[2] + (TileY + 1) * TileWorld + Border;
    return Cfg;
}

// The triangles whose plan touches the tile's box (border included).
std::vector<int> TrianglesIn(const FNavGeometry& Geometry, const rcConfig& Cfg)
{
    std::vector<int> Picked;
    const float* V = Geometry.Verts.data();
    for (size_t T = 0; T + 2 < Geometry.Tris.size(); T += 3)
    {
        const float* A = V + Geometry.Tris[T] * 3;
        const float* B = V + Geometry.Tris[T + 1] * 3;
        const float* C = V + Geometry.Tris[T + 2] * 3;
        // Only x and z are compared, as tiles are not divided by height. The test uses the
        // triangle's bounding rectangle, so it may pick one that misses the tile; that costs time
        // but does not change the result.
        if (std::max({A[0], B[0], C[0]}) < Cfg.bmin[0] || std::min({A[0], B[0], C[0]}) > Cfg.bmax[0] ||
            std::max({A[2], B[2], C[2]}) < Cfg.bmin[2] || std::min({A[2], B[2], C[2]}) > Cfg.bmax[2])
        {
            continue;
        }
        // The picked indices still point into the full vertex array, which is why later steps are
        // given all of Geometry.Verts.
        Picked.insert(Picked.end(), {Geometry.Tris[T], Geometry.Tris[T + 1], Geometry.Tris[T + 2]});
    }
    return Picked;
}

TRecastPtr<rcCompactHeightfield> Voxelise(rcContext& Ctx, const FNavGeometry& Geometry, const rcConfig& Cfg,
                                          const std::vector<int>& Tris)
{
    TRecastPtr<rcHeightfield> Solid(rcAllocHeightfield());
    if (!Solid || !rcCreateHeightfield(&Ctx, *Solid, Cfg.width, Cfg.height, Cfg.bmin, Cfg.bmax, Cfg.cs, Cfg.ch))
    {
        return nullptr;
    }
    const int NumTris = static_cast<int>(Tris.size() / 3);
    const int NumVerts = static_cast<int>(Geometry.Verts.size() / 3);
    // Zero means not walkable. rcMarkWalkableTriangles raises only the triangles within the slope
    // limit, and this has to happen before rasterising, which copies the areas into the spans.
    std::vector<unsigned char> Areas(NumTris, 0);
    rcMarkWalkableTriangles(&Ctx, Cfg.walkableSlopeAngle, Geometry.Verts.data(), NumVerts, Tris.data(), NumTris, Areas.data());
    if (!rcRasterizeTriangles(&Ctx, Geometry.Verts.data(), NumVerts, Tris.data(), Areas.data(), NumTris, *Solid, Cfg.walkableClimb))
    {
        return nullptr;
    }
    // The filters need the finished spans and must run before the compact field is made from them.
    // This one opens up low obstacles the agent can step onto; the next two close ledges and
    // places with too little headroom.
    rcFilterLowHangingWalkableObstacles(&Ctx, Cfg.walkableClimb, *Solid);
    rcFilterLedgeSpans(&Ctx, Cfg.walkableHeight, Cfg.walkableClimb, *Solid);
    rcFilterWalkableLowHeightSpans(&Ctx, Cfg.walkableHeight, *Solid);
    TRecastPtr<rcCompactHeightfield> Compact(rcAllocCompactHeightfield());
    // Erosion pulls the walkable area back by the agent's radius, so that paths can later treat
    // the agent as a point.
    if (!Compact || !rcBuildCompactHeightfield(&Ctx, Cfg.walkableHeight, Cfg.walkableClimb, *Solid, *Compact) ||
        !rcErodeWalkableArea(&Ctx, Cfg.walkableRadius, *Compact))
    {
        return nullptr;
    }
    return Compact;
}

dtNavMeshCreateParams DetourParams(const rcPolyMesh& Polys, const rcPolyMeshDetail& Detail, const FNavAgentParams& Agent,
                                   const rcConfig& Cfg, const FNavTileData& Tile)
{
    dtNavMeshCreateParams Params{};
    // These pointers are borrowed from Polys and Detail, so both must outlive the call that uses
    // the parameters.
    Params.verts = Polys.verts;
    Params.vertCount = Polys.nverts;
    Params.polys = Polys.polys;
    Params.polyAreas = Polys.areas;
    Params.polyFlags = Polys.flags;
    Params.polyCount = Polys.npolys;
    Params.nvp = Polys.nvp;
    Params.detailMeshes = Detail.meshes;
    Params.detailVerts = Detail.verts;
    Params.detailVertsCount = Detail.nverts;
    Params.detailTris = Detail.tris;
    Params.detailTriCount = Detail.ntris;
    // Detour takes the agent's sizes in world units, so they come from Agent and not from the
    // rounded cell counts in Cfg.
    Params.walkableHeight = Agent.Height;
    Params.walkableRadius = Agent.Radius;
    Params.walkableClimb = Agent.MaxStepHeight;
    Params.tileX = Tile.X;
    Params.tileY = Tile.Y;
    rcVcopy(Params.bmin, Polys.bmin);
    rcVcopy(Params.bmax, Polys.bmax);
    Params.cs = Cfg.cs;
    Params.ch = Cfg.ch;
    Params.buildBvTree = true;
    return Params;
}

bool BuildOne(rcContext& Ctx, const FNavGeometry& Geometry, const FNavAgentParams& Agent, FNavTileData& Tile)
{
    const rcConfig Cfg = TileConfig(Geometry, Agent, Tile.X, Tile.Y);
    const std::vector<int> Tris = TrianglesIn(Geometry, Cfg);
    // No triangle over the tile means no ground, so the costly steps are skipped.
    if (Tris.empty())
    {
        return false;
    }
    TRecastPtr<rcCompactHeightfield> Compact = Voxelise(Ctx, Geometry, Cfg, Tris);
    // Monotone regions: much the quickest partition, and open ground of boxes needs no better.
    if (!Compact || !rcBuildRegionsMonotone(&Ctx, *Compact, Cfg.borderSize, Cfg.minRegionArea, Cfg.mergeRegionArea))
    {
        return false;
    }
    TRecastPtr<rcContourSet> Contours(rcAllocContourSet());
    if (!Contours || !rcBuildContours(&Ctx, *Compact, Cfg.maxSimplificationError, Cfg.maxEdgeLen, *Contours) ||
        Contours->nconts == 0)
    {
        return false;
    }
    TRecastPtr<rcPolyMesh> Polys(rcAllocPolyMesh());
    TRecastPtr<rcPolyMeshDetail> Detail(rcAllocPolyMeshDetail());
    // The chain stops at the first failure, so the detail mesh is built only from a finished
    // polygon mesh. Vertices are indexed with 16 bits and 0xffff is reserved, hence the limit on
    // their number.
    if (!Polys || !Detail || !rcBuildPolyMesh(&Ctx, *Contours, Cfg.maxVertsPerPoly, *Polys) ||
        !rcBuildPolyMeshDetail(&Ctx, *Polys, *Compact, Cfg.detailSampleDist, Cfg.detailSampleMaxError, *Detail) ||
        Polys->npolys == 0 || Polys->nverts >= 0xffff)
    {
        return false;
    }
    for (int I = 0; I < Polys->npolys; ++I)
    {
        // Recast leaves the flags at zero, and Detour's default query filter passes over polygons
        // without a matching flag, so walkable ones need a bit set.
        Polys->flags[I] = Polys->areas[I] == RC_WALKABLE_AREA ? 1 : 0;
    }
    dtNavMeshCreateParams Params = DetourParams(*Polys, *Detail, Agent, Cfg, Tile);
    unsigned char* Data = nullptr;
    int Size = 0;
    if (!dtCreateNavMeshData(&Params, &Data, &Size))
    {
        return false;
    }
    // The bytes are copied out first because Detour's buffer has to go back through dtFree, which
    // matches its own allocator.
    Tile.Bytes.assign(Data, Data + Size);
    dtFree(Data);
    return true;
}
} // namespace

FNavTileGrid GridFor(const FNavGeometry& Geometry, const FNavAgentParams& Agent)
{
    FNavTileGrid Grid;
    Grid.TileWorldSize = Agent.TileSizeCells * Agent.CellSize;
    // Rounded up so the last, partly filled tile is included: 2500 over tiles of 1000 gives 3.
    // Bounds without any width still get one tile.
    Grid.TilesX = std::max(1, static_cast<int>(std::ceil((Geometry.BoundsMax[0] - Geometry.BoundsMin[0]) / Grid.TileWorldSize)));
    Grid.TilesY = std::max(1, static_cast<int>(std::ceil((Geometry.BoundsMax[2] - Geometry.BoundsMin[2]) / Grid.TileWorldSize)));
    return Grid;
}

std::vector<FNavTileData> BuildTiles(const FNavGeometry& Geometry, const FNavAgentParams& Agent, int MaxThreads,
                                     const std::atomic<bool>* Cancel)
{
    const FNavTileGrid Grid = GridFor(Geometry, Agent);
    const int Count = Grid.TilesX * Grid.TilesY;
    std::vector<FNavTileData> Tiles(Count);
    // Not vector<bool>, which packs its elements into shared bits: threads writing neighbouring
    // entries would then race.
    std::vector<char> Built(Count, 0);
    std::atomic<int> Next{0};
    auto Work = [&]() {
        // Each thread has its own context; false turns off its logging and timers.
        rcContext Ctx(false);
        // Next++ hands each number to exactly one thread. Cancel is looked at between tiles only,
        // so a tile in progress is finished and the result then holds just the tiles built so far.
        for (int I = Next++; I < Count && !(Cancel && Cancel->load()); I = Next++)
        {
            // Numbers run row by row: with 3 tiles in X, number 7 is X = 1, Y = 2.
            Tiles[I].X = I % Grid.TilesX;
            Tiles[I].Y = I / Grid.TilesX;
            Built[I] = BuildOne(Ctx, Geometry, Agent, Tiles[I]) ? 1 : 0;
        }
    };
    // The calling thread works too and counts as one of these, which is why the loop below starts
    // at 1.
    const int Threads = std::clamp(std::min(MaxThreads, Count), 1, 16);
    std::vector<std::thread> Workers;
    for (int T = 1; T < Threads; ++T)
    {
        Workers.emplace_back(Work);
    }
    Work();
    // Tiles and Built may be read only after all workers have ended, and the workers refer to this
    // function's locals, so it must not return before that.
    for (std::thread& Worker : Workers)
    {
        Worker.join();
    }
    std::vector<FNavTileData> Result;
    // Collecting by number gives the same order whichever thread finished first.
    for (int I = 0; I < Count; ++I)
    {
        if (Built[I])
        {
            Result.push_back(std::move(Tiles[I]));
        }
    }
    return Result;
}
} // namespace VNNavTiles
