// VNGltf static geometry: the triangles of a glTF 2.0 file's meshes that no skin
// uses (positions, normals, vertex colours), for static meshes, turned into the
// engine's frame as skeletal meshes are (GltfImport.h). Meshes are read in their
// own frame: node transforms are not applied. A mesh's "extras" may say how it
// collides, in the engine's centimetres:
//   {"collision": {"shape": "box", "halfExtent": [50, 50, 50]}}
//   shape "box" | "sphere" (radius) | "cylinder" | "capsule" (radius, halfHeight) | "none"
// The file is outside input: it is checked as a skeletal mesh's is.
#pragma once
#include "Core/CoreTypes.h"

#include <string>
#include <vector>

struct FStaticVertex
{
    float Position[3];
    float Normal[3];
    float Color[4];
};

struct FStaticCollisionNote
{
    // Empty when the file says nothing; else one of the shapes above.
    std::string Shape;
    double HalfExtent[3] = {0.0, 0.0, 0.0};
    double Radius = 0.0;
    double HalfHeight = 0.0;
};

struct FStaticGeometry
{
    std::vector<FStaticVertex> Vertices;
    std::vector<uint32> Indices;
    FStaticCollisionNote Collision;
};

namespace VNGltf
{
// False with a reason for a file that does not read or holds no unskinned triangles.
bool ImportStaticGeometryFromText(const std::string& Text, FStaticGeometry& Out, std::string& OutError);
bool ImportStaticGeometry(const std::string& FilePath, FStaticGeometry& Out, std::string& OutError);
} // namespace VNGltf
