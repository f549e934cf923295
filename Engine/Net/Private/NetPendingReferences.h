// FNetPendingReferences: on a client, the replicated values (properties, or
// an actor's owner) that named actors which had not arrived, kept as bytes
// until they do, and the index of which values name which actors, so that
// an actor's arrival or leaving touches only the values that name it.
// Owned by the client replicator; game thread only.
#pragma once
#include "Net/NetTypes.h"

#include "NetReferenceIndex.h"

#include "Object/WeakObjectPtr.h"

#include <map>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

class AActor;
class UObject;

// A value whose bytes named actors that had not arrived.
struct FPendingReference
{
    TWeakObjectPtr<UObject> Object;
    int32 Slot = 0;
    // The value bytes as they came, in order (a struct's field deltas add up).
    std::vector<std::vector<uint8>> Chunks;
    std::set<FNetId> Waiting;
};

class FNetPendingReferences
{
public:
    // Keeps (or drops) what the value in Object's Slot (a property index, or -1 for an actor's
    // owner) still waits for, after one arrival of its bytes. bAccumulates: a struct's field
    // deltas add up.
    void Note(UObject& Object, int32 Slot, bool bAccumulates, std::span<const uint8> Bytes,
              const std::vector<FNetId>& Unresolved);
    // Every value that waited for Id, no longer held, in a fixed order.
    std::vector<FPendingReference> TakeWaitingFor(FNetId Id);
    // What Actor (or anything gone) waited for is no longer awaited.
    void ForgetWaitsOf(const AActor& Actor);
    // Nothing waits for an actor that went for good.
    void StopAwaiting(FNetId Id);

    // Notes which actors the value in Holder's slot names now, after the driver wrote it.
    void IndexReferences(UObject& Holder, int32 Slot);
    // The values that named Actor; they are no longer noted for it.
    std::vector<FPendingKey> TakeReferrers(const UObject& Actor) { return References.TakeReferrers(Actor); }
    // Holder left the client: its values are no longer indexed.
    void ForgetHolder(const UObject& Holder) { References.ForgetHolder(Holder); }
    void Clear();

private:
    void StopWaiting(const FPendingKey& Key, const FPendingReference& Pending);

    std::map<FPendingKey, FPendingReference> Pending;
    std::unordered_map<FNetId, std::set<FPendingKey>> WaitingOn;
    FNetReferenceIndex References;
};
