// FNetReferenceIndex: on a client, which replicated values name which actors,
// kept both ways as the values arrive. A value lives in a slot: a property of
// an object, or an actor's owner (slot -1). When an actor leaves, the driver
// asks for the slots that named it and touches those alone, however many
// other actors the client has. Owned by the net driver's state; game thread only.
#pragma once
#include "Core/CoreTypes.h"

#include <compare>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class UObject;

// One object's property (by index in its class's replication table), or its owner (slot -1).
struct FPendingKey
{
    int32 ObjectIndex = -1;
    uint32 Serial = 0;
    int32 Slot = 0;
    auto operator<=>(const FPendingKey&) const = default;
};

class FNetReferenceIndex
{
public:
    // The value in Slot now names these actors, and none it named before.
    void Note(const FPendingKey& Slot, const std::vector<const UObject*>& Actors);
    // The slots whose value named Actor when they were noted; they are no longer noted for it.
    std::vector<FPendingKey> TakeReferrers(const UObject& Actor);
    // Forgets every slot of Object (it left the client).
    void ForgetHolder(const UObject& Object);
    void Clear();

private:
    static uint64 KeyOf(const UObject& Object);
    void Unlink(const FPendingKey& Slot, uint64 Actor);

    std::unordered_map<uint64, std::set<FPendingKey>> ReferrersOf;
    std::map<FPendingKey, std::vector<uint64>> Named;
};
