// Assembles a body (BodyRig.h) into a glTF model: one buffer, the joints as
// a node tree, one skinned mesh node and an animation per clip.
#pragma once
#include "BodyRig.h"

#include <tiny_gltf.h>

namespace VNBody
{
tinygltf::Model BuildModel(const FBody& Body);
} // namespace VNBody
