// Starting trips: the refusals in their order, then a gather countdown or the
// trip at once.
#include "VNTripStarts.h"

#include "VNGatewayDirectory.h"
#include "VNGatherCountdowns.h"
#include "VNTravelParts.h"
#include "VNTravelPlayers.h"
#include "VNTripList.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Travel/VNTravelSeals.h"

#include "Core/Format.h"

#include <algorithm>
#include <cmath>

using namespace Vorna::TravelParts;

namespace
{
// Rounds up so that a message never says 0 s while time remains: 0.2 shows as 1.
int32 SecondsUp(float Seconds) { return static_cast<int32>(std::ceil(Seconds)); }
} // namespace

// The later of two seals wins: the one on the traveller component and the one kept under the
// player's id. The character must have a traveller component, which Refusal checks before calling.
double FVNTripStarts::SealedUntil(const ACharacter& Character) const
{
    const UVNTravellerComponent* Traveller = TravellerOf(&Character);
    return std::max(Traveller->Shown->SealedUntil, Parts.Seals.KeptUntil(Parts.Players.PlayerIdOf(&Character)));
}

// The checks in their order; an empty answer lets the start go on.
std::string FVNTripStarts::Refusal(ACharacter* Character, AVNGateway* Gateway, AVNGateway*& InOutDestination)
{
    const UWorld* World = Owner.GetWorld();
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    if (!World || !World->IsServer())
    {
        return "Only the server starts trips.";
    }
    if (!Settings->bGateways)
    {
        return "Gateways are switched off (Project Settings > Vorna > Gateways).";
    }
    const UVNTravellerComponent* Traveller = TravellerOf(Character);
    // Must come before the checks below, which use all three pointers freely.
    if (!Character || !Gateway || !Traveller)
    {
        return "Nothing to travel with.";
    }
    if (Parts.Trips.TripOf(Character))
    {
        return "Already in the pathway.";
    }
    // Subtracted as doubles and only then narrowed, so a long-running world clock does not cost
    // the difference its precision. Zero or less means no seal.
    const float Sealed = static_cast<float>(SealedUntil(*Character) - Traveller->WorldSeconds());
    if (Sealed > 0.0f)
    {
        return VNPrintf("The gateways are sealed for %d s.", SecondsUp(Sealed));
    }
    if (Settings->bNoTravelInCombat && Traveller->CombatSecondsLeft() > 0.0f)
    {
        return VNPrintf("In combat: the gateways won't open for %d s.", SecondsUp(Traveller->CombatSecondsLeft()));
    }
    const FVNPlaceRef& Remote = Gateway->RemoteDestination;
    // Only a destination in another zone is refused here; one in this gateway's own zone goes on
    // to the usual checks.
    if (!Remote.Gateway.IsNone() && Remote.Zone != UVNOnlineSettings::GetZone(Gateway))
    {
        return VNPrintf("This gateway leads to %s/%s, in another part of the world: not open yet.",
                        Remote.Zone.ToString().c_str(), Remote.Gateway.ToString().c_str());
    }
    // A destination named by the caller must be among those listed for this character. Without
    // one, a choice is made and written back through the reference, which is how TryStart learns
    // where to go.
    if (InOutDestination)
    {
        const std::vector<AVNGateway*> Listed = Parts.Gateways.ListDestinations(Character, Gateway);
        if (std::find(Listed.begin(), Listed.end(), InOutDestination) == Listed.end())
        {
            return VNPrintf("You haven't discovered %s yet: walk there first.", InOutDestination->GatewayName.c_str());
        }
    }
    else if (!(InOutDestination = Parts.Gateways.ChooseDestination(Character, Gateway)))
    {
        return Settings->bDiscovery ? "This gateway can't take you anywhere yet: walk to another gateway to discover it."
                                    : "This gateway leads nowhere.";
    }
    const std::vector<ACharacter*> Party = Parts.Players.PartyOf(Character);
    // Skips the first entry, taken to be the character, whose own trip was ruled out above. The
    // party list must therefore never be empty.
    if (std::any_of(Party.begin() + 1, Party.end(), [this](const ACharacter* Mate) { return Parts.Trips.TripOf(Mate) != nullptr; }))
    {
        return "Your party is in the pathway: wait for them to come out.";
    }
    // While the gathers are themselves starting a trip, the party's own gather must not refuse it.
    return Parts.Gathers.IsStarting() ? std::string() : GatherRefusal(Character);
}

// A party's gather stands in the way of a second start. The one refusal that changes something:
// the gather's own leader calls it off, and that is answered as a refusal.
std::string FVNTripStarts::GatherRefusal(ACharacter* Character)
{
    FVNGather* Gather = Parts.Gathers.OfParty(Character);
    if (!Gather)
    {
        return std::string();
    }
    if (Gather->Leader.Get() == Character)
    {
        Parts.Gathers.CallOff(*Gather, VNPrintf("%s called off the trip.", PlayerNameOf(Character).c_str()));
        return "Trip called off.";
    }
    return VNPrintf("Your party is gathering at %s: step into the ring.", NameOf(Gather->Gateway.Get()).c_str());
}

// Refusal runs first and may fill in Destination, so the steps after it must use the updated
// value. OutText may be null.
bool FVNTripStarts::TryStart(ACharacter* Character, AVNGateway* Gateway, std::string* OutText, AVNGateway* Destination)
{
    const std::string Why = Refusal(Character, Gateway, Destination);
    if (!Why.empty())
    {
        if (OutText)
        {
            *OutText = Why;
        }
        return false;
    }
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    const bool bParty = Parts.Players.PartyOf(Character).size() > 1;
    // A lone traveller skips the countdown unless bGatherCountdownAlone is set. The IsStarting
    // test keeps a finished gather from opening another one instead of the trip.
    if (Settings->bGatherCountdown && Settings->GatherSeconds > 0.0f && (bParty || Settings->bGatherCountdownAlone) &&
        !Parts.Gathers.IsStarting())
    {
        Parts.Gathers.Start(Character, Gateway, Destination);
        // True here means that a gather began; no trip is running yet.
        return true;
    }
    // Can still fail after every refusal has passed, so its answer and text are handed on to the
    // caller.
    return StartNow(Character, Gateway, Destination, OutText);
}
