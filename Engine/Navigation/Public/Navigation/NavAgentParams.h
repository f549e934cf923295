// FNavAgentParams: the walker the navigation mesh is built for (the player's
// capsule, step and walkable slope) and the voxel sizes of the build. The
// navigation system owns one copy; it is part of the cache key.
#pragma once
#include "Core/CoreTypes.h"

struct FNavAgentParams
{
    // The player capsule (cm) and what its movement climbs.
    float Radius = 34.0f;
    float Height = 176.0f;
    float MaxStepHeight = 45.0f;
    float MaxSlopeDegrees = 44.765f;

    // Voxels (cm) and tiles (cells a side): a tile is what one build step rasterises.
    float CellSize = 40.0f;
    float CellHeight = 10.0f;
    int32 TileSizeCells = 160;

    // Half extents (cm) within which a path's ends are snapped to the mesh.
    float QueryExtentHorizontal = 50.0f;
    float QueryExtentVertical = 250.0f;
};
