// The player record as the services see it: the game's JSON, kept as sent,
// from which they read only what the account's character list shows (level,
// zone, when it was saved). A record that is not a JSON object is refused
// before it can replace a good one.
#pragma once
#include "ServiceJson.h"
#include "ServiceStore.h"

#include <optional>
#include <string>

namespace VNRecordJson
{
// The row to keep for that body, or nullopt when the body is no JSON object.
std::optional<FRecordRow> Read(const std::string& Body);
// The record of a character that has never been saved: level 1, nothing discovered, nowhere.
FServiceJson NewRecord(const std::string& PlayerId);
} // namespace VNRecordJson
