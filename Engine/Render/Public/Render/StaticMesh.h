// UStaticMesh: a mesh asset. The engine's basic shapes are built in, each
// 100 cm across and centred on its origin:
//   Cube      100 x 100 x 100
//   Sphere    100 across
//   Cylinder  100 across, 100 tall along Z
//   Plane     100 x 100 facing +Z, no thickness
//   Capsule   100 across, 200 tall along Z (hemispherical caps of radius 50)
// They live for the whole process and are found by their asset paths
// ("/Engine/BasicShapes/Cube.Cube", or just "Cube").
// A content mesh is read from a glTF file under Content/ (GltfStatic.h): the asset
// path "/Game/World/SM_House.SM_House" names Content/World/SM_House.gltf. It keeps
// its triangles and the collision its file notes (the box of its bounds about its
// origin when it notes none). Each file is read once per process and its mesh kept
// (a file that does not read stays missing, warned about once).
#pragma once
#include "Object/Object.h"

#include "Animation/GltfStatic.h"

#include "Core/Box.h"

#include <memory>
#include <string>
#include <string_view>

VN_ENUM(EBasicShape, uint8, Cube, Sphere, Cylinder, Plane, Capsule)

class UStaticMesh : public UObject
{
    VN_CLASS(UStaticMesh, UObject)
public:
    // A content mesh's shape is Cube, which its geometry replaces.
    EBasicShape GetShape() const { return Shape; }
    // Null for a basic shape.
    const FStaticGeometry* GetGeometry() const { return Geometry.get(); }
    // "/Engine/BasicShapes/<Shape>.<Shape>", or the content path it was read from.
    std::string GetPathName() const;
    // The box the mesh fills in its own frame.
    FBox GetBounds() const;

    static UStaticMesh* GetBasicShape(EBasicShape Shape);
    // A basic shape by asset path or bare name, ignoring case; null for anything else.
    static UStaticMesh* FindBasicShape(std::string_view Path);
    // A basic shape, else the content mesh the path names; null (the reason in OutError when
    // given) for a path that names neither.
    static UStaticMesh* FindStaticMesh(std::string_view Path, std::string* OutError = nullptr);

private:
    EBasicShape Shape = EBasicShape::Cube;
    std::shared_ptr<const FStaticGeometry> Geometry;
    FBox Bounds;
    std::string ContentPath;
};
