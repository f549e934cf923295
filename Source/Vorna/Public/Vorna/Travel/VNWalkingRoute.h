// FVNWalkingRoute: the way a player walks between two points over the
// navigation mesh, as its corner points (start first, end last) and their
// summed horizontal length. A plain value; the travel subsystem caches one per
// gateway pair. An empty route (no points, length 0) means "no walking route".
#pragma once
#include "Core/Vector.h"

#include <vector>

class UWorld;

struct FVNWalkingRoute
{
    std::vector<FVector> Points;
    // cm, x and y only: heights do not count.
    float Length = 0.0f;

    FVNWalkingRoute() = default;
    explicit FVNWalkingRoute(std::vector<FVector> InPoints);

    // The route the world's navigation finds from Start to End, or the empty route when it
    // has no navigation data or the path is missing, partial or shorter than two points.
    static FVNWalkingRoute Find(const UWorld* World, const FVector& Start, const FVector& End);

    // The point at Share (clamped to 0..1) of the length; OutHeading is the flat direction
    // of the segment it lies on (+X on a route of no length).
    FVector PointAt(float Share, FVector& OutHeading) const;
    // A straight segment of the route's length through PointAt(Share), along its heading,
    // with Share of it behind the point and the rest ahead.
    void StraightAt(float Share, FVector& OutBefore, FVector& OutAfter) const;
};
