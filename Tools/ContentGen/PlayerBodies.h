// The player's two bodies: the shipped PlayerMesh and the PlayerMeshAlt that
// players with an odd id wear. They share one skeleton's joints from the hips
// down, so the move clips of the first body pose the second just as well,
// and differ in build (shoulders, girth, head gear) and colours.
#pragma once
#include "BodyRig.h"
#include "ClipPoses.h"

namespace VNBody
{
FBody PlayerBody();
FBody PlayerBodyAlt();
// The clips every player body carries: the base clips its animation class picks by
// name and the move clips the player settings name.
std::vector<FClipRecipe> PlayerClipRecipes();
} // namespace VNBody
