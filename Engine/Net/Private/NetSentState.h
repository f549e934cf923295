// What the server keeps of each replicated actor and what each connection has
// been sent of it: property bytes per slot (shadows), the snapshot of an
// actor taken once a frame for every connection, the never-changed sent
// states connections share, the updates written once per starting state, and
// a connection's channel per actor. The server replicator owns the actors'
// entries; each connection's channel table owns its channels.
#pragma once
#include "Net/NetTypes.h"

#include "NetChannelTable.h"
#include "NetImmutableShared.h"
#include "NetSnapshotWatch.h"

#include "World/EngineTypes.h"

#include "Object/WeakObjectPtr.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

class AActor;
class FNetClassInfo;
class UActorComponent;
class UObject;


// An object's property values as bytes, per property and per slot (a struct property has a slot per
// field, anything else one), all in one buffer so a snapshot taken every frame costs no allocation
// per slot. As what one connection was sent: empty bytes, or no slots at all, mean nothing sent.
struct FObjectShadow
{
    // Every slot's bytes back to back.
    std::vector<uint8> Bytes;
    // Where each slot ends in Bytes.
    std::vector<uint32> SlotEnds;
    // Each property's first slot, then one past the last slot.
    std::vector<uint32> FirstSlots;

    bool HasSlots() const { return !FirstSlots.empty(); }
    // Nothing sent, the room kept for the next shadow made in this one's place.
    void Recycle()
    {
        Bytes.clear();
        SlotEnds.clear();
        FirstSlots.clear();
    }
    size_t NumProperties() const { return FirstSlots.empty() ? 0 : FirstSlots.size() - 1; }
    std::span<const uint8> SlotBytes(size_t Slot) const
    {
        const size_t Begin = Slot == 0 ? 0 : SlotEnds[Slot - 1];
        return std::span<const uint8>(Bytes).subspan(Begin, SlotEnds[Slot] - Begin);
    }
    bool operator==(const FObjectShadow&) const = default;
};

// An object's bytes as a connection was sent them, shared by the sent states that have the same
// (null: nothing sent).
using FShadowRef = TImmutableShared<FObjectShadow>;
// Equal bytes, whether shared or not.
bool SameShadow(const FShadowRef& A, const FShadowRef& B);

// A component's replicated sub-object as one connection was last sent it, by its place in the
// component's list.
struct FSubobjectShadow
{
    TWeakObjectPtr<UObject> Object;
    FShadowRef Shadow;
    bool operator==(const FSubobjectShadow& Other) const
    {
        return Object == Other.Object && SameShadow(Shadow, Other.Shadow);
    }
};

struct FComponentShadow
{
    TWeakObjectPtr<UActorComponent> Component;
    FShadowRef Shadow;
    std::vector<FSubobjectShadow> Subobjects;
    bool operator==(const FComponentShadow& Other) const
    {
        return Component == Other.Component && SameShadow(Shadow, Other.Shadow) && Subobjects == Other.Subobjects;
    }
};
using FComponentShadows = TImmutableShared<std::vector<FComponentShadow>>;

// The bytes of one replicated sub-object, by its component and its place in that component's list.
struct FSubobjectSnapshot
{
    UActorComponent* Component = nullptr;
    size_t Index = 0;
    UObject* Object = nullptr;
    FObjectShadow Values;
    bool operator==(const FSubobjectSnapshot&) const = default;
};

// Everything of one actor that travels, as bytes, brought up to date at most once a frame (reading
// again what was marked changed since) and shared by every connection. Role and top owner are kept
// too: they change what each connection gets.
struct FActorSnapshot
{
    std::string OwnerBytes;
    // The owner OwnerBytes names, and the server's reference count (FNetServerReplicator::
    // ReferenceEpoch) when the references were last read: while both hold, the bytes still do.
    const AActor* Owner = nullptr;
    uint64 ReferenceEpoch = 0;
    // What its reference bytes name (FNetReferenceMap): a move of anything else leaves them be.
    uint64 NamedIds = 0;
    bool bNamedOtherwise = false;
    const AActor* TopOwner = nullptr;
    ENetRole RemoteRole = ENetRole::None;
    int64 Location[3] = {0, 0, 0};
    uint16 Rotation[3] = {0, 0, 0};
    FObjectShadow Properties;
    std::vector<std::pair<UActorComponent*, FObjectShadow>> Components;
    std::vector<FSubobjectSnapshot> Subobjects;
    bool bReplicateMovement = false;
    FSnapshotWatch Watch;
};

// What a connection has been sent of one actor beside its movement: owner, role and values.
// Its parts are shared with the states an update left unchanged.
struct FSentRest
{
    std::string OwnerBytes;
    uint8 Role = 0;
    FShadowRef Properties;
    // Null: no component heard of yet.
    FComponentShadows Components;
    bool operator==(const FSentRest& Other) const;
    // Lets go of the shared parts; the owner's room is kept.
    void Recycle()
    {
        OwnerBytes.clear();
        Role = 0;
        Properties = FShadowRef();
        Components = FComponentShadows();
    }
};

