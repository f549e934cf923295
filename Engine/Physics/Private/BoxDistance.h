// Exact distance from a sphere or capsule to a box, the pair nearly every
// character and projectile query meets. The capsule's core segment is taken
// into the box's frame, and the squared distance from the segment to the box
// (convex and piecewise quadratic along the segment) is minimised piece by
// piece. A core segment that touches the box is deep penetration: the caller
// falls back to GJK and EPA then.
#pragma once
#include "Basis.h"

#include "Core/Vector.h"

struct FBoxDistance
{
    // False when the core segment reaches the box (no exact answer here).
    bool bValid = false;
    // Surface to surface, negative when overlapping.
    double Distance = 0.0;
    // From the box toward the capsule, world space.
    FVector Normal = FVector(0.0, 0.0, 1.0);
    FVector PointOnBox = FVector(0.0, 0.0, 0.0);
};

// Capsule with core segment from SegmentA to SegmentB (a sphere when they coincide) and Radius,
// against the box of HalfExtent placed at BoxLocation, turned by BoxBasis.
FBoxDistance CapsuleBoxDistance(const FVector& SegmentA, const FVector& SegmentB, double Radius, const FVector& HalfExtent,
                                const FVector& BoxLocation, const FBasis& BoxBasis);
