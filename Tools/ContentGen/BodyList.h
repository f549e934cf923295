// The bodies the generator ships: the player's two and one per creature kind
// of the shipped game settings, each with the file it is written to under the
// content folder. A creature's body is stretched so that at its kind's model
// scale it stands as tall as the kind's capsule and is as wide as the capsule
// is for the height its look is drawn at.
#pragma once
#include "BodyRig.h"
#include "ShippedKinds.h"

#include <string>
#include <vector>

namespace VNBody
{
struct FShippedBody
{
    std::string File; // under the content folder
    FBody Body;
};

// False with a sentence for a kind the generator has no look for.
bool ShippedBodies(const std::vector<FShippedKind>& Kinds, std::vector<FShippedBody>& Out, std::string& OutError);
} // namespace VNBody
