/*
 * Builds the shapes that collision queries work with and implements the parameter and result types
 * that travel with a query. A query shape comes from a factory and becomes geometry through
 * ToGeometry, where a negligible size turns into the default geometry, as a line does. Geometry
 * can then be fitted to a component's scale with Scaled, which returns a changed copy. Query
 * parameters collect ignored actors and components, and IsIgnored tests a candidate against both
 * sets. Results hand out their actor and component by resolving a stored handle on each call.
 */
#include "World/CollisionTypes.h"

#include "World/CollisionQueryParams.h"
#include "World/CollisionShape.h"
#include "World/Actor.h"
#include "World/HitResult.h"
#include "World/PrimitiveComponent.h"

#include "Core/MathUtil.h"

#include <algorithm>

FCollisionGeometry FCollisionGeometry::MakeBox(const FVector& HalfExtent)
{
    FCollisionGeometry Made;
    Made.Kind = ECollisionShapeKind::Box;
    Made.BoxHalfExtent = HalfExtent;
    return Made;
}

FCollisionGeometry FCollisionGeometry::MakeSphere(double InRadius)
{
    FCollisionGeometry Made;
    Made.Kind = ECollisionShapeKind::Sphere;
    Made.Radius = InRadius;
    return Made;
}

FCollisionGeometry FCollisionGeometry::MakeCapsule(double InRadius, double InHalfHeight)
{
    FCollisionGeometry Made;
    Made.Kind = ECollisionShapeKind::Capsule;
    Made.Radius = InRadius;
    Made.HalfHeight = InHalfHeight;
    return Made;
}

FCollisionGeometry FCollisionGeometry::MakeCylinder(double InRadius, double InHalfHeight)
{
    FCollisionGeometry Made;
    Made.Kind = ECollisionShapeKind::Cylinder;
    Made.Radius = InRadius;
    Made.HalfHeight = InHalfHeight;
    return Made;
}

FCollisionGeometry FCollisionGeometry::Scaled(const FVector& Scale) const
{
    // Mirroring does not change a size, so signs are dropped: a scale of -2 gives the same extents
    // as 2, and a non-negative size stays non-negative.
    const FVector Abs(FMath::Abs(Scale.X), FMath::Abs(Scale.Y), FMath::Abs(Scale.Z));
    FCollisionGeometry Out = *this;
    switch (Kind)
    {
    case ECollisionShapeKind::None:
        break;
    case ECollisionShapeKind::Box:
        Out.BoxHalfExtent = BoxHalfExtent * Abs;
        break;
    case ECollisionShapeKind::Sphere:
        // A sphere must stay a sphere, so it follows the smallest axis and fits inside the
        // stretched shape: radius 10 under scale (1, 2, 3) stays 10.
        Out.Radius = Radius * std::min({Abs.X, Abs.Y, Abs.Z});
        break;
    case ECollisionShapeKind::Capsule:
        Out.Radius = Radius * std::min(Abs.X, Abs.Y);
        // The half height may not fall below the radius. Radius 30 and half height 50 under scale
        // (2, 2, 1) give radius 60 and a half height of max(50, 60) = 60. The cylinder below has
        // no such floor.
        Out.HalfHeight = std::max(HalfHeight * Abs.Z, Out.Radius);
        break;
    case ECollisionShapeKind::Cylinder:
        Out.Radius = Radius * std::min(Abs.X, Abs.Y);
        Out.HalfHeight = HalfHeight * Abs.Z;
        break;
    }
    return Out;
}

bool FCollisionGeometry::operator==(const FCollisionGeometry& Other) const
{
    // Exact comparison over all the sizes, used by the kind or not. The factories leave unused
    // sizes at their defaults, so two shapes made alike still compare equal.
    return Kind == Other.Kind && BoxHalfExtent == Other.BoxHalfExtent && Radius == Other.Radius &&
           HalfHeight == Other.HalfHeight;
}

const char* LexToString(ECollisionChannel Channel)
{
    // Indexed by the channel's numeric value, so the order here must follow the enum. A value past
    // the last of the 16 names yields "Unknown" instead of reading beyond the table.
    static const char* const Names[] = {
        "WorldStatic", "WorldDynamic", "Pawn", "Visibility", "Camera", "PhysicsBody", "Vehicle", "Destructible",
        "GameTraceChannel1", "GameTraceChannel2", "GameTraceChannel3", "GameTraceChannel4",
        "GameTraceChannel5", "GameTraceChannel6", "GameTraceChannel7", "GameTraceChannel8",
    };
    const size_t Index = static_cast<size_t>(Channel);
    return Index < std::size(Names) ? Names[Index] : "Unknown";
}

// Shapes.

FCollisionShape FCollisionShape::MakeBox(const FVector& InHalfExtent)
{
    FCollisionShape Made;
    Made.ShapeType = ECollisionShapeType::Box;
    Made.HalfExtent = InHalfExtent;
    return Made;
}

FCollisionShape FCollisionShape::MakeSphere(double InRadius)
{
    FCollisionShape Made;
    Made.ShapeType = ECollisionShapeType::Sphere;
    Made.Radius = InRadius;
    return Made;
}

