#include "CreatureProps.h"

#include "MeshBuilder.h"

namespace VNCreatureProps
{
namespace
{
std::string ThrownRock()
{
    VNWorld::FMeshBuilder Rock;
    // Pale: the missile's tint gives the stone its colour; a little lighter on top where it is weathered.
    Rock.Rock({0.0f, 0.0f, 0.0f}, {50.0f, 47.0f, 44.0f}, 29u, {0.86f, 0.82f, 0.78f}, {0.97f, 0.94f, 0.88f});
    VNWorld::FCollision None;
    None.Shape = "none";
    return VNWorld::ModelText(Rock.ToModel("SM_ThrownRock", None));
}
} // namespace

std::vector<FShippedFile> ShippedFiles()
{
    return {
        {"Creatures/M_EliteOverlay.vnmat", "{\n"
                                           "  \"BlendMode\": \"Translucent\",\n"
                                           "  \"Vectors\": {\"Colour\": [1.0, 1.0, 1.0, 1.0]},\n"
                                           "  \"Scalars\": {\"Glow\": 1.0, \"Opacity\": 0.5}\n"
                                           "}\n"},
        {"Creatures/SM_ThrownRock.gltf", ThrownRock()},
    };
}
} // namespace VNCreatureProps
