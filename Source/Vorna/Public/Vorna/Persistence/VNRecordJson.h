// The one encoding of a player record, used by the record files, the player
// service and the account service alike. Writing gives the pretty document in
// field order (playerId, level, discovered, zone, location, bHasLocation,
// savedAt). Reading takes one JSON object into a fresh default record: keys
// match without regard to case, missing or null members keep their defaults,
// unknown members are ignored, and a member of the wrong kind fails the read
// (a record read halfway must never pass for the whole one).
#pragma once
#include "Vorna/Persistence/VNPlayerRecord.h"

#include "Core/Json.h"

#include <string>
#include <string_view>

namespace Vorna::RecordJson
{
// Record answers and files are small; anything larger is refused unread.
inline constexpr size_t MaxTextBytes = 1024u * 1024u;

FJson ToJson(const FVNPlayerRecord& Record);
// False when the record can't be written (a coordinate that is not finite).
bool ToText(const FVNPlayerRecord& Record, std::string& Out, std::string& OutError);

// Out is written only on success.
bool FromJson(const FJson& Object, FVNPlayerRecord& Out, std::string& OutError);
bool FromText(std::string_view Text, FVNPlayerRecord& Out, std::string& OutError);
} // namespace Vorna::RecordJson
