// UVNTravelSubsystem: runs gateways and trips on the server of the world map.
// Characters and controllers take it from their world and skip the step that
// needs it when it is absent. A member is any player character: a character
// with the traveller, health and combat components, reached through them.
//
// Until trips are built this stands in with the members of one running trip and
// the downing rule; trips are started through AddTripMembers alone, and the
// revive, the trip's end and everything else come with the trip work.
#pragma once
#include "World/Subsystems.h"

#include "Object/WeakObjectPtr.h"

#include <vector>

class ACharacter;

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

private:
    bool HasReviverFor(const ACharacter* Downed) const;

    std::vector<TWeakObjectPtr<ACharacter>> Members;
};
