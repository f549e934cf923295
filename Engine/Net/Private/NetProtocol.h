// The wire format. A packet is a run of messages, each a type byte, a varint
// payload length and the payload; a packet whose framing is broken is dropped
// whole. Every message is read in two passes: the first only checks it, the
// second applies it, so a faulty message changes nothing.
//
//   Hello        magic u32, protocol u16, network version u32, options string
//   Welcome      map name
//   Join         (empty): the client has its world
//   Close        reason: the sender closes the link after it
//   Ping / Pong  stamp double
//   ActorOpen    id, open flags, class name or (startup) actor name, location, rotation and scale
//                as 9 doubles, then an actor body
//   ActorUpdate  id, actor body
//   ActorClose   id, destroyed byte
//   DestroyStartup  actor name: a placed actor the client should remove
//   Call         target reference, function index, arguments
//
// Actor body: flags byte, then in this order when flagged: header (owner reference, role byte),
// movement (axis mask byte, location deltas in 1/100 cm as varints, rotation axes as u16), new
// components (count, then name and class name each), properties (a property block), components
// (count, then component index and a property block each).
// Property block: count, then per entry the property index and its value; a struct property
// carries a count and (field index, value) pairs instead.
// References: 0 none, 1 replicated actor (id), 2 placed actor (name), 3 component (an actor
// reference of kind 1 or 2, then the component name).
#pragma once
#include "Net/NetBuffer.h"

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
    End,
};

namespace VNNetProtocol
{
constexpr uint32 Magic = 0x54454E56; // "VNET"
constexpr uint16 Version = 1;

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

// Movement: location in 1/100 cm.
constexpr double LocationScale = 100.0;

// Packets the driver builds stay near this size; one message may exceed it.
constexpr size_t ReliablePacketTarget = 32 * 1024;
constexpr size_t UnreliablePacketTarget = 1200;

struct FMessageView
{
    ENetMessage Type = ENetMessage::End;
    std::span<const uint8> Payload;
};

// False when the framing is broken or a type is unknown; Out then holds nothing to act on.
bool SplitPacket(std::span<const uint8> Packet, std::vector<FMessageView>& Out);
void AppendMessage(FNetWriter& Packet, ENetMessage Type, std::span<const uint8> Payload);
} // namespace VNNetProtocol
