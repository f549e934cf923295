// FVNRouteCache: the walking routes between pairs of gateways, searched once a
// pair (in that direction) and kept for the world's life; a search that finds
// no usable route is not kept, so it runs again next time. Owned by the travel
// subsystem.
#pragma once
#include "Vorna/Travel/VNWalkingRoute.h"

#include <map>
#include <string>

class AVNGateway;
class UObject;

class FVNRouteCache
{
public:
    explicit FVNRouteCache(const UObject& InOwner) : Owner(InOwner) {}

    // None when either gateway is missing or walking routes are off.
    const FVNWalkingRoute* GetRoute(const AVNGateway* From, const AVNGateway* To);
    // Metres: the walking route's length, else the flat distance; 0 without both gateways.
    float RouteDistance(const AVNGateway* From, const AVNGateway* To);

private:
    const UObject& Owner;
    std::map<std::string, FVNWalkingRoute> Routes;
};
