// Where a trip's corridor seed comes from (generation setting SeedSource).
#pragma once
#include "Core/CoreTypes.h"
#include "Object/Reflection.h"

// Route: the route seed of the trip's two gateways in the current rotation period.
// PerTrip: a fresh random seed for every trip.
VN_ENUM(EVNSeedSource, uint8, Route, PerTrip)
