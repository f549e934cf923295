// UStaticMesh: a mesh asset. The engine's basic shapes are built in, each
// 100 cm across and centred on its origin:
//   Cube      100 x 100 x 100
//   Sphere    100 across
//   Cylinder  100 across, 100 tall along Z
//   Plane     100 x 100 facing +Z, no thickness
//   Capsule   100 across, 200 tall along Z (hemispherical caps of radius 50)
// They live for the whole process and are found by their asset paths
// ("/Engine/BasicShapes/Cube.Cube", or just "Cube").
#pragma once
#include "Object/Object.h"

#include "Core/Box.h"

#include <string_view>

VN_ENUM(EBasicShape, uint8, Cube, Sphere, Cylinder, Plane, Capsule)

class UStaticMesh : public UObject
{
    VN_CLASS(UStaticMesh, UObject)
public:
    EBasicShape GetShape() const { return Shape; }
    // "/Engine/BasicShapes/<Shape>.<Shape>".
    std::string GetPathName() const;
    // The box the mesh fills in its own frame.
    FBox GetBounds() const;

    static UStaticMesh* GetBasicShape(EBasicShape Shape);
    // A basic shape by asset path or bare name, ignoring case; null for anything else.
    static UStaticMesh* FindBasicShape(std::string_view Path);

private:
    EBasicShape Shape = EBasicShape::Cube;
};
