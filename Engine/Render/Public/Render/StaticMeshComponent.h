// UStaticMeshComponent: draws a static mesh (a basic shape or a content mesh) at the
// component's transform. Its collision shape is the mesh's: a content mesh's the one its
// file notes (StaticMesh.h), the cube a box of
// half extent 50, the sphere a sphere of radius 50, the cylinder a cylinder
// of radius 50 and half height 50, the capsule a capsule of radius 50 and
// half height 100, the plane a box of half extent (50, 50, 0). The collision
// world scales the shape by the component's scale, so a cube scaled to a
// box's size collides as that box.
#pragma once
#include "Render/MeshComponent.h"

class UStaticMesh;

class UStaticMeshComponent : public UMeshComponent
{
    VN_CLASS(UStaticMeshComponent, UMeshComponent)
public:
    // False when Mesh is already set.
    bool SetStaticMesh(UStaticMesh* NewMesh);
    UStaticMesh* GetStaticMesh() const { return StaticMesh; }

    bool GetCollisionGeometry(FCollisionGeometry& Out) const override;

private:
    UStaticMesh* StaticMesh = nullptr;
};
