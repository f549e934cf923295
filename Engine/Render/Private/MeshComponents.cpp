/*
 * Keeps the material slots of mesh components and works out the collision shape of static meshes.
 * Slots are filled by SetMaterial or CreateDynamicMaterialInstance and read through GetMaterial,
 * which puts the default material in place of an unset or invalid one. A static mesh component
 * marks its collision shape dirty when its mesh changes, and GetCollisionGeometry then answers
 * from the mesh's content geometry if it has one, else from its basic shape.
 */
#include "Render/MaterialInstanceDynamic.h"
#include "Render/MeshComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <cmath>

VN_IMPLEMENT_CLASS(UMeshComponent)
VN_IMPLEMENT_CLASS(UStaticMeshComponent)

void UMeshComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
    // An index out of range is ignored without a report; the upper limit also bounds how far the
    // list can grow.
    if (ElementIndex < 0 || ElementIndex >= MaxMaterialSlots)
    {
        return;
    }
    if (static_cast<size_t>(ElementIndex) >= Materials.size())
    {
        // Slots skipped over are null: setting index 3 on an empty list makes four slots, and
        // GetMaterial answers the first three with the default.
        Materials.resize(static_cast<size_t>(ElementIndex) + 1, nullptr);
    }
    Materials[static_cast<size_t>(ElementIndex)] = Material;
}

UMaterialInterface* UMeshComponent::GetMaterial(int32 ElementIndex) const
{
    if (ElementIndex < 0 || ElementIndex >= MaxMaterialSlots)
    {
        return nullptr;
    }
    const size_t Index = static_cast<size_t>(ElementIndex);
    UMaterialInterface* Set = Index < Materials.size() ? Materials[Index] : nullptr;
    // A slot can hold an object that is no longer valid, so IsValid is asked and not just a null
    // test.
    return IsValid(Set) ? Set : GetDefaultMaterial();
}

UMaterialInstanceDynamic* UMeshComponent::CreateDynamicMaterialInstance(int32 ElementIndex, UMaterialInterface* SourceMaterial,
                                                                        FName OptionalName)
{
    // Without a source the slot's current material, or the default, becomes the parent. An index
    // out of range then gives null.
    UMaterialInterface* Parent = SourceMaterial ? SourceMaterial : GetMaterial(ElementIndex);
    if (!Parent)
    {
        return nullptr;
    }
    // Asking again for the slot's own instance gives that instance, with its values.
    if (auto* Existing = Cast<UMaterialInstanceDynamic>(Parent); Existing && !SourceMaterial)
    {
        return Existing;
    }
    // A source passed in gets a new instance on each call, even if it is a dynamic instance
    // itself. The component is passed as the second argument, and the slot is then switched to the
    // new instance.
    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Parent, this, OptionalName);
    SetMaterial(ElementIndex, Instance);
    return Instance;
}

void UMeshComponent::SetOverlayMaterial(UMaterialInterface* Material)
{
    OverlayMaterial = Material;
}

UMaterialInterface* UMeshComponent::GetOverlayMaterial() const
{
    return OverlayMaterial.Get();
}

UMaterialInterface* UMeshComponent::GetDefaultMaterial() const
{
    return UMaterial::GetBasicShapeMaterial();
}

// Returns true only if the mesh changed; setting the same mesh again does not dirty the collision
// shape.
bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
    if (NewMesh == StaticMesh)
    {
        return false;
    }
    StaticMesh = NewMesh;
    // The collision world must see the new shape before its next query.
    MarkCollisionShapeDirty();
    return true;
}

namespace
{
// What a content mesh's file notes, else the box of its bounds about its origin; "none" collides with nothing.
bool ContentCollision(const UStaticMesh& Mesh, const FStaticCollisionNote& Note, FCollisionGeometry& Out)
{
    if (Note.Shape == "none")
    {
        return false;
    }
    if (Note.Shape == "sphere")
    {
        Out = FCollisionGeometry::MakeSphere(Note.Radius);
    }
    else if (Note.Shape == "cylinder")
    {
        Out = FCollisionGeometry::MakeCylinder(Note.Radius, Note.HalfHeight);
    }
    else if (Note.Shape == "capsule")
    {
        Out = FCollisionGeometry::MakeCapsule(Note.Radius, Note.HalfHeight);
    }
    else if (Note.Shape == "box")
    {
        Out = FCollisionGeometry::MakeBox(FVector(Note.HalfExtent[0], Note.HalfExtent[1], Note.HalfExtent[2]));
    }
    else
    {
        // Any other shape text, including none at all, lands here. The box is centred on the
        // origin, so it takes the farther side of each axis: X from -10 to 30 gives a half extent
        // of 30, which reaches past the mesh on the near side.
        const FBox Bounds = Mesh.GetBounds();
        Out = FCollisionGeometry::MakeBox(FVector(std::max(std::abs(Bounds.Min.X), std::abs(Bounds.Max.X)),
                                                  std::max(std::abs(Bounds.Min.Y), std::abs(Bounds.Max.Y)),
                                                  std::max(std::abs(Bounds.Min.Z), std::abs(Bounds.Max.Z))));
    }
    return true;
}
} // namespace

// False means there is nothing to collide with: no mesh, or a content mesh noted as "none". The
// sizes do not include the component's scale.
bool UStaticMeshComponent::GetCollisionGeometry(FCollisionGeometry& Out) const
{
    if (!StaticMesh)
    {
        return false;
    }
    // Clears what the caller's object held, since the cases below set only the fields their own
    // kind needs.
    Out = FCollisionGeometry();
    if (const FStaticGeometry* Content = StaticMesh->GetGeometry())
    {
        return ContentCollision(*StaticMesh, Content->Collision, Out);
    }
    // A new basic shape needs its own case here, as there is no default branch and the method
    // still returns true.
    switch (StaticMesh->GetShape())
    {
    case EBasicShape::Cube:
        Out.Kind = ECollisionShapeKind::Box;
        Out.BoxHalfExtent = FVector(50.0, 50.0, 50.0);
        break;
    case EBasicShape::Plane:
        Out.Kind = ECollisionShapeKind::Box;
        // The plane is a box of no thickness, 100 by 100 units.
        Out.BoxHalfExtent = FVector(50.0, 50.0, 0.0);
        break;
    case EBasicShape::Sphere:
        Out.Kind = ECollisionShapeKind::Sphere;
        Out.Radius = 50.0;
        break;
    case EBasicShape::Cylinder:
        Out.Kind = ECollisionShapeKind::Cylinder;
        Out.Radius = 50.0;
        Out.HalfHeight = 50.0;
        break;
    case EBasicShape::Capsule:
        Out.Kind = ECollisionShapeKind::Capsule;
        Out.Radius = 50.0;
        Out.HalfHeight = 100.0;
        break;
    }
    return true;
}
