/*
 * Tests points and computes bounds for volumes that are one fixed cube in local space, so the
 * actor's transform alone decides what they cover.
 */
#include "Navigation/BrushVolume.h"

#include "World/SceneComponent.h"

#include "Object/Reflection.h"

#include <cmath>

VN_IMPLEMENT_CLASS(ABrushVolume)
VN_IMPLEMENT_CLASS(ANavMeshBoundsVolume)
VN_IMPLEMENT_CLASS(APhysicsVolume, VN_FIELD(bWaterVolume))

ABrushVolume::ABrushVolume()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Brush"));
}

bool ABrushVolume::EncompassesPoint(const FVector& Point) const
{
    // In the cube's own space three plain comparisons are enough, however the actor is turned.
    // Points on a face count as inside.
    const FVector Local = GetActorTransform().InverseTransformPosition(Point);
    return std::abs(Local.X) <= BrushHalfSize && std::abs(Local.Y) <= BrushHalfSize && std::abs(Local.Z) <= BrushHalfSize;
}

FBox ABrushVolume::GetWorldBounds() const
{
    const FTransform Pose = GetActorTransform();
    FBox Bounds;
    for (int I = 0; I < 8; ++I)
    {
        Bounds += Pose.TransformPosition(FVector(I & 1 ? BrushHalfSize : -BrushHalfSize, I & 2 ? BrushHalfSize : -BrushHalfSize,
                                                 I & 4 ? BrushHalfSize : -BrushHalfSize));
    }
    return Bounds;
}
