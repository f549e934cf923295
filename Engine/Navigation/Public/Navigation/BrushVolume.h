// ABrushVolume: a placed box volume, a 200 cm cube under the actor's transform
// (scale it to size, rotate it freely), as map files place brushes. The
// navigation bounds and physics volumes are such boxes; the actor owns no
// collision, only its transform counts.
#pragma once
#include "World/Actor.h"

#include "Core/Box.h"

class ABrushVolume : public AActor
{
    VN_CLASS(ABrushVolume, AActor)
public:
    ABrushVolume();

    // Half the unscaled brush: a 200 cm cube.
    static constexpr double BrushHalfSize = 100.0;

    // True when Point lies inside the box or on its border.
    bool EncompassesPoint(const FVector& Point) const;
    // The axis-aligned box around the rotated, scaled brush.
    FBox GetWorldBounds() const;
};

// Where the navigation mesh is built: only geometry inside such volumes counts.
class ANavMeshBoundsVolume : public ABrushVolume
{
    VN_CLASS(ANavMeshBoundsVolume, ABrushVolume)
};

// A volume with physical meaning; bWaterVolume marks lakes and rivers.
class APhysicsVolume : public ABrushVolume
{
    VN_CLASS(APhysicsVolume, ABrushVolume)
public:
    bool bWaterVolume = false;
};
