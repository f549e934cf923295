// Reflected fields of the generation parameters, in declaration order: the PARAM
// lines of the generation settings' keys, then the recipes.
#include "Vorna/Settings/VNGenerationParams.h"

VN_IMPLEMENT_STRUCT(FVNGenerationParams, VN_GENERATION_PARAM_FIELDS VN_FIELD(Recipes))
