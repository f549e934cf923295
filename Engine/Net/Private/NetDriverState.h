// The net driver's inner state, shared by the driver's source files: the
// actor registries of both sides, what each connection has been sent, the
// client's references still waiting for their objects, and the helpers the
// files call on one another.
#pragma once
#include "Net/NetClassInfo.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetValueCodec.h"

#include "NetChannelTable.h"
#include "NetImmutableShared.h"
#include "NetProtocol.h"
#include "NetReferenceIndex.h"
#include "NetRelevancyGrid.h"

#include "World/EngineTypes.h"
#include "World/Ticker.h"

#include "Object/MulticastDelegate.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class AActor;
class UActorComponent;
class UWorld;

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

// Everything of one actor that travels, as bytes, taken at most once a frame and shared by every
// connection. Role and top owner are kept too: they change what each connection gets.
struct FActorSnapshot
{
    std::string OwnerBytes;
    const AActor* TopOwner = nullptr;
    ENetRole RemoteRole = ENetRole::None;
    int64 Location[3] = {0, 0, 0};
    uint16 Rotation[3] = {0, 0, 0};
    FObjectShadow Properties;
    std::vector<std::pair<UActorComponent*, FObjectShadow>> Components;
    std::vector<FSubobjectSnapshot> Subobjects;
    bool bReplicateMovement = false;

    bool SameMovement(const FActorSnapshot& Other) const;
    // Owner, role and the actor's properties.
    bool SameActorPart(const FActorSnapshot& Other) const;
    // Components and their sub-objects.
    bool SameComponentsPart(const FActorSnapshot& Other) const;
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
};

// Counts bumped when an actor's snapshot changes beside its movement: in the actor's own part
// (owner, role, properties) or in its components' (and their sub-objects').
struct FRestVersions
{
    uint64 Actor = 0;
    uint64 Components = 0;
};

// What a connection has been sent of one actor. Never changed once made: connections brought to
// the same state by the same changes share one copy, so an update is worked out once for them all.
// Most updates only move the actor: such a state shares its rest with the state it came from.
struct FSentState
{
    int64 Location[3] = {0, 0, 0};
    uint16 Rotation[3] = {0, 0, 0};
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
    FSentStateRef From;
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
    FSentStateRef Sent;
    double LastRelevantTime = 0.0;
    // When it was last sent an update (or opened), and whether an update waits for bandwidth.
    double LastSentTime = 0.0;
    bool bDeferred = false;
};

using FChannelTable = TChannelTable<FActorChannel>;

// A reliable stream's packet being filled, and the sequence number of its last message.
struct FReliablePacket
{
    FNetWriter Data;
    uint64 LastSequence = 0;
};

// A close the peer sent on stream 0 while what it sent before on other streams may still come.
struct FRemoteClose
{
    std::string Reason;
    uint64 AwaitedStreams = 0;
    // It takes effect by then whatever has come: a resend takes far less.
    double Until = 0.0;
};

struct FConnectionInternals
{
    UNetDriver* Driver = nullptr;
    ENetConnectionState State = ENetConnectionState::Pending;
    FNetPeer Peer = 0;
    std::string RemoteAddress;
    std::string RequestOptions;
    uint32 RemoteNetworkVersion = 0;
    std::string CloseReason;
    ENetCloseCause CloseCause = ENetCloseCause::Local;
    bool bWasOpen = false;
    double AverageRtt = 0.0;
    double LastReceiveTime = 0.0;
    double StateSince = 0.0;
    float MalformedScore = 0.0f;
    bool bClosedNotified = false;
    bool bHadOwningActor = false;
    FNetConnectionStats Stats;
    // Packets being filled this frame, one per reliable stream, and the count of reliable
    // messages queued so far (each message's sequence number).
    std::array<FReliablePacket, NetReliableStreams> ReliablePackets;
    uint64 ReliableSequence = 0;
    FNetWriter UnreliablePacket;
    // Reliable streams but 0 this side has sent on: its close ends each of them.
    uint64 UsedStreams = 0;
    // The peer's streams that have ended, and its close, held until the streams it named have.
    uint64 EndedStreams = 0;
    std::optional<FRemoteClose> RemoteClose;
    // Server: the actors open on this connection.
    FChannelTable Channels;
    // Server: what the connection may still send (it refills at its rate), the bytes it had sent
    // when last counted, and when openings put off for bandwidth began to wait.
    double Allowance = 0.0;
    double AllowanceTime = -1.0;
    uint64 CountedOut = 0;
    std::unordered_map<FNetId, double> OpenWaitingSince;
};