// Counts bumped when an actor's snapshot changes beside its movement: in the actor's own part
// (owner, role, properties) or in its components' (and their sub-objects').
struct FRestVersions
{
    uint64 Actor = 0;
    // The actor's properties that go with its movement (their changes do not count in Actor).
    uint64 Moving = 0;
    uint64 Components = 0;
};

// What a connection has been sent of one actor. Never changed once made: connections brought to
// the same state by the same changes share one copy, so an update is worked out once for them all.
// Most updates only move the actor: such a state shares its rest with the state it came from.
struct FSentState
{
    int64 Location[3] = {0, 0, 0};
    uint16 Rotation[3] = {0, 0, 0};
    // The bytes of the actor's properties that go with its movement, when kept here instead of in
    // Rest (whose shadow may then hold older ones for them): an update that only moved the actor
    // then leaves Rest shared and reads nothing of it. By those properties in their order, each
    // one's end in MovingBytes.
    static constexpr size_t MovingRoom = 32;
    static constexpr size_t MaxMoving = 4;
    bool bMovingKept = false;
    uint8 NumMoving = 0;
    uint8 MovingEnds[MaxMoving] = {};
    uint8 MovingBytes[MovingRoom] = {};
    // Never null in a state a channel holds.
    TImmutableShared<FSentRest> Rest;
    // The actor's rest versions (FServerActor::RestVersions) whose every value this state has, as
    // the owner or not (0: not known). While a part stays at its version, an update for the same
    // owner and role leaves it out.
    FRestVersions RestVersions;
    bool bRestOwner = false;
    // Equal values (the rests compared by value); the version marks do not count.
    bool operator==(const FSentState& Other) const;
};
using FSentStateRef = TImmutableShared<FSentState>;

// The part of a connection's view of an actor that decides what an update holds beside what it
// was sent before: whether it owns the actor, the role it gets, and whether this is the opening.
struct FDeltaGroup
{
    bool bOwner = false;
    bool bInitial = false;
    uint8 Role = 0;
    bool operator==(const FDeltaGroup&) const = default;
};

// One actor's update from one sent state to its latest version, for one group: the body bytes
// (empty when nothing differs) and the state it leaves the connection in.
struct FSharedDelta
{
    // Not held: the connections that start there hold it, and a stamp never names a later state.
    FSentStateRef::TStamp From;
    FDeltaGroup Group;
    std::vector<uint8> Body;
    FSentStateRef To;
};

// One actor as one connection knows it.
struct FActorChannel
{
    FNetId Id = 0;
    uint32 Slot = 0;
    // The snapshot version this connection was last brought up to.
    uint64 SyncedVersion = 0;
    TWeakObjectPtr<AActor> Actor;
    // Never null once open; set through SetSent, which keeps its rest versions beside it.
    FSentStateRef Sent;
    // Sent's rest versions of the actor's own part and its components', read by every pass's walk
    // without going to the state itself.
    uint64 SentActorVersion = 0;
    uint64 SentComponentsVersion = 0;
    double LastRelevantTime = 0.0;
    // When it was last sent an update (or opened), and whether an update waits: for bandwidth, or
    // for the actor's next turn at this connection's distance.
    double LastSentTime = 0.0;
    bool bDeferred = false;

    void SetSent(FSentStateRef State)
    {
        SentActorVersion = State->RestVersions.Actor;
        SentComponentsVersion = State->RestVersions.Components;
        Sent = std::move(State);
    }
};

using FChannelTable = TChannelTable<FActorChannel>;

// A replicated actor known to the server. What every pass reads of every actor comes first, in one cache line of its own (the entries are
// cold when a full server's pass begins); what an update written for it reads, next.
struct alignas(64) FServerActor
{
    FNetId Id = 0;
    // Its place in each connection's channel table, given back when the actor goes.
    uint32 Slot = 0;
    TWeakObjectPtr<AActor> Actor;
    double NextUpdateTime = 0.0;
    // The last replication pass that had it.
    uint64 LastPass = 0;
    // A count bumped whenever the latest snapshot differs from the one before.
    uint64 Version = 0;
    FRestVersions RestVersions;
    // The latest version's updates as written so far (the first NumDeltas), one per state and
    // group connections came from; forgotten when the version moves on, their room kept.
    std::vector<FSharedDelta> Deltas;
    size_t NumDeltas = 0;
    bool bStartup = false;
    // Listed by the server replicator as able to hold references already.
    bool bListedAsHolder = false;
    std::string Name;
    // The latest snapshot.
    FActorSnapshot Snapshot;
};
