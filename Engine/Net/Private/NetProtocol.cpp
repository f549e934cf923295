#include "NetProtocol.h"

#include "Net/NetTypes.h"

namespace VNNetProtocol
{
bool SplitPacket(std::span<const uint8> Packet, std::vector<FMessageView>& Out)
{
    Out.clear();
    if (Packet.empty() || Packet.size() > VNNetLimits::MaxPacketBytes)
    {
        return false;
    }
    FNetReader Reader(Packet);
    while (!Reader.AtEnd())
    {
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
        Out.push_back(FMessageView{static_cast<ENetMessage>(Type), Payload});
    }
    return true;
}

void AppendMessage(FNetWriter& Packet, ENetMessage Type, std::span<const uint8> Payload)
{
    Packet.WriteByte(static_cast<uint8>(Type));
    Packet.WriteVarUInt(Payload.size());
    Packet.WriteBytes(Payload.data(), Payload.size());
}
} // namespace VNNetProtocol
