// Reading glTF accessors into our types, every offset and count checked
// against its buffer first (the file is outside input).
#pragma once
#include "Animation/SkeletalMesh.h"

#include <tiny_gltf.h>

#include <string>
#include <vector>

namespace VNGltfRead
{
// The file's text as a model: embedded buffers only (no other file is read), images not decoded.
bool ParseModel(const std::string& Text, tinygltf::Model& Out, std::string& OutError);
// The accessor's components as floats (integers as they are, or scaled to 0..1 when normalized);
// ExpectedCount 0 takes any count up to the vertex limit.
bool Floats(const tinygltf::Model& Model, int AccessorIndex, int Type, size_t ExpectedCount, std::vector<float>& Out,
            std::string& OutError);
bool ReadColors(const tinygltf::Model& Model, int AccessorIndex, size_t Count, std::vector<float>& Out, std::string& OutError);
// A column-major glTF matrix (inverse bind) in the engine's frame.
FSkinMatrix ToEngineMatrix(const float* Column);
// Appends a triangle primitive's vertices and indices.
bool Primitive(const tinygltf::Model& Model, const tinygltf::Primitive& Primitive, const std::vector<int32>& JointToBone,
               std::vector<FSkinnedVertex>& InOutVertices, std::vector<uint32>& InOutIndices, std::string& OutError);
// The animation's channels as bone tracks; OutLength is its last key.
bool Animation(const tinygltf::Model& Model, const tinygltf::Animation& Animation, UAnimSequence& OutClip, float& OutLength,
               std::string& OutError);
} // namespace VNGltfRead