// A replicated actor known to the server.
struct FServerActor
{
    FNetId Id = 0;
    // Its place in each connection's channel table, given back when the actor goes.
    uint32 Slot = 0;
    TWeakObjectPtr<AActor> Actor;
    bool bStartup = false;
    std::string Name;
    double NextUpdateTime = 0.0;
    // The latest snapshot, and a count bumped whenever it differs from the one before.
    FActorSnapshot Snapshot;
    uint64 Version = 0;
    FRestVersions RestVersions;
    // The latest version's updates as written so far, one per state and group connections came
    // from; emptied when the version moves on.
    std::vector<FSharedDelta> Deltas;
    // In FNetDriverState::ReferenceHolders already.
    bool bListedAsHolder = false;
};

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

struct FPendingReference
{
    TWeakObjectPtr<UObject> Object;
    int32 Slot = 0;
    // The value bytes as they came, in order (a struct's field deltas add up).
    std::vector<std::vector<uint8>> Chunks;
    std::set<FNetId> Waiting;
};

// Client: a call that named objects that had not arrived, kept until they do (or briefly), and
// the calls on its target that came after it, so that they keep their order.
struct FHeldCall
{
    TWeakObjectPtr<UObject> Target;
    const FNetFunction* Function = nullptr;
    std::vector<uint8> Arguments;
    std::vector<FNetId> Waiting;
    double Until = 0.0;
};

struct FNetDriverState
{
    bool bServer = false;
    bool bShutDown = false;
    std::unique_ptr<INetTransport> Transport;
    TWeakObjectPtr<UWorld> World;
    bool bHadWorld = false;
    double Time = 0.0;
    FTSTickerHandle Ticker;
    std::vector<UNetConnection*> Connections;

    // Server.
    FNetServerHooks ServerHooks;
    // The listener on the world's destroys, removed when the driver goes.
    FDelegateHandle ActorDestroyedListener;
    FDelegateHandle ComponentDestroyedListener;
    std::unordered_map<FNetId, FServerActor> Actors;
    std::unordered_map<int32, FNetId> IdByObject;
    FNetId NextId = 1;
    // Channel table slots: how many were ever given out, and those given back.
    uint32 SlotCount = 0;
    std::vector<uint32> FreeSlots;
    std::vector<std::string> DestroyedStartupNames;
    std::vector<FNetId> DestroyedIds;
    // Replicated actors that can hold references (a reference property in their class or in a
    // replicated component's), and the spawn serial of the newest actor the last replication pass
    // saw: a destroy clears references in these and in actors spawned since, never in the rest.
    std::unordered_set<FNetId> ReferenceHolders;
    uint64 SeenSpawnSerial = 0;
    // The replicated actors of the last pass by where they stand (kept to reuse its lists).
    FNetRelevancyGrid RelevancyGrid;
    // The snapshot being taken; swapped with an actor's when it differs, so its room is reused.
    FActorSnapshot ScratchSnapshot;
    // Room for the owner reference a snapshot writes, and for a component's sub-objects.
    FNetWriter ScratchWriter;
    std::vector<UObject*> ScratchSubobjects;
    // Property bytes of each class's default object: what a new client copy starts with.
    std::unordered_map<const UClass*, FObjectShadow> Baselines;
    // What a connection starts from before an actor's opening: the class defaults for a spawned
    // actor, nothing for a placed one (the client has its own copy from the map).
    std::unordered_map<const UClass*, FSentStateRef> StartStates;
    FSentStateRef PlacedStartState;

    // Client.
    FNetClientHooks ClientHooks;
    std::string JoinOptions;
    std::string ServerAddress;
    double NextPingTime = 0.0;
    std::unordered_map<FNetId, FClientActor> ClientActors;
    std::unordered_map<int32, FNetId> ClientIdByObject;
    // Properties (or owners) whose value named objects that had not arrived, and what they wait for.
    std::map<FPendingKey, FPendingReference> Pending;
    std::unordered_map<FNetId, std::set<FPendingKey>> WaitingOn;
    FNetReferenceIndex References;
    std::deque<FHeldCall> HeldCalls;
};

