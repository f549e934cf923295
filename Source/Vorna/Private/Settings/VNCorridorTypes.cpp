// Reflected fields of the corridor types read from the ini and replicated.
#include "Vorna/Settings/VNCorridorRecipe.h"
#include "Vorna/Travel/Planning/VNCorridorRequest.h"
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

VN_IMPLEMENT_STRUCT(FVNCorridorRequest,
    VN_FIELD(Seed),
    VN_FIELD(Length),
    VN_FIELD(StartFlat),
    VN_FIELD(EndFlat),
    VN_FIELD(TripDistance),
    VN_FIELD(PartySize),
    VN_FIELD(RecipeWeights),
    VN_FIELD(TargetSeconds),
    VN_FIELD(OnlyModule),
    VN_FIELD(OnlyRecipe))

namespace VNCorridor
{
std::string ModuleName(EVNModule Module)
{
    return VNEnum::ToString(Module);
}
} // namespace VNCorridor
