// One line that says where a running trip stands, for the server's log: each
// member's place along the corridor and state, the creatures alive near them,
// the standing barrier and the exit's line. Reads only; private to Travel.
#pragma once
#include "Vorna/Travel/VNTrip.h"

#include <string>

namespace Vorna::TravelParts
{
std::string DescribeTrip(const FVNTrip& Trip);

// Whether a report is due in this frame: in the trip's first, then once on crossing each multiple of Period seconds.
bool IsReportDue(float TripSeconds, float DeltaSeconds, float Period);
} // namespace Vorna::TravelParts
