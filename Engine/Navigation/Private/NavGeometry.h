// FNavGeometry: the triangles the navigation mesh is built from, in Recast's
// Y-up space (x, z, -y of ours, cm), gathered from the world's static collision
// inside the navigation bounds, with the hash that keys the mesh cache.
#pragma once
#include "Navigation/NavAgentParams.h"

#include "Core/Box.h"
#include "Core/Vector.h"

#include <vector>

class UWorld;

struct FNavGeometry
{
    std::vector<float> Verts; // x, y, z triples
    std::vector<int> Tris;    // index triples, wound so Recast sees outward normals
    float BoundsMin[3] = {0, 0, 0};
    float BoundsMax[3] = {0, 0, 0};

    int TriangleCount() const { return static_cast<int>(Tris.size() / 3); }
};

namespace VNNavGeometry
{
// Ours to Recast's and back (a rotation, so windings are kept).
void ToRecast(const FVector& V, float* Out);
FVector FromRecast(const float* V);

// The union of the world's navigation bounds; invalid when it has none.
FBox GatherBounds(const UWorld& World);
// The static geometry (query collision, world-static) whose boxes touch Bounds.
FNavGeometry Gather(const UWorld& World, const FBox& Bounds);
// Changes whenever the geometry, the bounds or the agent would change the mesh.
uint64 Hash(const FNavGeometry& Geometry, const FNavAgentParams& Agent);
} // namespace VNNavGeometry
