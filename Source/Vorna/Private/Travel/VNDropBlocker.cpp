/*
 * Marks a box in which no drop point may lie, shown as a thin tinted slab. Neither component
 * collides, so nothing is physically stopped; the ground search asks Contains instead.
 */
#include "Vorna/Travel/VNDropBlocker.h"

#include "Physics/BoxComponent.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include "Object/Reflection.h"

#include <cmath>

VN_IMPLEMENT_CLASS(AVNDropBlocker, VN_FIELD(LookColour))

AVNDropBlocker::AVNDropBlocker()
{
    Box = CreateDefaultSubobject<UBoxComponent>("Box");
    Box->SetBoxExtent(FVector(1000.0, 1000.0, 300.0));
    Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SetRootComponent(Box);
    Look = CreateDefaultSubobject<UStaticMeshComponent>("Look");
    Look->SetupAttachment(Box);
    Look->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Look->SetStaticMesh(UStaticMesh::GetBasicShape(EBasicShape::Cube));
}

void AVNDropBlocker::BeginPlay()
{
    Super::BeginPlay();
    // Done at play start rather than in the constructor, so that a box extent and colour set on
    // the instance are used.
    ApplyLook();
}

void AVNDropBlocker::ApplyLook()
{
    const FVector Extent = Box->GetUnscaledBoxExtent();
    // Extents are half sizes and the cube is 100 cm wide: 1000 gives scale 20, or 2000 cm.
    Look->SetRelativeScale3D(FVector(Extent.X * 0.02, Extent.Y * 0.02, 0.02));
    Look->SetRelativeLocation(FVector(0.0, 0.0, 5.0));
    if (UMaterial* Material = UMaterial::FindMaterial("/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial"))
    {
        UMaterialInstanceDynamic* Tint = UMaterialInstanceDynamic::Create(Material, this);
        Tint->SetVectorParameterValue("Color", LookColour);
        Look->SetMaterial(0, Tint);
    }
}

bool AVNDropBlocker::Contains(const FVector& Point) const
{
    // The inverse transform already removes rotation and scale, hence the unscaled extent. At
    // scale 2, a point 1500 cm out becomes 750 and lies inside 1000; the border counts as inside.
    const FVector Local = Box->GetComponentTransform().InverseTransformPosition(Point);
    const FVector Extent = Box->GetUnscaledBoxExtent();
    return std::abs(Local.X) <= Extent.X && std::abs(Local.Y) <= Extent.Y && std::abs(Local.Z) <= Extent.Z;
}
