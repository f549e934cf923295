// FVNTripStarts: a character's use of a gateway toward a destination turned
// into a refusal, a gather countdown or a running trip — the refusals in their
// order, who of the party goes along, the lane and the corridor's build, and
// the party's places in it. Owned by the travel subsystem; the new trip goes
// into the trip list.
#pragma once
#include "Vorna/Travel/VNTrip.h"

#include "Core/Vector.h"

#include <string>
#include <utility>
#include <vector>

class ACharacter;
class AVNGateway;
class FRandomStream;
class FVNGatewayDirectory;
class FVNGatherCountdowns;
class FVNRouteCache;
class FVNTravelPlayers;
class FVNTravelSeals;
class FVNTripList;
class FVNTripRunner;
class UObject;

class FVNTripStarts
{
public:
    struct FParts
    {
        FRandomStream& Random;
        FVNTripList& Trips;
        const FVNTravelPlayers& Players;
        const FVNGatewayDirectory& Gateways;
        FVNRouteCache& Routes;
        const FVNTravelSeals& Seals;
        FVNGatherCountdowns& Gathers;
        const FVNTripRunner& Runner;
    };
    FVNTripStarts(const UObject& InOwner, const FParts& InParts) : Owner(InOwner), Parts(InParts) {}

    // True when a gather or a trip started; else OutText says why. One exception: the gather's
    // leader using a gateway again calls the gather off (false).
    bool TryStart(ACharacter* Character, AVNGateway* Gateway, std::string* OutText, AVNGateway* Destination);
    // Puts the characters into one new trip from the gateway nearest the first, without the
    // refusals and leaving them where they stand.
    void AddMembers(const std::vector<ACharacter*>& Characters);
    FVector LaneOrigin(int32 Lane) const;

private:
    using FLeftBehind = std::vector<std::pair<ACharacter*, std::string>>;
    std::string Refusal(ACharacter* Character, AVNGateway* Gateway, AVNGateway*& InOutDestination);
    std::string GatherRefusal(ACharacter* Character);
    bool StartNow(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination, std::string* OutText);
    std::vector<ACharacter*> ChooseGoers(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination,
                                         FLeftBehind& OutLeftBehind) const;
    std::string WhyLeftBehind(const ACharacter& Mate, const AVNGateway& Gateway, const AVNGateway& Destination) const;
    double SealedUntil(const ACharacter& Character) const;
    // The trip of these members: lane, corridor, record, entry; null when the pathway didn't open.
    FVNTrip* Open(const std::vector<ACharacter*>& Goers, AVNGateway* Gateway, AVNGateway* Destination, bool bPlace);
    int32 CorridorSeed(const AVNGateway* Gateway, const AVNGateway* Destination);
    void Enter(FVNTrip& Trip, const std::vector<ACharacter*>& Goers, float Length, float Distance, bool bPlace);

    const UObject& Owner;
    FParts Parts;
};
