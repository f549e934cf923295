// Builds the navigation mesh's tiles with Recast, each tile on its own from the
// triangles that reach into it, several tiles at once on worker threads. The
// tiles come back as Detour tile data the caller owns (and caches).
#pragma once
#include "NavGeometry.h"

#include <atomic>
#include <vector>

struct FNavTileData
{
    int X = 0;
    int Y = 0;
    std::vector<unsigned char> Bytes;
};

struct FNavTileGrid
{
    int TilesX = 0;
    int TilesY = 0;
    float TileWorldSize = 0.0f;
};

namespace VNNavTiles
{
FNavTileGrid GridFor(const FNavGeometry& Geometry, const FNavAgentParams& Agent);
// Every tile that holds walkable ground; a raised Cancel stops the work between tiles (and
// what was built is incomplete then).
std::vector<FNavTileData> BuildTiles(const FNavGeometry& Geometry, const FNavAgentParams& Agent, int MaxThreads,
                                     const std::atomic<bool>* Cancel = nullptr);
} // namespace VNNavTiles
