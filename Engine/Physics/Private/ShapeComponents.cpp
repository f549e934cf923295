/*
 * Holds the sizes of the box, sphere, capsule and cylinder components and turns them into
 * collision geometry. The setters clamp sizes to valid values, store them unscaled and mark the
 * collision shape dirty. GetCollisionGeometry hands out the unscaled primitive, while the getters
 * for scaled sizes build that same primitive and pass it through Scaled, so the rules for applying
 * a component's scale stay in FCollisionGeometry.
 */
#include "Physics/BoxComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfiles.h"
#include "Physics/CylinderComponent.h"
#include "Physics/SphereComponent.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UShapeComponent)
VN_IMPLEMENT_CLASS(UBoxComponent)
VN_IMPLEMENT_CLASS(USphereComponent)
VN_IMPLEMENT_CLASS(UCapsuleComponent)
VN_IMPLEMENT_CLASS(UCylinderComponent)

namespace
{
// Comparing with greater-than also turns NaN into 0.
double NonNegative(double Value)
{
    return Value > 0.0 ? Value : 0.0;
}
} // namespace

UShapeComponent::UShapeComponent()
{
    // Shapes made while statics start up may come before the profile table is filled.
    if (!SetCollisionProfileName(FCollisionProfiles::OverlapAllDynamic()))
    {
        // A refused name is taken to mean that the table is still empty, so it is filled here and
        // the name set again.
        FCollisionProfiles::RegisterEngineProfiles();
        SetCollisionProfileName(FCollisionProfiles::OverlapAllDynamic());
    }
}

// Box.

void UBoxComponent::SetBoxExtent(const FVector& InBoxExtent, bool)
{
    BoxExtent = FVector(NonNegative(InBoxExtent.X), NonNegative(InBoxExtent.Y), NonNegative(InBoxExtent.Z));
    MarkCollisionShapeDirty();
}

FVector UBoxComponent::GetScaledBoxExtent() const
{
    return FCollisionGeometry::MakeBox(BoxExtent).Scaled(GetComponentScale()).BoxHalfExtent;
}

bool UBoxComponent::GetCollisionGeometry(FCollisionGeometry& Out) const
{
    Out = FCollisionGeometry::MakeBox(BoxExtent);
    return true;
}

// Sphere.

void USphereComponent::SetSphereRadius(double InSphereRadius, bool)
{
    SphereRadius = NonNegative(InSphereRadius);
    MarkCollisionShapeDirty();
}

double USphereComponent::GetScaledSphereRadius() const
{
    return FCollisionGeometry::MakeSphere(SphereRadius).Scaled(GetComponentScale()).Radius;
}

bool USphereComponent::GetCollisionGeometry(FCollisionGeometry& Out) const
{
    Out = FCollisionGeometry::MakeSphere(SphereRadius);
    return true;
}

// Capsule.

void UCapsuleComponent::SetCapsuleSize(double InRadius, double InHalfHeight, bool)
{
    CapsuleRadius = NonNegative(InRadius);
    // The half height includes the caps, so it cannot be less than the radius, which must
    // therefore be clamped first. Radius 50 with half height 30 is stored as 50 and 50, a sphere.
    CapsuleHalfHeight = std::max(NonNegative(InHalfHeight), CapsuleRadius);
    MarkCollisionShapeDirty();
}

void UCapsuleComponent::SetCapsuleRadius(double InRadius, bool bUpdateOverlaps)
{
    // A radius above the half height raises the half height for good: 34 and 88 become 100 and
    // 100, and setting the radius back to 34 leaves 34 and 100.
    SetCapsuleSize(InRadius, CapsuleHalfHeight, bUpdateOverlaps);
}

void UCapsuleComponent::SetCapsuleHalfHeight(double InHalfHeight, bool bUpdateOverlaps)
{
    // The radius wins here: a smaller half height is raised to it.
    SetCapsuleSize(CapsuleRadius, InHalfHeight, bUpdateOverlaps);
}

double UCapsuleComponent::GetScaledCapsuleRadius() const
{
    return FCollisionGeometry::MakeCapsule(CapsuleRadius, CapsuleHalfHeight).Scaled(GetComponentScale()).Radius;
}

double UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
    return FCollisionGeometry::MakeCapsule(CapsuleRadius, CapsuleHalfHeight).Scaled(GetComponentScale()).HalfHeight;
}

double UCapsuleComponent::GetShapeScale() const
{
    // Reads Z alone and drops its sign: a scale of (2, 2, -1) gives 1.
    return FMath::Abs(GetComponentScale().Z);
}

bool UCapsuleComponent::GetCollisionGeometry(FCollisionGeometry& Out) const
{
    Out = FCollisionGeometry::MakeCapsule(CapsuleRadius, CapsuleHalfHeight);
    return true;
}

// Cylinder.

void UCylinderComponent::SetCylinderSize(double InRadius, double InHalfHeight, bool)
{
    // With flat ends the two sizes are independent, so a cylinder may be flatter than its radius.
    CylinderRadius = NonNegative(InRadius);
    CylinderHalfHeight = NonNegative(InHalfHeight);
    MarkCollisionShapeDirty();
}

bool UCylinderComponent::GetCollisionGeometry(FCollisionGeometry& Out) const
{
    Out = FCollisionGeometry::MakeCylinder(CylinderRadius, CylinderHalfHeight);
    return true;
}