FCollisionShape FCollisionShape::MakeCapsule(double InRadius, double InHalfHeight)
{
    FCollisionShape Made;
    Made.ShapeType = ECollisionShapeType::Capsule;
    Made.Radius = InRadius;
    // Raised to the radius if smaller: radius 40 with half height 10 is stored as 40 and 40.
    Made.HalfHeight = std::max(InHalfHeight, InRadius);
    return Made;
}

bool FCollisionShape::IsNearlyZero() const
{
    // A box counts as nearly zero only when all three extents are tiny, so a flat (50, 50, 0) box
    // keeps its volume test. A capsule is judged by radius alone, since without one it is just a
    // line, however tall.
    constexpr double Tiny = FMath::KindaSmallNumber;
    switch (ShapeType)
    {
    case ECollisionShapeType::Line: return true;
    case ECollisionShapeType::Box: return HalfExtent.X <= Tiny && HalfExtent.Y <= Tiny && HalfExtent.Z <= Tiny;
    case ECollisionShapeType::Sphere: return Radius <= Tiny;
    case ECollisionShapeType::Capsule: return Radius <= Tiny;
    }
    return true;
}

FCollisionGeometry FCollisionShape::ToGeometry() const
{
    if (IsNearlyZero())
    {
        // Default geometry, the same answer a line gets, so callers need not tell a tiny shape
        // from a line.
        return FCollisionGeometry();
    }
    switch (ShapeType)
    {
    case ECollisionShapeType::Line: return FCollisionGeometry();
    case ECollisionShapeType::Box: return FCollisionGeometry::MakeBox(HalfExtent);
    case ECollisionShapeType::Sphere: return FCollisionGeometry::MakeSphere(Radius);
    case ECollisionShapeType::Capsule: return FCollisionGeometry::MakeCapsule(Radius, HalfHeight);
    }
    return FCollisionGeometry();
}

// Query parameters.

const FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;
const FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam;

FCollisionQueryParams::FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex, const AActor* InIgnoreActor)
    : TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
{
    AddIgnoredActor(InIgnoreActor);
}

void FCollisionQueryParams::AddIgnoredActor(const AActor* Actor)
{
    IgnoredActors.Add(Actor);
}

void FCollisionQueryParams::AddIgnoredActors(const std::vector<AActor*>& InActors)
{
    for (const AActor* Actor : InActors)
    {
        AddIgnoredActor(Actor);
    }
}

void FCollisionQueryParams::AddIgnoredComponent(const UPrimitiveComponent* Component)
{
    IgnoredComponents.Add(Component);
}

bool FCollisionQueryParams::IsIgnored(const UPrimitiveComponent* Component, const AActor* Owner) const
{
    // The owner is tested for null before the lookup, so a null that found its way into the
    // ignored actors cannot match a component without an owner.
    return (Owner && IgnoredActors.Contains(Owner)) || IgnoredComponents.Contains(Component);
}

FCollisionObjectQueryParams::FCollisionObjectQueryParams(std::initializer_list<ECollisionChannel> Channels)
{
    for (ECollisionChannel Channel : Channels)
    {
        AddObjectTypesToQuery(Channel);
    }
}

FCollisionObjectQueryParams::FCollisionObjectQueryParams(EInitType Init)
{
    switch (Init)
    {
    case AllObjects:
        // The dynamic set below plus WorldStatic. Visibility, Camera and the GameTrace channels
        // are in neither list and must be added by name if wanted.
        for (ECollisionChannel Channel : {ECollisionChannel::WorldStatic, ECollisionChannel::WorldDynamic, ECollisionChannel::Pawn,
                                          ECollisionChannel::PhysicsBody, ECollisionChannel::Vehicle, ECollisionChannel::Destructible})
        {
            AddObjectTypesToQuery(Channel);
        }
        break;
    case AllStaticObjects:
        AddObjectTypesToQuery(ECollisionChannel::WorldStatic);
        break;
    case AllDynamicObjects:
        for (ECollisionChannel Channel : {ECollisionChannel::WorldDynamic, ECollisionChannel::Pawn, ECollisionChannel::PhysicsBody,
                                          ECollisionChannel::Vehicle, ECollisionChannel::Destructible})
        {
            AddObjectTypesToQuery(Channel);
        }
        break;
    }
}

// Hits.

void FHitResult::Reset(float InTime, bool bPreserveTraceData)
{
    // Saved before the assignment below, which overwrites the whole struct, trace ends included.
    const FVector Start = TraceStart;
    const FVector End = TraceEnd;
    *this = FHitResult(InTime);
    if (bPreserveTraceData)
    {
        TraceStart = Start;
        TraceEnd = End;
    }
}

AActor* FHitResult::GetActor() const
{
    return HitActor.Get();
}

UPrimitiveComponent* FHitResult::GetComponent() const
{
    return Component.Get();
}

AActor* FOverlapResult::GetActor() const
{
    return OverlapActor.Get();
}

UPrimitiveComponent* FOverlapResult::GetComponent() const
{
    return Component.Get();
}
