// What a corridor is planned from. The pathway replicates it as part of its built
// state, so every client plans the same corridor from the same request.
#pragma once
#include "Core/CoreTypes.h"
#include "Object/Reflection.h"

#include <vector>

struct FVNCorridorRequest
{
    VN_STRUCT(FVNCorridorRequest)
    int32 Seed = 0;             // 0 plans the flat corridor (no pieces)
    float Length = 0.0f;        // cm; 0 or less plans no pieces
    float StartFlat = 0.0f;     // cm of flat floor where travellers come in
    float EndFlat = 0.0f;       // cm kept flat before the exit
    float TripDistance = 0.0f;  // m between the trip's gateways; raises the difficulty
    int32 PartySize = 1;        // carried for the pathway and the travel subsystem
    std::vector<float> RecipeWeights; // entry i replaces the weight of recipe i
    float TargetSeconds = 0.0f; // above 0: shorten the corridor to about this much standard time
    uint8 OnlyModule = 255;     // 255 off; else every section is this module and Flat (test courses)
    uint8 OnlyRecipe = 255;     // below the recipe count (and OnlyModule off): every section uses it
};
