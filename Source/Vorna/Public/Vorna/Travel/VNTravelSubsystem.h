// UVNTravelSubsystem: runs gateways and trips on the server of the world map.
// Characters and controllers take it from their world and skip the step that
// needs it when it is absent. A member is any player character: a character
// with the traveller, health and combat components, reached through them.
//
// Until trips are built this stands in with the members of one running trip and
// the downing rule; a request at a gateway with somewhere to go (its own
// destination or the one named) makes the requester a member at once, with no
// gather, corridor or drop; the revive, the trip's end and everything else come
// with the trip work.
#pragma once
#include "World/Subsystems.h"

#include "Object/WeakObjectPtr.h"

#include <string>
#include <string_view>
#include <vector>

class ACharacter;
class AVNGateway;

class UVNTravelSubsystem : public UWorldSubsystem
{
    VN_CLASS(UVNTravelSubsystem, UWorldSubsystem)
public:
    static UVNTravelSubsystem* Get(const UWorld* World);

    // The character is a member of a running trip.
    bool IsTravelling(const ACharacter* Character) const;
    // A member's health ran out: downed until now + DownedSeconds while downing is on, it is not
    // downed already and a member who could revive it is left; else its trip ends as a death.
    void OnMemberDowned(ACharacter* Character);

    // Stand-in entry into a trip, until gateways start them.
    void AddTripMembers(const std::vector<ACharacter*>& Characters);

    // The character asks to use Gateway toward Destination (none: the gateway's own). False with a
    // sentence for the player when refused.
    bool TryStartTrip(ACharacter* Character, AVNGateway* Gateway, std::string& OutMessage,
                      AVNGateway* Destination = nullptr);
    // The other gateways of Gateway's world the character may travel to, nearest first.
    std::vector<AVNGateway*> ListDestinations(const ACharacter* Character, const AVNGateway* Gateway) const;
    // Ends the character's trip as a drop-out (an abort with bAbort); nothing outside a trip.
    void DropOut(ACharacter* Character, bool bAbort);
    // Notes whether the character holds the abort key.
    void SetAbortHeld(ACharacter* Character, bool bHeld);
    // Places the character at Gateway's exit point facing away from it, as an arrival would.
    bool MoveToGateway(ACharacter* Character, AVNGateway* Gateway, std::string& OutMessage);
    // The first gateway whose name is Name, ends with a blank and Name, or whose id is Name (the
    // name trimmed, letter case ignored); none for an empty name.
    static AVNGateway* FindGatewayByName(const UWorld* World, std::string_view Name);

private:
    bool HasReviverFor(const ACharacter* Downed) const;

    std::vector<TWeakObjectPtr<ACharacter>> Members;
};
