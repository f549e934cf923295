// What the net driver's source files call on one another: the connection
// flow, messages in and out, references on the wire and property blocks.
// Each part's state lives in its own class (the connection table, the
// server and client replicators, each connection's internals); these
// functions reach it through the driver.
#pragma once
#include "Net/NetClassInfo.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetValueCodec.h"

#include "NetClientReplicator.h"
#include "NetConnectionInternals.h"
#include "NetConnectionTable.h"
#include "NetProtocol.h"
#include "NetServerReplicator.h"

#include "World/Ticker.h"

#include "Object/WeakObjectPtr.h"

#include <memory>

#include <span>
#include <string>
#include <vector>

class AActor;
class UActorComponent;
class UWorld;

// The driver's own links and settings, beside its parts: the transport, the hooks of its side,
// its world and clock, and a client's join.
struct FNetDriverCore
{
    bool bServer = false;
    bool bShutDown = false;
    std::unique_ptr<INetTransport> Transport;
    TWeakObjectPtr<UWorld> World;
    bool bHadWorld = false;
    double Time = 0.0;
    FTSTickerHandle Ticker;
    FNetServerHooks ServerHooks;
    FNetClientHooks ClientHooks;
    // Server: connections past their hello one IP address may have (0: no limit).
    int32 MaxConnectionsPerAddress = 0;
    // Client: the options its hello carries, the server's address, and when it pings next.
    std::string JoinOptions;
    std::string ServerAddress;
    double NextPingTime = 0.0;
    // A frame's transport events; kept between frames so its room is not asked for again each frame
    // (a busy server's list grows past the allocator's small sizes, and that reorganises its free lists).
    std::vector<FNetTransportEvent> Arrived;
};

// References in and out, for one side of one driver. Unresolved collects the ids a read named
// that are not there (the client notes them as awaited).
class FNetReferenceMap : public INetReferenceMap
{
public:
    explicit FNetReferenceMap(UNetDriver& InDriver) : Driver(InDriver) {}
    void WriteReference(FNetWriter& Writer, const UObject* Object) override;
    bool ReadReference(FNetReader& Reader, UObject** Out) override;

    std::vector<FNetId> Unresolved;
    // What the server's writes named, so that a snapshot knows which later moves can touch its
    // bytes: replicated actors by net id (a bit each, the id modulo 64), and whether it named a
    // live object any other way (a placed actor by name, none for one that does not replicate).
    uint64 NamedIds = 0;
    bool bNamedOtherwise = false;

private:
    void WriteActor(FNetWriter& Writer, const AActor* Actor);
    bool ReadActor(FNetReader& Reader, uint8 Tag, AActor** Out);

    UNetDriver& Driver;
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

// Relevancy (NetServerReplicator.cpp).
bool IsOwnedBy(const AActor* Actor, const UNetConnection& Connection);
// The connection should have Actor now: its own, always relevant, or within the cull distance.
bool IsRelevant(const AActor& Actor, const UNetConnection& Connection);
// The same, given the actor's facts.
bool IsRelevant(const FNetRelevancyFacts& Facts, const UNetConnection& Connection);

// Calls (NetCalls.cpp).
bool ReceiveCall(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader);
// Client: runs the held calls whose objects have arrived or whose wait is over, in order.
void ReleaseHeldCalls(UNetDriver& Driver);

// Property values of one object (NetPropertyBlock.cpp).
// The current bytes of every replicated property of Object, per slot.
FObjectShadow Snapshot(const UObject& Object, const FNetClassInfo& Info, INetReferenceMap& References);
// The same into Out, reusing the room it has (taken every frame for every due actor).
void SnapshotInto(FObjectShadow& Out, const UObject& Object, const FNetClassInfo& Info, INetReferenceMap& References);
// What one look at an object found changed since the last: a property that goes with the movement,
// or another.
struct FShadowChange
{
    bool bRest = false;
    bool bMoving = false;
};
// Brings Shadow, the object's bytes at the server's last look, up to Object's values, reading again
// only the properties marked changed since (and those read at every look, and the references when
// bReferencesMoved: an object they may name came, went or changed how it is named). bFresh, or a
// Shadow with nothing of Object yet: every property is read, Object's fields are tied to its marks,
// and the change is a rest one. Takes Object's marks; Scratch is room to work in.
FShadowChange RefreshShadow(FObjectShadow& Shadow, UObject& Object, const FNetClassInfo& Info,
                            INetReferenceMap& References, FObjectShadow& Scratch, bool bFresh,
                            bool bReferencesMoved);
// Writes the entries whose bytes differ from Sent (and that the condition lets through) and
// points Sent at what the connection has after them; false (Sent unchanged) when nothing differed.
struct FConditionContext
{
    bool bOwner = false;
    bool bInitial = false;
};
bool WritePropertyBlock(FNetWriter& Writer, const FNetClassInfo& Info, const FObjectShadow& Now, FShadowRef& Sent,
                        const FConditionContext& Context);
// Whether a property with Condition goes to a connection in Context.
bool PassesRepCondition(ERepCondition Condition, const FConditionContext& Context);
// The same, looking only at the properties whose change bits are in Considered: the caller knows the
// others hold what Sent holds, so the bytes are those of the whole block. Sent's new shadow is its
// old one with the considered slots written over.
bool WritePropertyBlockOf(FNetWriter& Writer, const FNetClassInfo& Info, const FObjectShadow& Now, FShadowRef& Sent,
                          const FConditionContext& Context, uint64 Considered);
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
// The bytes of one property as a block entry value (a struct with every field), as the client has it.
std::vector<uint8> EntryBytes(UNetDriver& Driver, const UObject& Object, const FRepProperty& Property);
// Client: reads again what waited for Id, now that it arrived.
void ResolvePending(UNetDriver& Driver, FNetId Id, std::vector<FQueuedNotify>& Notifies);
} // namespace VNNetDriver
