// Texts that outside services send for the player (an "error" member) are
// shown on screen and written to logs: keep them to one clean line of
// bounded length, whatever arrived. Also how an answer's status, and what was
// wrong with it, read in a log.
#pragma once
#include "Http/HttpRequest.h"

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

// Why an answer that isn't the one hoped for came, for a log line: the transport's reason when
// there was no answer, else the answer's "error" text when it is a JSON object with one; else empty.
std::string WhyFailed(const FHttpResponse& Response);
} // namespace Vorna::ServiceText
