#include "ForgeMaterials.h"

namespace VNForgeContent
{
std::vector<FShippedMaterial> ShippedMaterials()
{
    // The outline glows a pale cyan so it reads over hot and cold metal alike; the ghost is a
    // faint steel blue that stays darker than the bar it stands beside. The bar is hot metal: its
    // game sets colour, glow and the look settings every frame, so these are only its cold start;
    // metal to grind away outside the pattern leans to a cold blue that no heat colour has. The
    // veil behind the floating bar is a half-clear black.
    return {
        {"Forging/M_ForgeBar.vnmat", "{\n"
                                     "  \"Shading\": \"HotMetal\",\n"
                                     "  \"Vectors\": {\"Color\": [0.45, 0.45, 0.48, 1.0], \"Glow\": [0.0, 0.0, 0.0, 1.0],\n"
                                     "              \"OutsideColor\": [0.12, 0.35, 1.0, 1.0]},\n"
                                     "  \"Scalars\": {\"Metallic\": 0.6, \"Roughness\": 0.45, \"ThinGlow\": 1.2, \"SlopeDarken\": 3.0,\n"
                                     "              \"Scale\": 0.35, \"OutsideTint\": 0.0}\n"
                                     "}\n"},
        {"Forging/M_AnvilVeil.vnmat", "{\n"
                                      "  \"Vectors\": {\"Color\": [0.0, 0.0, 0.0, 1.0]},\n"
                                      "  \"Scalars\": {\"Glow\": 0.0, \"Opacity\": 0.5},\n"
                                      "  \"BlendMode\": \"Translucent\"\n"
                                      "}\n"},
        {"Forging/M_ForgeOutline.vnmat", "{\n"
                                         "  \"Vectors\": {\"Color\": [0.55, 0.95, 1.0, 1.0]},\n"
                                         "  \"Scalars\": {\"Glow\": 1.2}\n"
                                         "}\n"},
        {"Forging/M_ForgeGhost.vnmat", "{\n"
                                       "  \"Vectors\": {\"Color\": [0.45, 0.6, 0.8, 1.0]},\n"
                                       "  \"Scalars\": {\"Glow\": 0.35}\n"
                                       "}\n"},
    };
}
} // namespace VNForgeContent
