/*
 * Works out the floor height under a point, from one floor for the whole map and lower ones under
 * single actors that reach deeper. KeepUnderMap lowers the map's floor, KeepUnder measures an
 * actor's colliding primitives and records a footprint, and GetZAt takes the lowest floor that
 * applies. Entries of actors that have gone are ignored on reading and dropped at the next
 * KeepUnder.
 */
#include "World/WorldFloor.h"

#include "World/Actor.h"
#include "World/PrimitiveComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far the shape, turned by Rotation, reaches from its centre along the world axis Axis.
double Reach(const FCollisionGeometry& Shape, const FQuat& Rotation, const FVector& Axis)
{
    const double AlongX = std::abs(FVector::DotProduct(Rotation.RotateVector(FVector(1.0, 0.0, 0.0)), Axis));
    const double AlongY = std::abs(FVector::DotProduct(Rotation.RotateVector(FVector(0.0, 1.0, 0.0)), Axis));
    const double AlongZ = std::abs(FVector::DotProduct(Rotation.RotateVector(FVector(0.0, 0.0, 1.0)), Axis));
    // The sine of the angle between the shape's Z axis and Axis. The clamp keeps rounding from
    // handing sqrt a negative number.
    const double Across = std::sqrt(std::max(0.0, 1.0 - AlongZ * AlongZ));
    switch (Shape.Kind)
    {
    case ECollisionShapeKind::Box:
        // Half extents of 3 and 1 in X and Y, turned 45 degrees about Z, reach 0.707 * 3 + 0.707 *
        // 1, about 2.83, along world X.
        return AlongX * Shape.BoxHalfExtent.X + AlongY * Shape.BoxHalfExtent.Y + AlongZ * Shape.BoxHalfExtent.Z;
    case ECollisionShapeKind::Sphere:
        return Shape.Radius;
    case ECollisionShapeKind::Capsule:
        // HalfHeight includes the round caps. With half height 90 and radius 30, an upright
        // capsule reaches 60 + 30 = 90 upwards and one on its side 30.
        return AlongZ * std::max(0.0, Shape.HalfHeight - Shape.Radius) + Shape.Radius;
    case ECollisionShapeKind::Cylinder:
        return AlongZ * Shape.HalfHeight + Across * Shape.Radius;
    case ECollisionShapeKind::None:
        break;
    }
    return 0.0;
}

FBox ShapeBounds(const UPrimitiveComponent& Primitive, const FCollisionGeometry& Shape)
{
    const FQuat Rotation = Primitive.GetComponentQuat();
    const FVector Extent(Reach(Shape, Rotation, FVector(1.0, 0.0, 0.0)), Reach(Shape, Rotation, FVector(0.0, 1.0, 0.0)),
                         Reach(Shape, Rotation, FVector(0.0, 0.0, 1.0)));
    return FBox::BuildAABB(Primitive.GetComponentLocation(), Extent);
}

bool IsFinite(const FBox& Box)
{
    return std::isfinite(Box.Min.X) && std::isfinite(Box.Min.Y) && std::isfinite(Box.Min.Z) && std::isfinite(Box.Max.X) &&
           std::isfinite(Box.Max.Y) && std::isfinite(Box.Max.Z);
}
} // namespace

double FWorldFloor::GetZAt(const FVector& Point) const
{
    double Z = MapZ.value_or(Default);
    for (const FSunk& Under : Sunk)
    {
        const bool bOver = Point.X >= Under.Footprint.Min.X && Point.X <= Under.Footprint.Max.X &&
                           Point.Y >= Under.Footprint.Min.Y && Point.Y <= Under.Footprint.Max.Y;
        if (bOver && Under.Z < Z && Under.Actor.IsValid())
        {
            Z = Under.Z;
        }
    }
    return Z;
}

void FWorldFloor::KeepUnderMap(double Lowest)
{
    if (std::isfinite(Lowest))
    {
        // Moves only downwards: if Margin were 10, lows of 50 and then 80 would leave it at 40.
        MapZ = std::min(MapZ.value_or(Lowest - Margin), Lowest - Margin);
    }
}

// The actor's old entry goes first, so a repeated call replaces its floor, or leaves it none if it
// no longer reaches deep enough.
void FWorldFloor::KeepUnder(const AActor& Actor)
{
    // Whatever has gone is played no more.
    std::erase_if(Sunk, [&Actor](const FSunk& Under) { return !Under.Actor.IsValid() || Under.Actor == &Actor; });
    FBox Bounds;
    // Only what lies lower than the map needs a floor of its own.
    if (CollisionBounds(Actor, Bounds) && Bounds.Min.Z < MapZ.value_or(Default) + Margin)
    {
        Sunk.push_back(FSunk{&Actor, Bounds.ExpandBy(Margin), Bounds.Min.Z - Margin});
    }
}

bool FWorldFloor::CollisionBounds(const AActor& Actor, FBox& OutBounds)
{
    FBox Bounds;
    for (const UActorComponent* Component : Actor.GetComponents())
    {
        const auto* Primitive = Cast<UPrimitiveComponent>(Component);
        FCollisionGeometry Shape;
        if (!Primitive || !Primitive->IsRegistered() || Primitive->GetCollisionEnabled() == ECollisionEnabled::NoCollision ||
            !Primitive->GetScaledCollisionGeometry(Shape) || Shape.Kind == ECollisionShapeKind::None)
        {
            continue;
        }
        const FBox One = ShapeBounds(*Primitive, Shape);
        // One infinite or NaN box would spoil the union, so it is left out.
        if (IsFinite(One))
        {
            Bounds += One;
        }
    }
    OutBounds = Bounds;
    return Bounds.bIsValid;
}
