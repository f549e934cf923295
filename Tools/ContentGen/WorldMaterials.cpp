#include "WorldMaterials.h"

namespace VNWorld
{
std::vector<VNForgeContent::FShippedMaterial> ShippedMaterials()
{
    // The portal's swirl is a cool blue whatever the gateway's own glow; its view fills 80 % of
    // the plane's width. The world's surfaces take their colours from their meshes' vertices and
    // only mottle them: grass in blotches of a couple of metres, stone and plaster finer. Water
    // is dark and shines where the sun glints on it.
    return {
        {"Gateways/M_Portal.vnmat", "{\n"
                                    "  \"Shading\": \"Portal\",\n"
                                    "  \"Vectors\": {\"Color\": [0.25, 0.6, 1.0, 1.0]},\n"
                                    "  \"Scalars\": {\"Glow\": 0.8, \"Mask Radius\": 0.4, \"Swirl Speed\": 0.12}\n"
                                    "}\n"},
        {"World/M_Ground.vnmat", "{\n"
                                 "  \"Vectors\": {\"Color\": [1.0, 1.0, 1.0, 1.0]},\n"
                                 "  \"Scalars\": {\"Mottle\": 0.3, \"MottleSize\": 220.0}\n"
                                 "}\n"},
        {"World/M_Stone.vnmat", "{\n"
                                "  \"Vectors\": {\"Color\": [1.0, 1.0, 1.0, 1.0]},\n"
                                "  \"Scalars\": {\"Mottle\": 0.3, \"MottleSize\": 45.0}\n"
                                "}\n"},
        {"World/M_Plaster.vnmat", "{\n"
                                  "  \"Vectors\": {\"Color\": [1.0, 1.0, 1.0, 1.0]},\n"
                                  "  \"Scalars\": {\"Mottle\": 0.15, \"MottleSize\": 30.0}\n"
                                  "}\n"},
        {"World/M_Foliage.vnmat", "{\n"
                                  "  \"Vectors\": {\"Color\": [1.0, 1.0, 1.0, 1.0]},\n"
                                  "  \"Scalars\": {\"Mottle\": 0.35, \"MottleSize\": 70.0}\n"
                                  "}\n"},
        {"World/M_Water.vnmat", "{\n"
                                "  \"Vectors\": {\"Color\": [1.0, 1.0, 1.0, 1.0]},\n"
                                "  \"Scalars\": {\"Metallic\": 0.0, \"Roughness\": 0.12}\n"
                                "}\n"},
        {"Pathway/M_PathwayPiece.vnmat", "{\n"
                                         "  \"Vectors\": {\"Colour\": [0.5, 0.5, 0.5, 1.0]},\n"
                                         "  \"Scalars\": {\"Glow\": 0.0}\n"
                                         "}\n"},
        {"Pathway/MI_PathwayVolume.vnmat", "{\n"
                                           "  \"Vectors\": {\"Color\": [0.62, 0.6, 0.74, 1.0]},\n"
                                           "  \"Scalars\": {\"Density\": 0.5, \"Hollow\": 0.45}\n"
                                           "}\n"},
        {"Clouds/M_PathwayDrift.vnmat", "{\n"
                                        "  \"Vectors\": {\"Color\": [0.8, 0.82, 0.95, 1.0]},\n"
                                        "  \"Scalars\": {\"Density\": 0.25},\n"
                                        "  \"VolumeTextures\": {\"Drift\": \"/Game/Clouds/PathwayDrift.PathwayDrift\"}\n"
                                        "}\n"},
    };
}
} // namespace VNWorld
