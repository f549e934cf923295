// Distance and time of impact between two placed convex shapes. Spheres and
// capsules against boxes (BoxDistance.h) and against each other
// (RoundDistance.h) are solved exactly; every other pair,
// and deep penetrations, go to Bullet's GJK with EPA. The moving shape only
// translates; the other stays put. Distances are centimetres; normals point
// from the second shape toward the first.
#pragma once
#include "Basis.h"
#include "BulletTypes.h"

struct FPlacedShape
{
    const FCollisionGeometry* Geometry = nullptr;
    const btConvexShape* Shape = nullptr;
    FVector Location = FVector(0.0, 0.0, 0.0);
    FQuat Rotation = FQuat::Identity;
    // The same rotation as axes (required).
    const FBasis* Basis = nullptr;
};

struct FConvexDistance
{
    bool bValid = false;
    // Negative when the shapes overlap (minus the penetration depth).
    double Distance = 0.0;
    FVector Normal = FVector(0.0, 0.0, 1.0);
    FVector PointOnB = FVector(0.0, 0.0, 0.0);
};

struct FConvexSweep
{
    bool bHit = false;
    bool bStartPenetrating = false;
    double Time = 1.0;
    double PenetrationDepth = 0.0;
    FVector Normal = FVector(0.0, 0.0, 1.0);
    FVector PointOnB = FVector(0.0, 0.0, 0.0);
};

// Shapes within this distance touch; a sweep stops there.
inline constexpr double ContactTolerance = 0.01;
// Overlaps shallower than this do not count (resting contacts).
inline constexpr double OverlapTolerance = 1e-6;

FConvexDistance ShapeDistance(const FPlacedShape& A, const FPlacedShape& B);

// A sweeps by Delta (rotation kept). Conservative advancement: the shapes come no closer than
// ContactTolerance, and the first contact is never stepped over.
FConvexSweep ShapeSweep(const FPlacedShape& A, const FVector& Delta, const FPlacedShape& B);
