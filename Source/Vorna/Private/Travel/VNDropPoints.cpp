// The half circle of landing spots behind a member's progress, the
// inconvenience score, and the two picks with their fallbacks.
#include "Vorna/Travel/VNDropPoints.h"

#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Travel/VNGateway.h"

#include "World/ActorRegistry.h"
#include "World/CollisionScene.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace Vorna::Drop
{
namespace
{
// Names the ground traces that Roughness makes.
const FName RoughTag("VNDropRough");
// Eight spots put the ring's tries 45 degrees apart. More of them find ground in tighter places,
// at the cost of one more ground search each when all fail.
constexpr int KeepClearRingSpots = 8;

FVector ProgressPoint(const FVector& A, const FVector& B, float Progress)
{
    // Clamped, so a progress below 0 gives A itself and one above 1 gives B, never a point off the
    // route.
    return A + (B - A) * static_cast<double>(std::clamp(Progress, 0.0f, 1.0f));
}

float Clamp01(double Value)
{
    return static_cast<float>(std::clamp(Value, 0.0, 1.0));
}

// Traces down at four points around the spot, RoughProbe metres out along X and Y, and takes the
// height between the highest and lowest ground as a share of RoughSpan. The spot's own height
// counts too. With RoughSpan 4, hits 150 above and 50 below the spot give 200 / 400 = 0.5. A probe
// that hits nothing leaves both heights as they are, and without a collision scene the result is
// 0.
float Roughness(const UWorld& World, const FVector& Spot, const UVNDropSettings& Settings)
{
    const UCollisionScene* Scene = UCollisionScene::Get(&World);
    if (!Scene)
    {
        return 0.0f;
    }
    static const FCollisionObjectQueryParams Types({ECollisionChannel::WorldStatic, ECollisionChannel::WorldDynamic});
    const FCollisionQueryParams Params(RoughTag);
    const double D = Settings.RoughProbe * 100.0;
    double Highest = Spot.Z;
    double Lowest = Spot.Z;
    for (const FVector& Offset : {FVector(D, 0, 0), FVector(-D, 0, 0), FVector(0, D, 0), FVector(0, -D, 0)})
    {
        const FVector Probe = Spot + Offset;
        FHitResult Hit;
        if (Scene->LineTraceSingleByObjectType(Hit, Probe + FVector(0, 0, Settings.TraceUp * 100.0),
                                               Probe - FVector(0, 0, TraceDownLimit(Settings)), Types, Params))
        {
            Highest = std::max(Highest, Hit.ImpactPoint.Z);
            Lowest = std::min(Lowest, Hit.ImpactPoint.Z);
        }
    }
    // The floor of 1 keeps a RoughSpan of 0 from dividing by zero.
    return Clamp01((Highest - Lowest) / std::max(Settings.RoughSpan * 100.0, 1.0));
}

// Flat distance to the nearest gateway as a share of FarFromGatewayDistance, full from that
// distance on: with 500 metres set, a gateway 250 metres away gives 25000 / 50000 = 0.5. A world
// without gateways gives 0, so the term then favours no spot over another.
float FarFromGateways(const UWorld& World, const FVector& Spot, const UVNDropSettings& Settings)
{
    const UActorRegistry* Registry = World.GetActorRegistry();
    const AVNGateway* Gateway = Registry ? Registry->FindNearest<AVNGateway>(Spot, true) : nullptr;
    if (!Gateway)
    {
        return 0.0f;
    }
    const double Nearest = FVector::Dist2D(Spot, Gateway->GetActorLocation());
    return Clamp01(Nearest / std::max(Settings.FarFromGatewayDistance * 100.0, 1.0));
}

// The fallback point, on ground when there is some at it.
FVector GroundOrPoint(const UWorld* World, const FKeptOut& KeptOut, const FVector& Point, const UVNDropSettings& Settings,
                      const AActor* Ignore)
{
    FVector Ground;
    return FindValidGround(World, KeptOut, Point, Settings, Ground, Ignore) ? Ground : Point;
}

// Measured flat, so height never brings a point out of the circle. A point exactly on the edge is
// clear, and a null circle keeps nothing clear.
bool IsClear(const FVNDropKeepClear* KeepClear, const FVector& Point)
{
    return !KeepClear || FVector::Dist2D(Point, KeepClear->Centre) >= KeepClear->Radius;
}

// Out of the kept-clear circle: the fallback itself when it is outside, else the first
// point of a ring around it that has ground, else the ring's first point as it is.
FVector FallbackClearOf(const UWorld* World, const FKeptOut& KeptOut, const FVector& Fallback, const UVNDropSettings& Settings,
                        const AActor* Ignore, const FVNDropKeepClear& KeepClear)
{
    FVector Ground;
    // The ground found is what gets tested against the circle, not the fallback, because the
    // ground is where the member would land.
    if (FindValidGround(World, KeptOut, Fallback, Settings, Ground, Ignore) && IsClear(&KeepClear, Ground))
    {
        return Ground;
    }
    // One unit outside the circle, so rounding in the sine and cosine can't put a ring spot just
    // inside, where IsClear would turn it down.
    const double Radius = KeepClear.Radius + 1.0;
    for (int I = 0; I < KeepClearRingSpots; ++I)
    {
        // Starts along +X and turns by 45 degrees: I = 2 gives 90 degrees, which is +Y.
        const double Angle = 2.0 * M_PI * I / KeepClearRingSpots;
        const FVector Spot = KeepClear.Centre + FVector(std::cos(Angle) * Radius, std::sin(Angle) * Radius, 0.0);
        if (FindValidGround(World, KeptOut, Spot, Settings, Ground, Ignore) && IsClear(&KeepClear, Ground))
        {
            return Ground;
        }
    }
    return KeepClear.Centre + FVector(Radius, 0.0, 0.0);
}
} // namespace

// Flat unit vector pointing from B back towards A, with height left out. A (0, 0) and B (300, 400)
// are 500 apart and give (-0.6, -0.8). When the two coincide on the ground it returns -X, so
// callers can rely on a length of 1.
FVector BackDirection(const FVector& A, const FVector& B)
{
    const double Dx = A.X - B.X;
    const double Dy = A.Y - B.Y;
    const double Flat = std::hypot(Dx, Dy);
    return Flat <= 0.0001 ? FVector(-1.0, 0.0, 0.0) : FVector(Dx / Flat, Dy / Flat, 0.0);
}

// RadiusShare of the flat distance still to go, so the circle shrinks as the member nears B, but
// never below MinRadius. With 1000 metres left, a share of 0.1 and a MinRadius of 20 metres, it is
// 10000 units; with 100 metres left the floor of 2000 holds.
float BaseRadius(const FVector& A, const FVector& B, float Progress, const UVNDropSettings& Settings)
{
    const double Remaining = FVector::Dist2D(ProgressPoint(A, B, Progress), B);
    return static_cast<float>(std::max(Remaining * Settings.RadiusShare, Settings.MinRadius * 100.0));
}

float LandingRadius(const FVector& A, const FVector& B, float Progress, const UVNDropSettings& Settings)
{
    // An Inconvenience of 0.5 with an InconvenienceGrowth of 1 makes the circle 1.5 times as wide;
    // at 0 it stays at the base radius.
    return BaseRadius(A, B, Progress, Settings) * (1.0f + std::clamp(Settings.Inconvenience, 0.0f, 1.0f) * Settings.InconvenienceGrowth);
}

// Takes two numbers from the stream, the angle first and the distance second. Swapping them would
// give other spots for the same seed.
FVector HalfCircleSpot(const FVector& A, const FVector& B, float Progress, const UVNDropSettings& Settings, FRandomStream& Stream)
{
    const FVector P = ProgressPoint(A, B, Progress);
    const FVector Back = BackDirection(A, B);
    // Runs from -90 to +90 degrees around the back direction, so no spot lies ahead of the
    // progress point. A fraction of 0.5 is straight back.
    const double Angle = Stream.GetFraction() * M_PI - M_PI / 2.0;
    // The square root spreads spots evenly over the area; without it they would crowd near the
    // centre. A fraction of 0.25 lands at half the radius, which encloses a quarter of the area.
    const double Distance = LandingRadius(A, B, Progress, Settings) * std::sqrt(static_cast<double>(Stream.GetFraction()));
    const FVector Side(-Back.Y, Back.X, 0.0);
    return P + (Back * std::cos(Angle) + Side * std::sin(Angle)) * Distance;
}

// Weighted mean of four terms, each between 0 and 1: how far back, how far aside, how rough and
// how far from gateways. Dividing by the weights' sum means only their proportions matter. Without
// a world the last two terms are 0, yet their weights still count in the sum.
float InconvenienceScore(const UWorld* World, const FVector& Spot, const FVector& A, const FVector& B, float Progress,
                         const UVNDropSettings& Settings)
{
    const double R = std::max(static_cast<double>(LandingRadius(A, B, Progress, Settings)), 1.0);
    const FVector P = ProgressPoint(A, B, Progress);
    const FVector Back = BackDirection(A, B);
    // The offset from the progress point projected on the back direction; a spot ahead of that
    // point comes out negative and is clamped to 0.
    const float BackTerm = Clamp01(((Spot.X - P.X) * Back.X + (Spot.Y - P.Y) * Back.Y) / R);
    // The size of the flat cross product is the distance from the route's line, so left and right
    // score alike.
    const float SideTerm = Clamp01(std::abs(Back.X * (Spot.Y - P.Y) - Back.Y * (Spot.X - P.X)) / R);
    const float RoughTerm = World ? Roughness(*World, Spot, Settings) : 0.0f;
    const float FarTerm = World ? FarFromGateways(*World, Spot, Settings) : 0.0f;
    const float W = Settings.InconvenientBack + Settings.InconvenientSide + Settings.InconvenientRough + Settings.InconvenientFarFromGateways;
    if (W <= 0.0f)
    {
        return 0.0f;
    }
    return (Settings.InconvenientSide * SideTerm + Settings.InconvenientBack * BackTerm + Settings.InconvenientRough * RoughTerm +
            Settings.InconvenientFarFromGateways * FarTerm) / W;
}

// Projects the point on the route seen from above. From A (0, 0) to B (1000, 0), the point (250,
// 400) gives 0.25. The result isn't clamped: it is negative before A and above 1 past B. A route
// without flat length gives 0.
float RouteFraction(const FVector& A, const FVector& B, const FVector& Point)
{
    const double Dx = B.X - A.X;
    const double Dy = B.Y - A.Y;
    const double LengthSquared = Dx * Dx + Dy * Dy;
    return LengthSquared > 0.0001 ? static_cast<float>(((Point.X - A.X) * Dx + (Point.Y - A.Y) * Dy) / LengthSquared) : 0.0f;
}

// At an Inconvenience of 0 the first valid spot wins. Above it, valid spots are gathered until the
// candidate or the try budget is used up, and the one with the highest mix of score and chance is
// kept.
FVNDropResult PickDropPoint(const UWorld* World, const FVector& A, const FVector& B, float Progress, const UVNDropSettings& Settings,
                            const FVector& Fallback, FRandomStream& Stream, const AActor* Ignore, std::vector<FVector>* Compared)
{
    const float K = std::clamp(Settings.Inconvenience, 0.0f, 1.0f);
    const int32 Tries = TriesBudget(Settings);
    const int32 Candidates = CandidatesBudget(Settings);
    FVNDropResult Result;
    const FKeptOut KeptOut = FKeptOut::Of(World, Settings);
    int32 Valid = 0;
    // Below any mix that non-negative weights can give, so the first valid spot is taken even when
    // its mix is 0.
    float Best = -1.0f;
    while (Result.TriesMade < Tries && (K <= 0.0f ? Valid == 0 : Valid < Candidates))
    {
        const FVector Spot = HalfCircleSpot(A, B, Progress, Settings, Stream);
        ++Result.TriesMade;
        FVector Ground;
        if (!FindValidGround(World, KeptOut, Spot, Settings, Ground, Ignore))
        {
            continue;
        }
        ++Valid;
        if (Compared)
        {
            Compared->push_back(Ground);
        }
        if (K <= 0.0f)
        {
            Result.Location = Ground;
            break;
        }
        // With K 0.6, a score of 0.5 and a draw of 0.25 the mix is 0.3 + 0.1 = 0.4; at K 1 only
        // the score counts. The draw is made for valid ground only, so how far the stream advances
        // depends on the terrain.
        const float Mix = InconvenienceScore(World, Ground, A, B, Progress, Settings) * K + Stream.GetFraction() * (1.0f - K);
        if (Mix > Best)
        {
            Best = Mix;
            Result.Location = Ground;
        }
    }
    // Also reached when the try budget is 0, so Location gets set either way.
    if (Valid == 0)
    {
        Result.bFellBack = true;
        Result.Location = GroundOrPoint(World, KeptOut, Fallback, Settings, Ignore);
    }
    return Result;
}

// Takes the first spot from Source that has valid ground outside the kept-clear circle, without
// any scoring. Source is called once per try, and a spot turned down for either reason uses up
// that try.
FVNDropResult PickDropPointFrom(const UWorld* World, const FSpotSource& Source, const FVector& Fallback,
                                const UVNDropSettings& Settings, const AActor* Ignore, const FVNDropKeepClear* KeepClear)
{
    FVNDropResult Result;
    const FKeptOut KeptOut = FKeptOut::Of(World, Settings);
    const int32 Tries = TriesBudget(Settings);
    while (Result.TriesMade < Tries)
    {
        const FVector Spot = Source();
        ++Result.TriesMade;
        FVector Ground;
        if (FindValidGround(World, KeptOut, Spot, Settings, Ground, Ignore) && IsClear(KeepClear, Ground))
        {
            Result.Location = Ground;
            return Result;
        }
    }
    Result.bFellBack = true;
    Result.Location = KeepClear ? FallbackClearOf(World, KeptOut, Fallback, Settings, Ignore, *KeepClear)
                                : GroundOrPoint(World, KeptOut, Fallback, Settings, Ignore);
    return Result;
}
} // namespace Vorna::Drop
