// Triangle meshes of the basic shapes (see StaticMesh.h for their sizes), in
// centimetres, with unit normals pointing out of the shape. Built once by the
// renderer; pure data so they can be checked without a GPU.
#pragma once
#include "Render/StaticMesh.h"

#include "Core/CoreTypes.h"

#include <vector>

struct FMeshVertex
{
    float Position[3];
    float Normal[3];
    float Color[4];
};

struct FMeshData
{
    std::vector<FMeshVertex> Vertices;
    std::vector<uint32> Indices;
};

namespace VNShapes
{
FMeshData BuildBasicShape(EBasicShape Shape);
} // namespace VNShapes
