/*
 * Looks gateways up for travel by asking the actor registry afresh on each call, so no list here
 * can go stale. Discovery ties the methods together: DiscoverNear records gateways on each
 * player's traveller component, ListDestinations filters by that record, and ChooseDestination
 * picks only from the filtered list. The settings can turn discovery off, and then every other
 * gateway is on offer and nothing is recorded.
 */
#include "VNGatewayDirectory.h"

#include "VNTravelParts.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "World/ActorRegistry.h"
#include "World/World.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <algorithm>

using namespace Vorna::TravelParts;

namespace
{
// Gateways answer the actor registry, so finding them never walks the world's actors.
std::vector<AVNGateway*> GatewaysOf(const UWorld* World)
{
    return World ? World->GetActorRegistry()->GetAll<AVNGateway>() : std::vector<AVNGateway*>();
}
} // namespace

std::vector<AVNGateway*> FVNGatewayDirectory::All() const
{
    return GatewaysOf(Owner.GetWorld());
}

AVNGateway* FVNGatewayDirectory::FindByPlace(const FVNPlaceRef& Place) const
{
    for (AVNGateway* Gateway : All())
    {
        // Places are worked out from id or name on each call, so a renamed gateway without an id
        // no longer matches its earlier place. The first match wins when two gateways share one.
        if (Gateway->GetPlace() == Place)
        {
            return Gateway;
        }
    }
    return nullptr;
}

AVNGateway* FVNGatewayDirectory::FindByName(const UWorld* World, std::string_view Text)
{
    // Cut to the limit before trimming, so leading blanks use up part of the allowed length.
    const std::string Wanted(VNString::TrimView(Text.substr(0, std::min(Text.size(), UVNTravelSubsystem::MaxGatewayNameLength))));
    if (Wanted.empty() || !World)
    {
        return nullptr;
    }
    // The blank in front makes the ending match whole words: "gate" finds "North Gate" but not
    // "Northgate".
    const std::string Suffix = " " + VNString::ToLower(Wanted);
    for (AVNGateway* Gateway : GatewaysOf(World))
    {
        const std::string Name = VNString::ToLower(Gateway->GatewayName);
        const bool bEndsWith = Name.size() >= Suffix.size() && Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
        // All three tests run on one gateway before the next is looked at, so an earlier match by
        // ending comes before a later match by full name.
        if (VNString::EqualsIgnoreCase(Gateway->GatewayName, Wanted) || bEndsWith ||
            VNString::EqualsIgnoreCase(Gateway->GetPlace().Gateway.ToString(), Wanted))
        {
            return Gateway;
        }
    }
    return nullptr;
}

AVNGateway* FVNGatewayDirectory::NearestTo(const FVector& Point) const
{
    const UWorld* World = Owner.GetWorld();
    return World ? World->GetActorRegistry()->FindNearest<AVNGateway>(Point) : nullptr;
}

FVector FVNGatewayDirectory::Centre() const
{
    FVector Sum(0.0, 0.0, 0.0);
    const std::vector<AVNGateway*> Gateways = All();
    for (const AVNGateway* Gateway : Gateways)
    {
        Sum += Gateway->GetActorLocation();
    }
    // Guards the division when there are no gateways. Height is averaged along with X and Y.
    return Gateways.empty() ? Sum : Sum / static_cast<double>(Gateways.size());
}

// Returns an empty list without a character, a gateway or a world, so callers needn't check for
// those first.
std::vector<AVNGateway*> FVNGatewayDirectory::ListDestinations(const ACharacter* Character, const AVNGateway* Gateway) const
{
    std::vector<AVNGateway*> Listed;
    const UWorld* World = Gateway ? Gateway->GetWorld() : nullptr;
    if (!Character || !World)
    {
        return Listed;
    }
    const bool bDiscovery = GetDefault<UVNGatewaySettings>()->bDiscovery;
    const UVNTravellerComponent* Traveller = TravellerOf(Character);
    for (AVNGateway* Other : GatewaysOf(World))
    {
        // With discovery on, a character without a traveller component has discovered nothing and
        // is offered nothing.
        if (Other != Gateway && (!bDiscovery || (Traveller && Traveller->HasDiscovered(Other))))
        {
            Listed.push_back(Other);
        }
    }
    // Stable, so equal distances keep the world's order.
    const FVector Here = Gateway->GetActorLocation();
    std::stable_sort(Listed.begin(), Listed.end(), [&Here](const AVNGateway* A, const AVNGateway* B) {
        return FVector::DistSquared2D(Here, A->GetActorLocation()) < FVector::DistSquared2D(Here, B->GetActorLocation());
    });
    return Listed;
}

// Gateway must not be null: ListDestinations copes with that, but the call to ResolveDestination
// doesn't. The gateway's own destination is passed over while the character hasn't discovered it,
// and null comes back when nothing is listed.
AVNGateway* FVNGatewayDirectory::ChooseDestination(const ACharacter* Character, AVNGateway* Gateway) const
{
    const std::vector<AVNGateway*> Listed = ListDestinations(Character, Gateway);
    AVNGateway* Own = Gateway->ResolveDestination();
    if (Own && std::find(Listed.begin(), Listed.end(), Own) != Listed.end())
    {
        return Own;
    }
    return Listed.empty() ? nullptr : Listed.front();
}

// Each of Players must be a valid character, with a traveller component wherever a gateway is in
// reach, as neither is checked here.
void FVNGatewayDirectory::DiscoverNear(const std::vector<ACharacter*>& Players) const
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    const UWorld* World = Owner.GetWorld();
    if (!Settings->bDiscovery || !World)
    {
        return;
    }
    // The setting is in metres and the registry search in world units: 30 becomes 3000.
    const double Reach = static_cast<double>(Settings->DiscoverRadius) * 100.0;
    for (ACharacter* Player : Players)
    {
        UVNTravellerComponent* Traveller = TravellerOf(Player);
        for (const AVNGateway* Gateway : World->GetActorRegistry()->FindNear<AVNGateway>(Player->GetActorLocation(), Reach))
        {
            // True only for a new discovery, which keeps a player who stays near a gateway from
            // being told again on each call.
            if (Traveller->Discover(Gateway))
            {
                Traveller->ShowMessage(VNPrintf("Discovered %s: any gateway can bring you here now.", Gateway->GatewayName.c_str()), 5.0f);
                VN_LOG(LogVornaTravel, Log, "%s discovered %s", PlayerNameOf(Player).c_str(), Gateway->GatewayName.c_str());
            }
        }
    }
}
