// FCollisionShape: the shape a query sweeps or tests for overlap — a line, a
// box (half extents), a sphere or a capsule (half height includes the caps),
// upright in the query's rotation. Sizes are centimetres, already scaled.
#pragma once
#include "World/CollisionTypes.h"

#include "Core/Vector.h"

enum class ECollisionShapeType : uint8
{
    Line,
    Box,
    Sphere,
    Capsule,
};

struct FCollisionShape
{
    ECollisionShapeType ShapeType = ECollisionShapeType::Line;
    FVector HalfExtent = FVector(0.0, 0.0, 0.0);
    double Radius = 0.0;
    double HalfHeight = 0.0;

    static FCollisionShape MakeBox(const FVector& InHalfExtent);
    static FCollisionShape MakeSphere(double InRadius);
    static FCollisionShape MakeCapsule(double InRadius, double InHalfHeight);

    bool IsLine() const { return ShapeType == ECollisionShapeType::Line; }
    bool IsBox() const { return ShapeType == ECollisionShapeType::Box; }
    bool IsSphere() const { return ShapeType == ECollisionShapeType::Sphere; }
    bool IsCapsule() const { return ShapeType == ECollisionShapeType::Capsule; }
    // True when the shape is so small that queries treat it as a line.
    bool IsNearlyZero() const;

    double GetSphereRadius() const { return Radius; }
    double GetCapsuleRadius() const { return Radius; }
    double GetCapsuleHalfHeight() const { return HalfHeight; }
    // Half the distance between the cap centres.
    double GetCapsuleAxisHalfLength() const { return HalfHeight > Radius ? HalfHeight - Radius : 0.0; }
    const FVector& GetBox() const { return HalfExtent; }

    // The same shape as collision geometry (Kind None for a line).
    FCollisionGeometry ToGeometry() const;
};
