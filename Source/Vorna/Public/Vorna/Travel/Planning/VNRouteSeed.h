// Route seeds: with the seed source Route, every trip between the same two gateways
// gets the same corridor for one rotation period (RotationDays from 1970-01-01 UTC).
// Pure functions, used by the travel subsystem when it builds a trip's request.
#pragma once
#include "Core/Clock.h"
#include "Core/CoreTypes.h"

#include <string_view>

namespace Vorna::Corridor
{
// 32-bit FNV-1a over the UTF-16 code units of "From>To#Period", low 31 bits, never 0.
int32 RouteSeed(std::string_view From, std::string_view To, int64 Period);

// Index of the rotation period holding Time; 0 when RotationDays is not above 0.
int64 RotationPeriod(const FDateTime& Time, float RotationDays);
} // namespace Vorna::Corridor
