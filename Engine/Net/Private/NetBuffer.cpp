/*
 * Packs values into a growing byte array and reads them back. Apart from string lengths nothing
 * describes the contents, so reader and writer must follow the same sequence. Numbers go low byte
 * first on every machine. Each read passes through Take, and after one failure bError makes all
 * later reads fail too, so a caller may read several values and check once.
 */
#include "Net/NetBuffer.h"

#include <cstddef>
#include <cstring>

void FNetWriter::WriteBytes(const void* Bytes, size_t Count)
{
    const auto* First = static_cast<const uint8*>(Bytes);
    Data.insert(Data.end(), First, First + Count);
}

void FNetWriter::WriteUInt16(uint16 Value)
{
    WriteByte(static_cast<uint8>(Value & 0xFF));
    WriteByte(static_cast<uint8>(Value >> 8));
}

void FNetWriter::WriteUInt32(uint32 Value)
{
    for (int Shift = 0; Shift < 32; Shift += 8)
    {
        WriteByte(static_cast<uint8>((Value >> Shift) & 0xFF));
    }
}

void FNetWriter::WriteVarUInt(uint64 Value)
{
    // Seven bits to a byte, low ones first, with the top bit set while more follow: 300 becomes
    // 0xAC 0x02.
    while (Value >= 0x80)
    {
        WriteByte(static_cast<uint8>(Value | 0x80));
        Value >>= 7;
    }
    WriteByte(static_cast<uint8>(Value));
}

// The byte at At must exist already as a placeholder. It is overwritten and any further bytes are
// inserted after it, so 5 moves nothing while 300 shifts all that follows by one, and offsets
// noted beyond At go stale.
void FNetWriter::FillVarUInt(size_t At, uint64 Value)
{
    // 64 bits at seven to a byte need at most ten.
    uint8 Bytes[10];
    size_t Count = 0;
    for (; Value >= 0x80; Value >>= 7)
    {
        Bytes[Count++] = static_cast<uint8>(Value | 0x80);
    }
    Bytes[Count++] = static_cast<uint8>(Value);
    Data[At] = Bytes[0];
    Data.insert(Data.begin() + static_cast<std::ptrdiff_t>(At) + 1, Bytes + 1, Bytes + Count);
}

void FNetWriter::WriteVarInt(int64 Value)
{
    const uint64 Bits = static_cast<uint64>(Value);
    // Interleaves the signs so that small negatives stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
    WriteVarUInt((Bits << 1) ^ (Value < 0 ? ~uint64(0) : uint64(0)));
}

void FNetWriter::WriteFloat(float Value)
{
    uint32 Bits = 0;
    std::memcpy(&Bits, &Value, sizeof(Bits));
    WriteUInt32(Bits);
}

void FNetWriter::WriteDouble(double Value)
{
    uint64 Bits = 0;
    std::memcpy(&Bits, &Value, sizeof(Bits));
    WriteUInt32(static_cast<uint32>(Bits & 0xFFFFFFFFu));
    WriteUInt32(static_cast<uint32>(Bits >> 32));
}

void FNetWriter::WriteString(std::string_view Text)
{
    // The length is in bytes and no terminator is written, so the text may contain zeros.
    WriteVarUInt(Text.size());
    WriteBytes(Text.data(), Text.size());
}

bool FNetReader::Take(size_t Count, const uint8*& Out)
{
    // Compares with what is left instead of adding Count to Position, which could overflow for a
    // huge Count. Position never exceeds the size, so the subtraction cannot wrap.
    if (bError || Count > Data.size() - Position)
    {
        bError = true;
        return false;
    }
    Out = Data.data() + Position;
    Position += Count;
    return true;
}

bool FNetReader::ReadByte(uint8& Out)
{
    const uint8* Bytes = nullptr;
    if (!Take(1, Bytes))
    {
        return false;
    }
    Out = Bytes[0];
    return true;
}

