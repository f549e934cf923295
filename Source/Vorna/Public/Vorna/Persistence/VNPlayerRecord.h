// What a server keeps about one player between sessions (FVNPlayerRecord),
// what a redeemed join ticket yields (FVNSeat) and how a load turned out
// (EVNLoadResult). Plain values, copied freely; the stores own their copies.
#pragma once
#include "Vorna/Travel/Planning/VNPlaceRef.h"

#include "Core/Name.h"
#include "Core/Vector.h"
#include "Object/Reflection.h"

#include <string>
#include <vector>

// A Failed load is never a new player: saving a default record over an unreadable one loses them.
VN_ENUM(EVNLoadResult, uint8, Found, New, Failed)

struct FVNPlayerRecord
{
    VN_STRUCT(FVNPlayerRecord)
    std::string PlayerId;
    int32 Level = 1;
    std::vector<FVNPlaceRef> Discovered;
    FName Zone;
    FVector Location;
    bool bHasLocation = false;
    // UTC, "2026-01-31T18:05:09.042Z"; the newer of two records has the greater text.
    std::string SavedAt;

    bool operator==(const FVNPlayerRecord& Other) const;
};

struct FVNSeat
{
    std::string CharacterId;
    std::string Name;
    std::string Username;
    bool bHasRecord = false;
    FVNPlayerRecord Record;
};
