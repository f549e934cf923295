// The creature kinds of the shipped game settings, as far as their bodies go:
// read from the game ini (the one place they are written), so a kind's body is
// made to its capsule's size, in its colour and with a run that keeps pace
// with its run clip speed, and is written where the kind's Mesh points.
#pragma once
#include "BodyRig.h"

#include <string>
#include <vector>

namespace VNBody
{
struct FShippedKind
{
    std::string Name;
    std::string Attack = "Melee";
    // Under the content folder, from the kind's Mesh path.
    std::string MeshFile;
    float Height = 0.0f;
    float Radius = 0.0f;
    float ModelScale = 1.0f;
    float RunClipSpeed = 5.0f;
    FColour Colour = {0.0f, 0.0f, 0.0f, 1.0f};
};

// The kinds that name a mesh, in the ini's order; false with a sentence when the ini does not
// read or a kind's fields are not what a body needs.
bool ReadShippedKinds(const std::string& IniPath, std::vector<FShippedKind>& Out, std::string& OutError);
// "Creatures/Husk.gltf" for "/Game/Creatures/Husk.Husk"; empty for a path of any other shape.
std::string ContentFileOf(const std::string& AssetPath);
} // namespace VNBody
