/*
 * Keeps timed lines, spheres and texts for a world and supplies them as lines for drawing. The
 * free functions look up the world's subsystem and do nothing without one. The Add methods stamp a
 * shape with an expiry on the world clock and append it to a capped list, oldest first. Tick drops
 * what has expired, and LinesToDraw turns the stored spheres into rings at the moment they are
 * asked for.
 */
#include "World/DebugDraw.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

VN_IMPLEMENT_CLASS(UDebugDrawSubsystem)

namespace
{
// A one-frame shape lives until the next tick of its world.
constexpr double OneFrame = 0.0;

template <class TShape>
void DropExpired(std::vector<TShape>& Shapes, double Now)
{
    // Strictly less, so a shape stamped with the current time outlives a tick at that same time:
    // one added at 5.00 stays while the clock reads 5.00 and goes at 5.02.
    std::erase_if(Shapes, [Now](const TShape& Shape) { return Shape.ExpiresAt < Now; });
}

template <class TShape>
void AddCapped(std::vector<TShape>& Shapes, TShape Shape)
{
    // A full list gives up its oldest shape, which sits at the front because new ones are
    // appended.
    if (Shapes.size() >= UDebugDrawSubsystem::MaxShapesOfAKind)
    {
        Shapes.erase(Shapes.begin());
    }
    Shapes.push_back(std::move(Shape));
}

void AddRing(std::vector<FDebugLine>& Out, const FDebugSphere& Sphere, const FVector& AxisA, const FVector& AxisB)
{
    // At least four segments, which also keeps the division below away from zero.
    const int32 Segments = std::max(Sphere.Segments, 4);
    FVector Previous = Sphere.Center + AxisA * Sphere.Radius;
    for (int32 K = 1; K <= Segments; ++K)
    {
        // K runs up to Segments itself, so the last point lies at a full turn and closes the ring.
        // Four segments give points at 90, 180, 270 and 360 degrees.
        const double Angle = 2.0 * std::numbers::pi * K / Segments;
        const FVector Next = Sphere.Center + (AxisA * std::cos(Angle) + AxisB * std::sin(Angle)) * Sphere.Radius;
        Out.push_back({Previous, Next, Sphere.Color, Sphere.Timing, Sphere.ExpiresAt});
        Previous = Next;
    }
}
} // namespace

UDebugDrawSubsystem* UDebugDrawSubsystem::Of(const UWorld* World)
{
    return World ? World->GetSubsystem<UDebugDrawSubsystem>() : nullptr;
}

double UDebugDrawSubsystem::ExpiryFor(const FDebugShapeTiming& Timing) const
{
    if (Timing.bPersistent)
    {
        // Infinity is not less than any clock value, so DropExpired keeps the shape until Clear or
        // the cap removes it.
        return INFINITY;
    }
    const double Now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    // At world time 10, a lifetime of 2.5 expires at 12.5, while -1 and 0 both expire at 10.
    return Now + (Timing.Lifetime < 0.0f ? OneFrame : Timing.Lifetime);
}

void UDebugDrawSubsystem::AddLine(const FVector& Start, const FVector& End, const FColor& Color,
                                  const FDebugShapeTiming& Timing)
{
    AddCapped(LineList, FDebugLine{Start, End, Color, Timing, ExpiryFor(Timing)});
}

void UDebugDrawSubsystem::AddSphere(const FVector& Center, float Radius, int32 Segments, const FColor& Color,
                                    const FDebugShapeTiming& Timing)
{
    AddCapped(SphereList, FDebugSphere{Center, Radius, Segments, Color, Timing, ExpiryFor(Timing)});
}

void UDebugDrawSubsystem::AddText(const FVector& Location, const std::string& Text, const FColor& Color,
                                  float Duration, bool bDrawShadow, float Scale)
{
    FDebugShapeTiming Timing;
    Timing.Lifetime = Duration;
    AddCapped(TextList, FDebugText{Location, Text, Color, bDrawShadow, Scale, Duration, ExpiryFor(Timing)});
}

void UDebugDrawSubsystem::Clear()
{
    LineList.clear();
    SphereList.clear();
    TextList.clear();
}

std::vector<FDebugLine> UDebugDrawSubsystem::LinesToDraw() const
{
    // A copy, so the rings neither pile up in the stored list nor count towards its cap. A sphere
    // of 12 segments adds 36 lines.
    std::vector<FDebugLine> Out = LineList;
    for (const FDebugSphere& Sphere : SphereList)
    {
        AddRing(Out, Sphere, FVector(1, 0, 0), FVector(0, 1, 0));
        AddRing(Out, Sphere, FVector(1, 0, 0), FVector(0, 0, 1));
        AddRing(Out, Sphere, FVector(0, 1, 0), FVector(0, 0, 1));
    }
    return Out;
}

void UDebugDrawSubsystem::Tick(float /*DeltaSeconds*/)
{
    const double Now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    DropExpired(LineList, Now);
    DropExpired(SphereList, Now);
    DropExpired(TextList, Now);
}

void DrawDebugLine(const UWorld* World, const FVector& Start, const FVector& End, const FColor& Color,
                   bool bPersistent, float Lifetime, uint8 DepthPriority, float Thickness)
{
    if (UDebugDrawSubsystem* Draw = UDebugDrawSubsystem::Of(World))
    {
        Draw->AddLine(Start, End, Color, {bPersistent, Lifetime, DepthPriority, Thickness});
    }
}

void DrawDebugSphere(const UWorld* World, const FVector& Center, float Radius, int32 Segments, const FColor& Color,
                     bool bPersistent, float Lifetime, uint8 DepthPriority, float Thickness)
{
    if (UDebugDrawSubsystem* Draw = UDebugDrawSubsystem::Of(World))
    {
        Draw->AddSphere(Center, Radius, Segments, Color, {bPersistent, Lifetime, DepthPriority, Thickness});
    }
}

void DrawDebugString(const UWorld* World, const FVector& Location, const std::string& Text, const FColor& Color,
                     float Duration, bool bDrawShadow, float Scale)
{
    if (UDebugDrawSubsystem* Draw = UDebugDrawSubsystem::Of(World))
    {
        Draw->AddText(Location, Text, Color, Duration, bDrawShadow, Scale);
    }
}
