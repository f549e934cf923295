// Assembles a body (BodyRig.h) into a glTF model: one buffer, the joints as
// a node tree, one skinned mesh node and an animation per clip, the rig
// stretched to the style's size and painted in its colours.
#pragma once
#include "BodyRig.h"

#include <tiny_gltf.h>

#include <vector>

namespace VNBody
{
tinygltf::Model BuildModel(const FBodyStyle& Style, const std::vector<FClip>& Clips);
} // namespace VNBody
