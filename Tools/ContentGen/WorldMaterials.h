// The materials of the world the generator writes (each a ".vnmat" under Content/):
// the gateways' portal, the Overworld's ground, stone, plaster, foliage and water,
// and the pathway's pieces, volume and pack clouds.
#pragma once
#include "ForgeMaterials.h"

#include <vector>

namespace VNWorld
{
std::vector<VNForgeContent::FShippedMaterial> ShippedMaterials();
} // namespace VNWorld
