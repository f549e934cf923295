// The status file that hosting tools read: one line of JSON, no line end,
// {"players": 2, "max": 16, "updated": 1700000000} with the Unix seconds of
// the write. It is written to "<path>.part" and then moved over the path, so
// a reader sees the old line or the new one. It is rewritten every 15 s unless
// the run asks for another period (tests that watch it use a short one).
#pragma once
#include "Core/CoreTypes.h"

#include <string>
#include <string_view>

std::string MakeServerStatusText(int32 Players, int32 MaxPlayers, int64 UpdatedUnixSeconds);
// False with the reason when the .part file can't be written or moved (it is left then).
bool WriteServerStatusFile(const std::string& Path, const std::string& Text, std::string& OutError);

namespace Vorna::ServerStatus
{
constexpr float DefaultPeriodSeconds = 15.0f;
constexpr float MinPeriodSeconds = 0.1f;
constexpr float MaxPeriodSeconds = 3600.0f;
} // namespace Vorna::ServerStatus

// The rewrite period from -StatusFileSeconds= in CommandLine, else the default. A value outside
// the bounds (or not a number) keeps the default and says why in OutWarning.
float ReadServerStatusPeriod(std::string_view CommandLine, std::string& OutWarning);
