// What is kept of one player between visits, and what admission hands back
// for a player who signed in (a seat). Stand-in shapes until the accounts and
// persistence work brings the full record (discovered places, its JSON form).
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Core/Vector.h"

#include <string>

struct FVNPlayerRecord
{
    std::string PlayerId;
    int32 Level = 1;
    FName Zone;
    FVector Location = FVector::ZeroVector;
    bool bHasLocation = false;
    // ISO 8601 UTC of the save.
    std::string SavedAt;
};

// An admitted player: the account character it plays and, when the store
// had one, its record.
struct FVNSeat
{
    std::string CharacterId;
    std::string Name;
    bool bHasRecord = false;
    FVNPlayerRecord Record;
};

// A failed load is never taken for a new player: that would overwrite a real record.
enum class EVNLoadResult : uint8
{
    Found,
    New,
    Failed,
};
