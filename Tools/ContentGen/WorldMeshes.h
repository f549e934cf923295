// The Overworld's meshes the generator writes under Content/World: what the map
// places (houses, roofs, the watch tower, boulders, trees, the lake's water, the
// ground, the ridge, the plateau, the smithies' sheds, the gateways' arches), each one glTF file. A mesh
// that stands where the map had a basic cube fills the same 100 cm cube about its
// origin and collides as that cube, so the map's scales, navigation and landings
// stay as they were; trees collide by their trunks, sheds and arches not at all
// (their stations and pillars collide themselves).
#pragma once
#include <string>
#include <vector>

namespace VNWorld
{
struct FShippedMesh
{
    // Under the content folder.
    std::string File;
    std::string Text;
};

std::vector<FShippedMesh> ShippedMeshes();
} // namespace VNWorld
