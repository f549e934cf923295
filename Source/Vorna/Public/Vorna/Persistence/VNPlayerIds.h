// The one rule for player ids that come from outside (account character ids,
// redeemed seats) before they name a file: a single plain file name, never a
// path. Checked by the file store before it touches the disk, so every store
// that writes local copies through it is covered.
#pragma once
#include <string>
#include <string_view>

namespace Vorna::PlayerIds
{
// Room for "<id>.json.part" within a file name's 255 bytes, with a wide margin.
inline constexpr size_t MaxBytes = 128;

// Not empty, not "." or "..", at most MaxBytes of valid UTF-8, and without '/', '\', ':',
// control characters (NUL included) or DEL.
bool IsUsableAsFileName(std::string_view Id);

// The id as logs may show it: control characters as '?', cut to 64 bytes.
std::string ForLog(std::string_view Id);
} // namespace Vorna::PlayerIds
