// VNGltf: reads a glTF 2.0 file (JSON with its buffers embedded; it reads no
// other file, so a file cannot point it elsewhere) into a skeletal mesh: the first skin's joints become the bones, the meshes
// of the nodes using that skin become the vertices, and every animation
// becomes a clip named as the animation is. glTF's frame (metres, +Y up,
// front +Z) turns into the engine's (centimetres, +Z up, front +Y). The file
// is outside input: sizes, counts and indices are checked and a file that
// does not fit is refused with a reason.
#pragma once
#include "Animation/SkeletalMesh.h"

#include <string>

namespace VNGltf
{
constexpr size_t MaxFileBytes = 16u * 1024 * 1024;
constexpr size_t MaxVertices = 1u << 18;
constexpr size_t MaxKeysPerTrack = 1u << 16;

// A new mesh under Outer, with its clips; null with a reason.
USkeletalMesh* ImportSkeletalMesh(const std::string& FilePath, UObject* Outer, std::string& OutError);
// The same from text already read.
USkeletalMesh* ImportSkeletalMeshFromText(const std::string& Text, UObject* Outer, std::string& OutError);

// glTF's frame to the engine's: points (metres to centimetres) and rotations.
FVector ToEnginePoint(double X, double Y, double Z);
FQuat ToEngineRotation(double X, double Y, double Z, double W);
} // namespace VNGltf
