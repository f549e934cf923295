// The words of smithing: a smithy's stations, where a bar lies at a smithy, which
// anvil tool is in hand, and one finished piece as the smith component records it
// (its Forged list owns the items; nothing else keeps them).
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Object/Reflection.h"

#include <string>

VN_ENUM(EVNStation, uint8, None, Bench, Furnace, Anvil, Quench, Grinder)
VN_ENUM(EVNWorkSpot, uint8, Hand, Furnace, Anvil, Grinder)
VN_ENUM(EVNSmithTool, uint8, Hammer, Cut)

struct FVNForgedItem
{
    VN_STRUCT(FVNForgedItem)

    FName Pattern;
    FName Material;
    // "Bronze gladius": the metal's name and the pattern's in lower case.
    std::string Name;
    std::string Maker;
    float Quality = 0.0f;
    std::string Grade;
    float Shape = 0.0f;
    float Hardness = 0.0f;
    float Sharpness = 0.0f;
    // Degrees, the time-weighted mean bevel angle ground; 0 without a bevel.
    float EdgeAngle = 0.0f;
    int32 Cracks = 0;
};
