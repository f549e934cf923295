// The danger a creature or a barrier is made for: the trip's difficulty at the
// moment, the party's level and how many members are inside. The travel code
// fills one per spawn; the pathway and creature settings turn it into factors.
#pragma once
#include "Core/CoreTypes.h"

struct FVNDangerScale
{
    float Difficulty = 0.0f;
    float Level = 1.0f;
    int32 PartySize = 1;
};
