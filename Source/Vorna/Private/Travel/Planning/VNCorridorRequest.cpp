// Reflected fields of the corridor request, which trips replicate to every client.
#include "Vorna/Travel/Planning/VNCorridorRequest.h"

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
