// Texts that outside services send for the player (an "error" member) are
// shown on screen and written to logs: keep them to one clean line of
// bounded length, whatever arrived. Also how an answer's status reads in a log.
#pragma once
#include "Core/CoreTypes.h"

#include <string>
#include <string_view>

namespace Vorna::ServiceText
{
inline constexpr size_t MaxUnits = 300;

// Valid UTF-8, control characters as blanks, trimmed, at most MaxUnits UTF-16 units.
std::string ForPlayer(std::string_view Text);

// "HTTP 503", or "no answer" for status 0.
std::string StatusForLog(int32 Status);
} // namespace Vorna::ServiceText
