/*
 * Splits a packet into typed messages and writes the same layout: an optional sequence step, a
 * type byte, a length and the payload. It also maps an actor's id to a stream. Splitting is all or
 * nothing, as a bad message empties the result, and payloads are spans over the packet, whose
 * bytes must outlive them.
 */
#include "NetProtocol.h"

#include "Net/NetTypes.h"

namespace VNNetProtocol
{
bool SplitPacket(std::span<const uint8> Packet, std::vector<FMessageView>& Out, bool bSequenced)
{
    Out.clear();
    if (Packet.empty() || Packet.size() > VNNetLimits::MaxPacketBytes)
    {
        return false;
    }
    FNetReader Reader(Packet);
    uint64 Sequence = 0;
    while (!Reader.AtEnd())
    {
        uint64 Step = 0;
        // Steps 5, 1, 3 give sequences 5, 6, 9. Refusing zero keeps them rising, and the limit
        // keeps the sum within MaxSequence.
        if (bSequenced && (!Reader.ReadVarUInt(Step, MaxSequence - Sequence) || Step == 0))
        {
            Out.clear();
            return false;
        }
        Sequence += Step;
        uint8 Type = 0;
        uint64 Length = 0;
        std::span<const uint8> Payload;
        if (!Reader.ReadByte(Type) || !Reader.ReadVarUInt(Length, Reader.Remaining()) ||
            !Reader.ReadSpan(static_cast<size_t>(Length), Payload))
        {
            Out.clear();
            return false;
        }
        if (Type == 0 || Type >= static_cast<uint8>(ENetMessage::End))
        {
            Out.clear();
            return false;
        }
        Out.push_back(FMessageView{static_cast<ENetMessage>(Type), Payload, Sequence});
    }
    return true;
}

uint8 StreamOfActor(uint32 NetId)
{
    // Fibonacci hashing spreads ids given out in runs (a player's pawn, controller and state).
    const uint32 Mixed = NetId * 2654435769u;
    // Scales the hash to 1 up to NetReliableStreams - 1, so stream 0 is not handed out. With 5
    // streams, id 1 would give 3.
    return static_cast<uint8>(1 + (static_cast<uint64>(Mixed) * (NetReliableStreams - 1) >> 32));
}

// The caller appends the payload itself. Step must be at least 1 or SplitPacket refuses the
// packet.
void AppendSequencedHeader(FNetWriter& Packet, uint64 Step, ENetMessage Type, size_t PayloadBytes)
{
    Packet.WriteVarUInt(Step);
    Packet.WriteByte(static_cast<uint8>(Type));
    Packet.WriteVarUInt(PayloadBytes);
}

void AppendMessage(FNetWriter& Packet, ENetMessage Type, std::span<const uint8> Payload)
{
    Packet.WriteByte(static_cast<uint8>(Type));
    Packet.WriteVarUInt(Payload.size());
    Packet.WriteBytes(Payload.data(), Payload.size());
}
} // namespace VNNetProtocol
