// Exact line tests and surface normals of collision geometry, in the
// primitive's own frame (centred, upright, unscaled: the geometry is already
// scaled). Line tests run in double precision without Bullet: they are cheap
// and give exact faces.
#pragma once
#include "World/CollisionTypes.h"

#include "Core/Vector.h"

struct FLineHit
{
    // Fraction of Delta at the entry point; 0 when the line starts inside.
    double Time = 0.0;
    bool bStartInside = false;
};

// The first point where Start + t * Delta (t in 0..1) meets the geometry.
bool LineHitsGeometry(const FCollisionGeometry& Geometry, const FVector& Start, const FVector& Delta, FLineHit& OutHit);

// True when the point lies inside the geometry (boundary included).
bool GeometryContainsPoint(const FCollisionGeometry& Geometry, const FVector& Point);

// The outward surface normal at a point on the geometry. Where the point lies on several faces
// of a box or cylinder (an edge or corner), the face that most opposes Direction is chosen,
// or, for a zero Direction, the face closest to Fallback.
FVector SurfaceNormal(const FCollisionGeometry& Geometry, const FVector& Point, const FVector& Direction, const FVector& Fallback);
