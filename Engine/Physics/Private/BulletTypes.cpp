/*
 * Turns collision geometry into Bullet convex shapes, on the heap for primitives and in place for
 * queries. Both ways share one usability check and one capsule conversion, so the same geometry
 * gives the same shape either way. Flat boxes have to go through ThickenedGeometry first, or the
 * check turns them away.
 */
#include "BulletTypes.h"

#include <algorithm>

namespace
{
// Sizes must be above this to count as usable. It lies below MinimumThickness, so a box thickened
// from 0 to 0.01 passes.
constexpr double MinimumSize = 1e-4;
// Flat boxes (a plane) collide as a sheet this thick either side, cm.
constexpr double MinimumThickness = 0.01;

// Bullet's capsule is the distance between its cap centres; ours is the half height with caps.
double CapsuleCoreHeight(const FCollisionGeometry& Geometry)
{
    // Half height 90 with radius 30 gives 2 * (90 - 30) = 120 between the centres. A half height
    // below the radius gives 0, which leaves a sphere.
    return 2.0 * std::max(Geometry.HalfHeight - Geometry.Radius, 0.0);
}
} // namespace

FCollisionGeometry ThickenedGeometry(const FCollisionGeometry& Geometry)
{
    FCollisionGeometry Out = Geometry;
    if (Out.Kind == ECollisionShapeKind::Box)
    {
        // Only raises: half extents of 50, 50, 0 become 50, 50, 0.01. Other kinds come back
        // unchanged.
        Out.BoxHalfExtent = FVector(std::max(Out.BoxHalfExtent.X, MinimumThickness), std::max(Out.BoxHalfExtent.Y, MinimumThickness),
                                    std::max(Out.BoxHalfExtent.Z, MinimumThickness));
    }
    return Out;
}

bool IsUsableGeometry(const FCollisionGeometry& Geometry)
{
    switch (Geometry.Kind)
    {
    case ECollisionShapeKind::None: return false;
    case ECollisionShapeKind::Box:
        return Geometry.BoxHalfExtent.X > MinimumSize && Geometry.BoxHalfExtent.Y > MinimumSize &&
               Geometry.BoxHalfExtent.Z > MinimumSize;
    case ECollisionShapeKind::Sphere:
    // A capsule's half height is not checked, as its core may shrink to nothing and still leave a
    // sphere.
    case ECollisionShapeKind::Capsule: return Geometry.Radius > MinimumSize;
    case ECollisionShapeKind::Cylinder: return Geometry.Radius > MinimumSize && Geometry.HalfHeight > MinimumSize;
    }
    return false;
}

std::unique_ptr<btConvexShape> MakeBulletShape(const FCollisionGeometry& Geometry)
{
    if (!IsUsableGeometry(Geometry))
    {
        // Callers must expect null; FCollisionWorld keeps such a primitive out of the search.
        return nullptr;
    }
    switch (Geometry.Kind)
    {
    case ECollisionShapeKind::None: return nullptr;
    case ECollisionShapeKind::Box: return std::make_unique<btBoxShape>(ToBullet(Geometry.BoxHalfExtent));
    case ECollisionShapeKind::Sphere: return std::make_unique<btSphereShape>(Geometry.Radius);
    case ECollisionShapeKind::Capsule: return std::make_unique<btCapsuleShapeZ>(Geometry.Radius, CapsuleCoreHeight(Geometry));
    case ECollisionShapeKind::Cylinder:
        // Bullet takes the cylinder as half extents, so the half height goes in undoubled, unlike
        // the capsule's core.
        return std::make_unique<btCylinderShapeZ>(btVector3(Geometry.Radius, Geometry.Radius, Geometry.HalfHeight));
    }
    return nullptr;
}

FQueryShape::FQueryShape(const FCollisionGeometry& Geometry)
{
    if (!IsUsableGeometry(Geometry))
    {
        // Shape stays null and Storage empty, which is what Get() reports for unusable geometry.
        return;
    }
    switch (Geometry.Kind)
    {
    case ECollisionShapeKind::None: break;
    // Shape points into this object's own Storage, so a copy would point into the original; that
    // is why copying is deleted.
    case ECollisionShapeKind::Box: Shape = &Storage.emplace<btBoxShape>(ToBullet(Geometry.BoxHalfExtent)); break;
    case ECollisionShapeKind::Sphere: Shape = &Storage.emplace<btSphereShape>(Geometry.Radius); break;
    case ECollisionShapeKind::Capsule:
        Shape = &Storage.emplace<btCapsuleShapeZ>(Geometry.Radius, CapsuleCoreHeight(Geometry));
        break;
    case ECollisionShapeKind::Cylinder:
        Shape = &Storage.emplace<btCylinderShapeZ>(btVector3(Geometry.Radius, Geometry.Radius, Geometry.HalfHeight));
        break;
    }
}