// References in and out, for one side of one driver. Unresolved collects the ids a read named
// that are not there (the client notes them as awaited).
class FNetReferenceMap : public INetReferenceMap
{
public:
    explicit FNetReferenceMap(UNetDriver& InDriver) : Driver(InDriver), State(InDriver.State()) {}
    void WriteReference(FNetWriter& Writer, const UObject* Object) override;
    bool ReadReference(FNetReader& Reader, UObject** Out) override;

    std::vector<FNetId> Unresolved;

private:
    void WriteActor(FNetWriter& Writer, const AActor* Actor);
    bool ReadActor(FNetReader& Reader, uint8 Tag, AActor** Out);

    UNetDriver& Driver;
    FNetDriverState& State;
};

namespace VNNetDriver
{
// Connection flow (NetConnectionFlow.cpp).
const char* MessageName(ENetMessage Type);
void SetState(UNetDriver& Driver, UNetConnection& Connection, ENetConnectionState State);
// Tells the hooks, once, that the connection ended.
void NotifyClosed(UNetDriver& Driver, UNetConnection& Connection);
// The other side closed (bLinkGone: the link went without a word).
void CloseFromRemote(UNetDriver& Driver, UNetConnection& Connection, const std::string& Reason, bool bLinkGone);
// The link went before the peer's close came: a goodbye from its transport reads as a leave (as its
// close would have), anything else as a loss; a client that never got through could not reach the server.
void CloseOnDisconnect(UNetDriver& Driver, UNetConnection& Connection, bool bGoodbye);
// Server: drops a client that leaves too much unacknowledged, without waiting for it to read.
void DropUnresponsive(UNetDriver& Driver, UNetConnection& Connection);
// "Ann (127.0.0.1:52000)" for join and leave lines, or the address alone without a name.
std::string DescribePlayer(UNetDriver& Driver, const UNetConnection& Connection);

// Reliable packets that came together from one peer, applied in the order of their messages.
struct FReceivedPacket
{
    uint8 Stream = 0;
    std::span<const uint8> Data;
};
void ReceiveReliable(UNetDriver& Driver, UNetConnection& Connection, std::span<const FReceivedPacket> Packets);

// Handshake and dispatch (NetMessages.cpp).
void SendHello(UNetConnection& Connection, const std::string& Options);
// False when the peer should not have sent this message now.
bool HandleMessage(UNetDriver& Driver, UNetConnection& Connection, const VNNetProtocol::FMessageView& Message,
                   uint8 Stream);

// Messages out; Stream picks the reliable stream (an actor's: VNNetProtocol::StreamOfActor).
void Queue(UNetConnection& Connection, ENetLane Channel, ENetMessage Type, const FNetWriter& Payload,
           uint8 Stream = 0);
// A reliable message's sequence step, type and length, in Stream's packet (sent first when it is
// full); its PayloadBytes follow in the writer returned. Null when nothing may be sent.
FNetWriter* StartReliableMessage(UNetConnection& Connection, ENetMessage Type, uint8 Stream, size_t PayloadBytes);
// An actor's id then Body on the actor's stream, written straight into the packet (every update
// of every connection goes this way).
void QueueActorMessage(UNetConnection& Connection, ENetMessage Type, FNetId Id, std::span<const uint8> Body);
// The close, after ending every stream this side used, so the peer takes all sent before it.
void QueueClose(UNetConnection& Connection, const std::string& Reason);
// Bytes queued in this frame's packets.
size_t QueuedBytes(const UNetConnection& Connection);
void FlushConnection(UNetDriver& Driver, UNetConnection& Connection);
// The peer's close (DefaultReason when it gave none) and the end of one of its streams.
bool ReceiveClose(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader, const char* DefaultReason);
bool ReceiveStreamEnd(UNetDriver& Driver, UNetConnection& Connection, uint8 Stream, FNetReader& Reader);
// A held close whose time is up (or whose link went) takes effect.
void ForceRemoteClose(UNetDriver& Driver, UNetConnection& Connection);
// A message a peer should not have sent: counted, and too many close the connection.
void NoteMalformed(UNetDriver& Driver, UNetConnection& Connection, const char* What);

// References (NetReferences.cpp).
// The placed actor of World named Name, unless it is being destroyed; null when there is none.
AActor* FindStartupActor(UWorld* World, const std::string& Name);
// A net id off the wire (never 0); a bad one marks Reader.
bool ReadNetId(FNetReader& Reader, FNetId& Out);

// Server side (NetServerReplication.cpp).
FNetId EnsureNetId(FNetDriverState& State, AActor* Actor);
// The same, giving the actor's entry (made with a new id and slot the first time it is seen).
FServerActor& EnsureServerActor(FNetDriverState& State, AActor* Actor);
// Whether the actor with this id is open on Connection.
bool IsOpenOn(const FNetDriverState& State, const UNetConnection& Connection, FNetId Id);
void ReplicateActors(UNetDriver& Driver);
// Opens Actor on Connection now (before a call that names it).
bool OpenActorNow(UNetDriver& Driver, UNetConnection& Connection, AActor* Actor);
void NoteActorDestroyed(UNetDriver& Driver, AActor* Actor);
// A component destroyed on its own: replicated references to it become null.
void NoteComponentDestroyed(UNetDriver& Driver, UActorComponent* Component);
void SendDestroyedStartupActors(UNetDriver& Driver, UNetConnection& Connection);
bool IsOwnedBy(const AActor* Actor, const UNetConnection& Connection);
// The connection should have Actor now: its own, always relevant, or within the cull distance.
bool IsRelevant(const AActor& Actor, const UNetConnection& Connection);

// Client side (NetClientReplication.cpp).
bool ReceiveActorOpen(UNetDriver& Driver, FNetReader& Reader);
bool ReceiveActorUpdate(UNetDriver& Driver, FNetReader& Reader);
bool ReceiveActorClose(UNetDriver& Driver, FNetReader& Reader);
bool ReceiveDestroyStartup(UNetDriver& Driver, FNetReader& Reader);
void ForgetClientActors(UNetDriver& Driver);

// Calls (NetCalls.cpp).
bool ReceiveCall(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader);
// Client: runs the held calls whose objects have arrived or whose wait is over, in order.
void ReleaseHeldCalls(UNetDriver& Driver);

// Property values of one object (NetPropertyBlock.cpp).
// The current bytes of every replicated property of Object, per slot.
FObjectShadow Snapshot(const UObject& Object, const FNetClassInfo& Info, INetReferenceMap& References);
// The same into Out, reusing the room it has (taken every frame for every due actor).
void SnapshotInto(FObjectShadow& Out, const UObject& Object, const FNetClassInfo& Info, INetReferenceMap& References);
// Writes the entries whose bytes differ from Sent (and that the condition lets through) and
// points Sent at what the connection has after them; false (Sent unchanged) when nothing differed.
struct FConditionContext
{
    bool bOwner = false;
    bool bInitial = false;
};
bool WritePropertyBlock(FNetWriter& Writer, const FNetClassInfo& Info, const FObjectShadow& Now, FShadowRef& Sent,
                        const FConditionContext& Context);
// A rep-notify to run once the whole update is applied.
struct FQueuedNotify
{
    TWeakObjectPtr<UObject> Object;
    const FRepProperty* Property = nullptr;
    void* OldValue = nullptr;
};
void RunNotifies(std::vector<FQueuedNotify>& Notifies);
// Reads a property block for an object of Info's class. With Object null only checks the bytes.
bool ReadPropertyBlock(UNetDriver& Driver, FNetReader& Reader, const FNetClassInfo& Info, UObject* Object,
                       std::vector<FQueuedNotify>& Notifies);
// Client: keeps (or drops) what a property's value (Slot -1: the actor's owner) still waits for,
// after one arrival of its bytes. bAccumulates: a struct's field deltas add up.
void NotePending(FNetDriverState& State, UObject& Object, int32 Slot, bool bAccumulates, std::span<const uint8> Bytes,
                 const std::vector<FNetId>& Unresolved);
// The bytes of one property as a block entry value (a struct with every field), as the client has it.
std::vector<uint8> EntryBytes(UNetDriver& Driver, const UObject& Object, const FRepProperty& Property);
// Client: reads again what waited for Id, now that it arrived.
void ResolvePending(UNetDriver& Driver, FNetId Id, std::vector<FQueuedNotify>& Notifies);
// Client: notes which actors the value in Holder's slot (a property index, or -1 for an actor's
// owner) names now, after the driver wrote it.
void IndexReferences(FNetDriverState& State, UObject& Holder, int32 Slot);
} // namespace VNNetDriver