bool FNetReader::ReadUInt16(uint16& Out)
{
    const uint8* Bytes = nullptr;
    if (!Take(2, Bytes))
    {
        return false;
    }
    Out = static_cast<uint16>(Bytes[0] | (Bytes[1] << 8));
    return true;
}

bool FNetReader::ReadUInt32(uint32& Out)
{
    const uint8* Bytes = nullptr;
    if (!Take(4, Bytes))
    {
        return false;
    }
    // Widened before shifting, as a byte of 0x80 or more moved up 24 bits would not fit a signed
    // int.
    Out = static_cast<uint32>(Bytes[0]) | (static_cast<uint32>(Bytes[1]) << 8) | (static_cast<uint32>(Bytes[2]) << 16) |
          (static_cast<uint32>(Bytes[3]) << 24);
    return true;
}

bool FNetReader::ReadVarUInt(uint64& Out)
{
    uint64 Value = 0;
    for (int Index = 0; Index < 10; ++Index)
    {
        uint8 Byte = 0;
        if (!ReadByte(Byte))
        {
            return false;
        }
        // The tenth byte may only carry the top bit of a 64-bit value.
        if (Index == 9 && Byte > 1)
        {
            bError = true;
            return false;
        }
        // 0xAC 0x02 gives 44 plus 2 shifted by 7, which is 300.
        Value |= static_cast<uint64>(Byte & 0x7F) << (7 * Index);
        if ((Byte & 0x80) == 0)
        {
            Out = Value;
            return true;
        }
    }
    bError = true;
    return false;
}

bool FNetReader::ReadVarUInt(uint64& Out, uint64 Max)
{
    uint64 Value = 0;
    if (!ReadVarUInt(Value))
    {
        return false;
    }
    if (Value > Max)
    {
        // A value over the limit spoils the whole reader, just like missing bytes, and leaves Out
        // untouched.
        bError = true;
        return false;
    }
    Out = Value;
    return true;
}

bool FNetReader::ReadVarInt(int64& Out)
{
    uint64 Bits = 0;
    if (!ReadVarUInt(Bits))
    {
        return false;
    }
    // The right side is all ones for an odd number and zero for an even one: 3 becomes 1 with
    // every bit flipped, which is -2.
    Out = static_cast<int64>((Bits >> 1) ^ (~(Bits & 1) + 1));
    return true;
}

bool FNetReader::ReadFloat(float& Out)
{
    uint32 Bits = 0;
    if (!ReadUInt32(Bits))
    {
        return false;
    }
    std::memcpy(&Out, &Bits, sizeof(Out));
    return true;
}

bool FNetReader::ReadDouble(double& Out)
{
    uint32 Low = 0;
    uint32 High = 0;
    if (!ReadUInt32(Low) || !ReadUInt32(High))
    {
        return false;
    }
    const uint64 Bits = static_cast<uint64>(Low) | (static_cast<uint64>(High) << 32);
    std::memcpy(&Out, &Bits, sizeof(Out));
    return true;
}

bool FNetReader::ReadString(std::string& Out, uint64 MaxBytes)
{
    uint64 Length = 0;
    const uint8* Bytes = nullptr;
    // The length is checked against both MaxBytes and the bytes left before anything is copied, so
    // a false length cannot cause a large allocation.
    if (!ReadVarUInt(Length, MaxBytes) || !Take(static_cast<size_t>(Length), Bytes))
    {
        return false;
    }
    Out.assign(reinterpret_cast<const char*>(Bytes), static_cast<size_t>(Length));
    return true;
}

bool FNetReader::SkipString(uint64 MaxBytes)
{
    uint64 Length = 0;
    const uint8* Bytes = nullptr;
    return ReadVarUInt(Length, MaxBytes) && Take(static_cast<size_t>(Length), Bytes);
}

bool FNetReader::ReadSpan(size_t Count, std::span<const uint8>& Out)
{
    const uint8* Bytes = nullptr;
    if (!Take(Count, Bytes))
    {
        return false;
    }
    // Points into the reader's own data without a copy, so it is valid only as long as those bytes
    // are.
    Out = std::span<const uint8>(Bytes, Count);
    return true;
}
