// The wire format. A packet is a run of messages, each a type byte, a varint
// payload length and the payload; in a reliable packet each message opens
// with its sequence number besides (a varint: the first message's number, then
// each one's step from the one before, never 0). A packet whose framing is
// broken is dropped whole. Every message is read in two passes: the first only checks it, the
// second applies it, so a faulty message changes nothing.
//
//   Hello        magic u32, protocol u16, network version u32, options string
//   Welcome      map name
//   Join         (empty): the client has its world
//   Close        reason, then (once actor traffic flowed) a varint mask of the reliable streams
//                that end with a StreamEnd: the receiver holds the close until they have
//   StreamEnd    (empty): nothing follows on this reliable stream
//   Ping / Pong  stamp double
//   ActorOpen    id, open flags, class name or (startup) actor name, location, rotation and scale
//                as 9 doubles, then an actor body
//   ActorUpdate  id, actor body
//   ActorClose   id, destroyed byte
//   DestroyStartup  actor name: a placed actor the client should remove
//   Call         target reference, function index, arguments
//
// Streams: the connection's own messages (hello to close, placed actors' removal, the client's
// calls) travel on reliable stream 0; an actor's opening, updates, closing and the server's reliable
// calls on it on the stream of its net id (StreamOfActor), so a packet lost for one actor holds
// up only the actors that share its stream. References across streams already wait for their
// object (or a held call does). The receiver applies the reliable packets that came together
// in the order of their messages' sequence numbers: without a loss, messages run exactly in the
// order they were sent.
//
// Actor body: flags byte, then in this order when flagged: header (owner reference, role byte),
// movement (axis mask byte, location deltas in whole centimetres as varints, rotation axes as signed varint steps of 1/65536 turn), new
// components (count, then name and class name each), properties (a property block), components
// (count, then component index and a property block each).
// Property block: count, then per entry the property index and its value; a struct property
// carries a count and (field index, value) pairs instead.
// References: 0 none, 1 replicated actor (id), 2 placed actor (name), 3 component (an actor
// reference of kind 1 or 2, then the component name).
#pragma once
#include "Net/NetBuffer.h"
#include "Net/NetTransport.h"

#include <span>
#include <vector>

enum class ENetMessage : uint8
{
    Hello = 1,
    Welcome,
    Join,
    Close,
    Ping,
    Pong,
    ActorOpen,
    ActorUpdate,
    ActorClose,
    DestroyStartup,
    Call,
    StreamEnd,
    End,
};

namespace VNNetProtocol
{
constexpr uint32 Magic = 0x54454E56; // "VNET"
constexpr uint16 Version = 4;

// The reliable stream of an actor's messages (never 0, the connection's own).
uint8 StreamOfActor(uint32 NetId);
// Every stream but 0, as a Close's mask.
constexpr uint64 ActorStreamsMask = ((uint64(1) << NetReliableStreams) - 1) & ~uint64(1);

// Actor body flags.
constexpr uint8 BodyHeader = 1 << 0;
constexpr uint8 BodyMovement = 1 << 1;
constexpr uint8 BodyNewComponents = 1 << 2;
constexpr uint8 BodyProperties = 1 << 3;
constexpr uint8 BodyComponents = 1 << 4;
constexpr uint8 BodySubobjects = 1 << 5;
constexpr uint8 BodyAllFlags = 0x3F;

// Replicated sub-objects one component may have.
constexpr uint64 MaxSubobjects = 64;

// Open flags.
constexpr uint8 OpenStartup = 1 << 0;

// Reference tags.
constexpr uint8 RefNone = 0;
constexpr uint8 RefActor = 1;
constexpr uint8 RefStartup = 2;
constexpr uint8 RefComponent = 3;

// Movement: location in whole centimetres.
constexpr double LocationScale = 1.0;

// Packets the driver builds stay near this size; one message may exceed it.
constexpr size_t ReliablePacketTarget = 32 * 1024;
constexpr size_t UnreliablePacketTarget = 1200;

struct FMessageView
{
    ENetMessage Type = ENetMessage::End;
    std::span<const uint8> Payload;
    // Reliable packets only: the sender's count of its reliable messages.
    uint64 Sequence = 0;
};

// Sequence numbers stay below this (a step past it breaks the framing).
constexpr uint64 MaxSequence = uint64(1) << 62;

// False when the framing is broken or a type is unknown; Out then holds nothing to act on.
bool SplitPacket(std::span<const uint8> Packet, std::vector<FMessageView>& Out, bool bSequenced = false);
void AppendMessage(FNetWriter& Packet, ENetMessage Type, std::span<const uint8> Payload);
// A reliable packet's message head: Step from the packet's message before (from 0 for its first),
// then type and length; its PayloadBytes are appended next.
void AppendSequencedHeader(FNetWriter& Packet, uint64 Step, ENetMessage Type, size_t PayloadBytes);
} // namespace VNNetProtocol
