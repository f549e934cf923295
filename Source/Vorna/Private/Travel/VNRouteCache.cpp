/*
 * Looks up the walking route from one gateway's exit point to another's in a map and searches only
 * on a miss. RouteDistance goes through the same lookup, so asking for a distance can itself run a
 * search and fill the map.
 */
#include "VNRouteCache.h"

#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNGateway.h"

#include "Object/Object.h"

#include "Core/StringUtil.h"

const FVNWalkingRoute* FVNRouteCache::GetRoute(const AVNGateway* From, const AVNGateway* To)
{
    if (!From || !To || !GetDefault<UVNPathwaySettings>()->bWalkingRoute)
    {
        return nullptr;
    }
    // Keyed by place: object names repeat across levels, places do not.
    const FVNPlaceRef A = From->GetPlace();
    const FVNPlaceRef B = To->GetPlace();
    // The order of the ends is part of the key, so the way there and the way back are separate
    // entries. Lower case makes names that differ only in case share one.
    const std::string Key = VNString::ToLower(A.Zone.ToString() + "/" + A.Gateway.ToString() + ">" + B.Zone.ToString() + "/" + B.Gateway.ToString());
    if (auto Found = Routes.find(Key); Found != Routes.end())
    {
        return &Found->second;
    }
    FVNWalkingRoute Route = FVNWalkingRoute::Find(Owner.GetWorld(), From->ExitPoint(), To->ExitPoint());
    if (Route.Points.size() < 2 || Route.Length <= 0.0f)
    {
        return nullptr;
    }
    VN_LOG(LogVornaTravel, Log, "The walking route from %s to %s: %.0f m (%.0f m in a straight line, %d turns)",
           From->GatewayName.c_str(), To->GatewayName.c_str(), Route.Length * 0.01,
           FVector::Dist2D(From->GetActorLocation(), To->GetActorLocation()) * 0.01, static_cast<int>(Route.Points.size()) - 2);
    // A std::map doesn't move its entries, so route pointers handed out earlier stay good as more
    // are added.
    return &Routes.emplace(Key, std::move(Route)).first->second;
}

float FVNRouteCache::RouteDistance(const AVNGateway* From, const AVNGateway* To)
{
    if (!From || !To)
    {
        return 0.0f;
    }
    if (const FVNWalkingRoute* Route = GetRoute(From, To))
    {
        return Route->Length * 0.01f;
    }
    return static_cast<float>(FVector::Dist2D(From->GetActorLocation(), To->GetActorLocation()) * 0.01);
}
