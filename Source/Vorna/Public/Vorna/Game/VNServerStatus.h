// The status file that hosting tools read: one line of JSON, no line end,
// {"players": 2, "max": 16, "updated": 1700000000} with the Unix seconds of
// the write. It is written to "<path>.part" and then moved over the path, so
// a reader sees the old line or the new one.
#pragma once
#include "Core/CoreTypes.h"

#include <string>

std::string MakeServerStatusText(int32 Players, int32 MaxPlayers, int64 UpdatedUnixSeconds);
// False with the reason when the .part file can't be written or moved (it is left then).
bool WriteServerStatusFile(const std::string& Path, const std::string& Text, std::string& OutError);
