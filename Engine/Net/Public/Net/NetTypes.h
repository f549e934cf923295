// Small types shared by the replication tables, the remote calls and the net
// driver: conditions, notify policies, call kinds, net ids, wire limits and
// the quantised vector.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector.h"

#include <cstddef>

// Which connections receive a replicated property.
enum class ERepCondition : uint8
{
    // Every connection the actor is relevant to.
    None,
    // Only the connection that owns the actor.
    OwnerOnly,
    // Every connection but the owner's.
    SkipOwner,
    // Only when the actor first reaches a connection.
    InitialOnly,
};

// When a client runs a property's rep-notify handler.
enum class ERepNotify : uint8
{
    // When the received value differs from the client's own.
    OnChanged,
    // Whenever the property arrives.
    Always,
};

enum class ENetCallKind : uint8
{
    // Client to server; runs in place where there is authority.
    Server,
    // Server to the owning client; runs in place for a local or server-owned actor.
    Client,
    // Server to every client the actor has reached, and in place.
    Multicast,
};

enum class ENetReliability : uint8
{
    // Arrives, in order with every other reliable message of the connection.
    Reliable,
    // May be lost.
    Unreliable,
};

// A replicated actor's id, the same on the server and every client. 0 is none.
using FNetId = uint32;

namespace VNNetLimits
{
// Strings and arrays longer than these are refused unread. They sit far above
// any text or list the game itself accepts, so the game's own checks still see
// over-long input.
constexpr uint32 DefaultMaxStringBytes = 16 * 1024;
constexpr uint32 DefaultMaxArrayNum = 64 * 1024;
// One transport packet, and so one message, at most.
constexpr size_t MaxPacketBytes = 1024 * 1024;
// Join options and refusal texts.
constexpr uint32 MaxOptionsBytes = 4096;
constexpr uint32 MaxNameBytes = 1024;
} // namespace VNNetLimits

// A vector sent in whole centimetres (each axis rounded to the nearest integer).
struct FVector_NetQuantize : FVector
{
    constexpr FVector_NetQuantize() = default;
    constexpr FVector_NetQuantize(double InX, double InY, double InZ) : FVector(InX, InY, InZ) {}
    constexpr FVector_NetQuantize(const FVector& Vector) : FVector(Vector) {}
};
