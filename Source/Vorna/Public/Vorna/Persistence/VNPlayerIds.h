// The rules for player ids: which ids may name a record file (ids that come
// from outside, such as account character ids, are checked before they touch
// the disk), and the id a server keeps a player under by name. Ids are
// compared exactly, as the record files on disk are named: this is the one
// place that says how two ids compare, so pending saves and files agree.
#pragma once
#include <string>
#include <string_view>

namespace Vorna::PlayerIds
{
// Room for "<id>.json.part" within a file name's 255 bytes, with a wide margin.
inline constexpr size_t MaxBytes = 128;
// Ids made from names are at most this long.
inline constexpr size_t MaxNameIdLength = 56;

// Not empty, not "." or "..", at most MaxBytes of valid UTF-8, and without '/', '\', ':',
// control characters (NUL included) or DEL.
bool IsUsableAsFileName(std::string_view Id);

// The id as logs may show it: control characters as '?', cut to 64 bytes.
std::string ForLog(std::string_view Id);

// Two ids name the same record exactly when they are equal, letter case included.
inline bool SameId(std::string_view A, std::string_view B) { return A == B; }

// The id of a player kept by name, different for different names: ASCII letters, digits and
// '-' stay as they are (so such names keep the files they always had); every other character,
// '_' included, becomes '_', its code point in lower-case hex, '_' ("Zoë" is "Zo_eb_"). An id
// that would pass 56 characters keeps its first part and ends in "_h" and a 64-bit hash of the
// whole name. An empty name gives "Player".
std::string ForName(std::string_view Name);

// The id of a player who brought no name of its own: "_guest-<n>", which no name encodes to.
std::string ForGuest(int32_t EnginePlayerId);
} // namespace Vorna::PlayerIds
