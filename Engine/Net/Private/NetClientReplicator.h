// FNetClientReplicator: the client's side of replication. It makes, moves and
// removes the client's copies of the server's actors as their openings,
// updates and closings arrive, keeps which net id is which copy, the values
// still waiting for actors that have not arrived, and the calls held for
// them. Owned by its net driver; game thread only.
#pragma once
#include "Net/NetTypes.h"

#include "NetHeldCalls.h"
#include "NetPendingReferences.h"

#include "Object/WeakObjectPtr.h"

#include <unordered_map>
#include <vector>

class AActor;
class FNetReader;
class UActorComponent;
class UClass;
class UNetDriver;
class UObject;
namespace VNNetDriver
{
struct FQueuedNotify;
}

struct FClientSubobject
{
    TWeakObjectPtr<UObject> Object;
    const UClass* Class = nullptr;
};

struct FClientComponent
{
    TWeakObjectPtr<UActorComponent> Component;
    const UClass* Class = nullptr;
    // Its replicated sub-objects by their place in its list, as the server announced them.
    std::vector<FClientSubobject> Subobjects;
};

// A replicated actor as the client has it.
struct FClientActor
{
    FNetId Id = 0;
    TWeakObjectPtr<AActor> Actor;
    const UClass* Class = nullptr;
    bool bStartup = false;
    int64 Location[3] = {0, 0, 0};
    uint16 Rotation[3] = {0, 0, 0};
    std::vector<FClientComponent> Components;
};

class FNetClientReplicator
{
public:
    explicit FNetClientReplicator(UNetDriver& InDriver) : Driver(InDriver) {}

    // The server's messages about actors; false when the message is faulty (nothing applied).
    bool ReceiveActorOpen(FNetReader& Reader);
    bool ReceiveActorUpdate(FNetReader& Reader);
    bool ReceiveActorClose(FNetReader& Reader);
    bool ReceiveDestroyStartup(FNetReader& Reader);

    AActor* FindActor(FNetId Id) const;
    // 0 when Actor is not a copy of a server's actor.
    FNetId FindNetId(const AActor& Actor) const;
    bool HasArrived(FNetId Id) const { return FindActor(Id) != nullptr; }

    FNetPendingReferences& PendingReferences() { return Pending; }
    FNetHeldCalls& HeldCalls() { return Held; }

private:
    bool ReadBody(FNetReader& Reader, const UClass* ActorClass, FClientActor& Record, bool bApply,
                  std::vector<VNNetDriver::FQueuedNotify>& Notifies);
    void Remember(const FClientActor& Record);
    void LetGoOf(AActor& Actor, FNetId Id, bool bForGood);
    void LetGoOfProperty(UObject& Holder, int32 Slot, const AActor& Actor, FNetId Id, bool bForGood);
    void LetGoOfOwner(AActor& Holder, const AActor& Actor, FNetId Id, bool bForGood);
    void ForgetValuesOf(const FClientActor& Record, const AActor& Actor);

    UNetDriver& Driver;
    std::unordered_map<FNetId, FClientActor> Actors;
    std::unordered_map<int32, FNetId> IdByObject;
    FNetPendingReferences Pending;
    FNetHeldCalls Held;
};
