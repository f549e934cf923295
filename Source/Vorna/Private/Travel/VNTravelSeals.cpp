/*
 * Decides how long the gateways stay sealed for a traveller after a trip, and remembers seals by
 * player id so that they outlast the character that earned them. The way a trip ended picks the
 * seal; a kept seal is later put back on a traveller's component.
 */
#include "Vorna/Travel/VNTravelSeals.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include <iterator>

EVNWayOut VNWayOutOf(EVNTripEnd End)
{
    switch (End)
    {
    case EVNTripEnd::Arrived: return EVNWayOut::Arrived;
    case EVNTripEnd::Aborted: return EVNWayOut::Aborted;
    case EVNTripEnd::WallDrop: return EVNWayOut::DroppedOut;
    default: return EVNWayOut::Died;
    }
}

// The two penalties have their own switches. With bDeathPenalty off, a death falls through to the
// plain UseCooldown without a penalty, the same as an arrival.
FVNSeal VNSealFor(EVNWayOut WayOut, const UVNGatewaySettings& Settings)
{
    const bool bThrownBack = WayOut == EVNWayOut::Aborted || WayOut == EVNWayOut::DroppedOut || WayOut == EVNWayOut::GaveUp;
    if (WayOut == EVNWayOut::Died && Settings.bDeathPenalty)
    {
        return FVNSeal{Settings.DeathCooldown, true};
    }
    if (bThrownBack && Settings.bAbortPenalty)
    {
        return FVNSeal{Settings.AbortCooldown, true};
    }
    return FVNSeal{Settings.UseCooldown, false};
}

void FVNTravelSeals::Keep(const std::string& PlayerId, double Until, bool bPenalty)
{
    if (!PlayerId.empty())
    {
        Kept[PlayerId] = FKept{Until, bPenalty};
    }
}

double FVNTravelSeals::KeptUntil(const std::string& PlayerId) const
{
    const auto Found = Kept.find(PlayerId);
    return Found == Kept.end() ? 0.0 : Found->second.Until;
}

// The later end wins: shown until 100 and kept until 160 gives 160, while kept until 90 changes
// nothing.
void FVNTravelSeals::RestoreOn(UVNTravellerComponent& Traveller, const std::string& PlayerId) const
{
    const auto Found = Kept.find(PlayerId);
    if (Found != Kept.end() && Found->second.Until > Traveller.Shown->SealedUntil)
    {
        FVNTravelView& View = Traveller.Shown.Edit();
        View.SealedUntil = Found->second.Until;
        View.bPenalty = Found->second.bPenalty;
    }
}

void FVNTravelSeals::ForgetEnded(double Now)
{
    // An entry that ends exactly at Now stays until a later call.
    std::erase_if(Kept, [Now](const auto& Entry) { return Entry.second.Until < Now; });
}
