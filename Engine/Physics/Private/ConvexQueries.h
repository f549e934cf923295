// Distance and time of impact between two convex shapes, on Bullet's GJK with
// EPA for penetrations. The moving shape only translates; the other stays put.
// Distances are centimetres; normals point from the second shape toward the first.
#pragma once
#include "BulletTypes.h"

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

FConvexDistance ConvexDistance(const btConvexShape& A, const btTransform& TransformA, const btConvexShape& B,
                               const btTransform& TransformB);

// A sweeps by Delta from TransformA (rotation kept). Conservative advancement: the shapes
// come no closer than ContactTolerance, and the first contact is never stepped over.
FConvexSweep ConvexSweep(const btConvexShape& A, const btTransform& TransformA, const FVector& Delta, const btConvexShape& B,
                         const btTransform& TransformB);
