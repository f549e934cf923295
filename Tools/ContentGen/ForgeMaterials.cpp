#include "ForgeMaterials.h"

namespace VNForgeContent
{
std::vector<FShippedMaterial> ShippedMaterials()
{
    // The outline glows a pale cyan so it reads over hot and cold metal alike; the ghost is a
    // faint steel blue that stays darker than the bar it stands beside.
    return {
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
