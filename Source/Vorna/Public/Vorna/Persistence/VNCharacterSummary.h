// FVNCharacterSummary: one character of the signed-in account as the account
// service lists it. A plain value, copied freely; the account client keeps
// the list, the account subsystem the chosen one.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Json.h"

#include <string>

struct FVNCharacterSummary
{
    std::string Id;
    std::string Name;
    int32 Level = 1;
    std::string Zone;
    std::string LastPlayed;

    // Key by key, ignoring case: a missing member or one of another JSON type keeps its default,
    // as does a "level" that is no number in 32-bit range. Anything but an object gives all defaults.
    static FVNCharacterSummary FromJson(const FJson& Object);
};
