// Bullet's types as the collision scene uses them: conversions from our
// vectors and quaternions, and convex shapes made from collision geometry —
// owned ones for primitives, stack ones for the shape of a query.
#pragma once
#include "World/CollisionTypes.h"

#include "Core/Quat.h"
#include "Core/Vector.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <variant>

inline btVector3 ToBullet(const FVector& V)
{
    return btVector3(V.X, V.Y, V.Z);
}

inline btQuaternion ToBullet(const FQuat& Q)
{
    return btQuaternion(Q.X, Q.Y, Q.Z, Q.W);
}

inline btTransform ToBullet(const FQuat& Rotation, const FVector& Location)
{
    return btTransform(ToBullet(Rotation), ToBullet(Location));
}

inline FVector FromBullet(const btVector3& V)
{
    return FVector(V.x(), V.y(), V.z());
}

// Boxes flat along an axis (a plane) given a sliver of thickness there, so they still collide.
FCollisionGeometry ThickenedGeometry(const FCollisionGeometry& Geometry);

// True when the geometry is big enough to collide with anything.
bool IsUsableGeometry(const FCollisionGeometry& Geometry);

// A new convex shape for a primitive (null for unusable geometry).
std::unique_ptr<btConvexShape> MakeBulletShape(const FCollisionGeometry& Geometry);

// A convex shape that lives on the stack for the length of one query.
class FQueryShape
{
public:
    explicit FQueryShape(const FCollisionGeometry& Geometry);
    FQueryShape(const FQueryShape&) = delete;
    FQueryShape& operator=(const FQueryShape&) = delete;

    // Null for unusable geometry.
    const btConvexShape* Get() const { return Shape; }

private:
    std::variant<std::monostate, btSphereShape, btBoxShape, btCapsuleShapeZ, btCylinderShapeZ> Storage;
    const btConvexShape* Shape = nullptr;
};
