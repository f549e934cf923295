// The bodies the generator ships: the player's and one per creature kind of
// the shipped game settings, each with the file it is written to under the
// content folder. A creature's body is sized so that at its kind's model scale
// it fills the kind's capsule.
#pragma once
#include "BodyRig.h"

#include <string>
#include <vector>

namespace VNBody
{
struct FShippedBody
{
    std::string File; // under the content folder
    FBodyStyle Style;
    std::vector<FClip> Clips;
};

std::vector<FShippedBody> ShippedBodies();
} // namespace VNBody
