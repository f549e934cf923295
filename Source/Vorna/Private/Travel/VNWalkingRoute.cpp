/*
 * Finds a complete walking path through the navigation system and turns a share from 0 to 1 into a
 * point and heading along it. Find answers with an empty route when there is no navigation data or
 * only a partial path, and PointAt then gives the origin. Lengths ignore height throughout, so
 * shares follow ground distance even on slopes.
 */
#include "Vorna/Travel/VNWalkingRoute.h"

#include "Navigation/NavigationSystem.h"


#include <algorithm>
#include <cmath>

namespace
{
// Long routes across the map have many corners; beyond this the path counts as partial.
constexpr size_t MaxRoutePoints = 2048;

double FlatLength(const FVector& From, const FVector& To)
{
    return std::hypot(To.X - From.X, To.Y - From.Y);
}
} // namespace

FVNWalkingRoute::FVNWalkingRoute(std::vector<FVector> InPoints) : Points(std::move(InPoints))
{
    for (size_t K = 1; K < Points.size(); ++K)
    {
        Length += static_cast<float>(FlatLength(Points[K - 1], Points[K]));
    }
}

FVNWalkingRoute FVNWalkingRoute::Find(const UWorld* World, const FVector& Start, const FVector& End)
{
    const UNavigationSystemV1* Nav = UNavigationSystemV1::Get(World);
    if (!Nav || !Nav->HasDefaultNavData())
    {
        return FVNWalkingRoute();
    }
    std::vector<FVector> Corners(MaxRoutePoints);
    const FNavPathQueryResult Path = Nav->FindPathToLocationSynchronously(Start, End, Corners);
    if (!Path.bValid || Path.bPartial || Path.NumPoints < 2)
    {
        return FVNWalkingRoute();
    }
    Corners.resize(static_cast<size_t>(Path.NumPoints));
    return FVNWalkingRoute(std::move(Corners));
}

FVector FVNWalkingRoute::PointAt(float Share, FVector& OutHeading) const
{
    OutHeading = FVector(1.0, 0.0, 0.0);
    if (Points.empty())
    {
        return FVector(0.0, 0.0, 0.0);
    }
    if (Points.size() == 1 || Length <= 0.0f)
    {
        return Points.front();
    }
    double Left = std::clamp(Share, 0.0f, 1.0f) * static_cast<double>(Length);
    for (size_t K = 1; K < Points.size(); ++K)
    {
        const FVector& From = Points[K - 1];
        const FVector& To = Points[K];
        const double Segment = FlatLength(From, To);
        if (Segment > 0.0)
        {
            OutHeading = FVector((To.X - From.X) / Segment, (To.Y - From.Y) / Segment, 0.0);
        }
        // The last segment takes whatever is left, so rounding cannot run off the end. With
        // segments of 300 and 100, a share of 0.875 leaves 50 for the second, and T is 0.5.
        if (Left > Segment && K + 1 < Points.size())
        {
            Left -= Segment;
            continue;
        }
        const double T = Segment > 0.0 ? std::clamp(Left / Segment, 0.0, 1.0) : 1.0;
        return From + (To - From) * T;
    }
    return Points.back();
}

// Unrolls the route into a straight line through the current point. At share 0.25 of a length of
// 400, the start lies 100 behind and the end 300 ahead.
void FVNWalkingRoute::StraightAt(float Share, FVector& OutBefore, FVector& OutAfter) const
{
    const float X = std::clamp(Share, 0.0f, 1.0f);
    FVector Heading;
    const FVector Point = PointAt(X, Heading);
    OutBefore = Point - Heading * (static_cast<double>(Length) * X);
    OutAfter = Point + Heading * (static_cast<double>(Length) * (1.0f - X));
}
