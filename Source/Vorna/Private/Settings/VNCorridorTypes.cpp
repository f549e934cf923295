// Reflected fields of the corridor recipes and generation parameters read from the ini.
#include "Vorna/Settings/VNCorridorRecipe.h"
#include "Vorna/Settings/VNGenerationParams.h"

VN_IMPLEMENT_STRUCT(FVNModuleChoice,
    VN_FIELD(Module),
    VN_FIELD(Weight))

VN_IMPLEMENT_STRUCT(FVNCorridorRecipe,
    VN_FIELD(Name),
    VN_FIELD(Weight),
    VN_FIELD(Modules),
    VN_FIELD(CreatureScale),
    VN_FIELD(Tint),
    VN_FIELD(bChaseWave))

namespace Vorna::Corridor
{
std::string ModuleName(EVNModule Module)
{
    return VNEnum::ToString(Module);
}
} // namespace Vorna::Corridor
