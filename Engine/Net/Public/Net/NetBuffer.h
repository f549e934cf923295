// Byte buffers for the wire. The writer appends; the reader checks every read
// against what is left and fails for good at the first fault (every later read
// fails too), so a caller may read a whole message and test IsError() once.
// Integers are little-endian; varints are LEB128 (at most 10 bytes), signed
// ones zig-zag coded.
#pragma once
#include "Core/CoreTypes.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class FNetWriter
{
public:
    void WriteByte(uint8 Value) { Data.push_back(Value); }
    void WriteBytes(const void* Bytes, size_t Count);
    void WriteUInt16(uint16 Value);
    void WriteUInt32(uint32 Value);
    void WriteVarUInt(uint64 Value);
    // How many bytes WriteVarUInt takes for Value.
    static size_t VarUIntBytes(uint64 Value)
    {
        size_t Bytes = 1;
        for (; Value >= 0x80; Value >>= 7)
        {
            ++Bytes;
        }
        return Bytes;
    }
    void WriteVarInt(int64 Value);
    void WriteFloat(float Value);
    void WriteDouble(double Value);
    // Byte length as a varint, then the bytes.
    void WriteString(std::string_view Text);

    // A count known only after what it counts is written: one byte kept for it now, filled in by
    // FillVarUInt (the rest moved along only when the count needs more than a byte).
    size_t KeepByte()
    {
        Data.push_back(0);
        return Data.size() - 1;
    }
    void FillVarUInt(size_t At, uint64 Value);

    const std::vector<uint8>& GetData() const { return Data; }
    std::vector<uint8>& GetMutableData() { return Data; }
    size_t Num() const { return Data.size(); }
    void Reset() { Data.clear(); }
    // Drops what was written from At on.
    void Truncate(size_t At) { Data.resize(At); }

private:
    std::vector<uint8> Data;
};

class FNetReader
{
public:
    FNetReader() = default;
    explicit FNetReader(std::span<const uint8> InData) : Data(InData) {}

    bool ReadByte(uint8& Out);
    bool ReadUInt16(uint16& Out);
    bool ReadUInt32(uint32& Out);
    bool ReadVarUInt(uint64& Out);
    // A varint that must not exceed Max.
    bool ReadVarUInt(uint64& Out, uint64 Max);
    bool ReadVarInt(int64& Out);
    bool ReadFloat(float& Out);
    bool ReadDouble(double& Out);
    // Refused (an error) when the length exceeds MaxBytes or what is left.
    bool ReadString(std::string& Out, uint64 MaxBytes);
    // Skips a string without copying it; the same limits.
    bool SkipString(uint64 MaxBytes);
    // The next Count bytes; an error when fewer are left.
    bool ReadSpan(size_t Count, std::span<const uint8>& Out);

    bool IsError() const { return bError; }
    void SetError() { bError = true; }
    size_t Remaining() const { return bError ? 0 : Data.size() - Position; }
    bool AtEnd() const { return !bError && Position == Data.size(); }
    size_t GetPosition() const { return Position; }
    std::span<const uint8> GetData() const { return Data; }

private:
    bool Take(size_t Count, const uint8*& Out);

    std::span<const uint8> Data;
    size_t Position = 0;
    bool bError = false;
};
