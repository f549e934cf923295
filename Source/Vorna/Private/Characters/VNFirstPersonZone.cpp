/*
 * Answers whether a world point lies in a box that calls for first person. The actor registry uses
 * a zone's world bounds to narrow the search, and the zone then tests the point exactly in the
 * box's own frame. The first zone that holds the point settles the answer; without a world or
 * registry it is no.
 */
#include "Vorna/Characters/VNFirstPersonZone.h"

#include "Physics/BoxComponent.h"
#include "World/ActorRegistry.h"
#include "World/World.h"

#include "Core/MathUtil.h"

#include "Object/Reflection.h"

#include <cmath>

VN_IMPLEMENT_CLASS(AVNFirstPersonZone,
    VN_FIELD(Box))

namespace
{
// At or below this a scale component flattens its axis to nothing.
constexpr double FlatScale = 1e-8;

// Undoes the scale on one axis: 150 at scale 2 is 75, inside an extent of 100. A flat axis is
// refused before the division, and a mirrored one works because only sizes are compared.
bool WithinAxis(double Local, double Scale, double Extent)
{
    return std::fabs(Scale) > FlatScale && std::fabs(Local / Scale) <= Extent;
}
} // namespace

AVNFirstPersonZone::AVNFirstPersonZone()
{
    bCanEverTick = false;
    Box = CreateDefaultSubobject<UBoxComponent>("Box");
    Box->SetBoxExtent(FVector(100.0, 100.0, 100.0));
    Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SetRootComponent(Box);
}

bool AVNFirstPersonZone::Contains(const FVector& WorldPoint) const
{
    const FTransform& Frame = Box->GetComponentTransform();
    // Location and rotation are undone here, scale afterwards in WithinAxis.
    const FVector Unrotated = Frame.GetRotation().UnrotateVector(WorldPoint - Frame.GetLocation());
    const FVector& Scale = Frame.GetScale3D();
    const FVector& Extent = Box->GetUnscaledBoxExtent();
    return WithinAxis(Unrotated.X, Scale.X, Extent.X) && WithinAxis(Unrotated.Y, Scale.Y, Extent.Y) &&
           WithinAxis(Unrotated.Z, Scale.Z, Extent.Z);
}

bool AVNFirstPersonZone::GetRegistryBounds(FBox& OutBounds) const
{
    // A centimetre of slack: the box's faces count as inside, whatever the rounding of its corners.
    const FBox Local = FBox::BuildAABB(FVector(0.0, 0.0, 0.0), Box->GetUnscaledBoxExtent());
    OutBounds = Local.TransformBy(Box->GetComponentTransform()).ExpandBy(1.0);
    return true;
}

bool IsInFirstPersonZone(const UWorld* World, const FVector& Point)
{
    const UActorRegistry* Registry = World ? World->GetActorRegistry() : nullptr;
    if (!Registry)
    {
        return false;
    }
    for (const AVNFirstPersonZone* Zone : Registry->FindOverlapping<AVNFirstPersonZone>(Point))
    {
        // The bounds of a turned box reach past its sides, so a candidate can still miss the
        // point.
        if (Zone->Contains(Point))
        {
            return true;
        }
    }
    return false;
}
