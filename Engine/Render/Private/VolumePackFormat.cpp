/*
 * Reads and writes cloud packs as byte strings: the magic, four sizes, nine transform floats, then
 * the voxels. Parse checks the header, the sizes, the transform and the byte count in that order
 * before it copies any voxels. Encode writes the same fields in the same order without those
 * checks, so a change to the layout must be made in both.
 */
#include "Render/VolumePackFormat.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr char Magic[8] = {'V', 'N', 'V', 'O', 'L', 'P', 'K', '1'};

// Builds the value from the lowest byte up, so the result does not depend on the host's byte
// order: 00 01 00 00 reads as 256. The unsigned bytes keep values above 0x7F from being
// sign-extended.
uint32_t ReadU32(const char* At)
{
    const auto* Bytes = reinterpret_cast<const unsigned char*>(At);
    return static_cast<uint32_t>(Bytes[0]) | (static_cast<uint32_t>(Bytes[1]) << 8) |
           (static_cast<uint32_t>(Bytes[2]) << 16) | (static_cast<uint32_t>(Bytes[3]) << 24);
}

float ReadF32(const char* At)
{
    const uint32_t Bits = ReadU32(At);
    float Value = 0.0f;
    std::memcpy(&Value, &Bits, sizeof(Value));
    return Value;
}

void WriteU32(std::string& Out, uint32_t Value)
{
    // Lowest byte first, to match ReadU32: 0x102 is written as 02 01 00 00.
    for (int Shift = 0; Shift < 32; Shift += 8)
    {
        Out.push_back(static_cast<char>((Value >> Shift) & 0xFFu));
    }
}

void WriteF32(std::string& Out, float Value)
{
    uint32_t Bits = 0;
    std::memcpy(&Bits, &Value, sizeof(Bits));
    WriteU32(Out, Bits);
}

bool CheckSizes(const FVolumePack& Pack, std::string& OutError)
{
    for (uint32_t Axis : {Pack.SizeX, Pack.SizeY, Pack.SizeZ})
    {
        if (Axis < 1 || Axis > FVolumePack::MaxVoxelsPerAxis)
        {
            OutError = "a cloud pack axis must hold 1 to 256 voxels, not " + std::to_string(Axis);
            return false;
        }
    }
    if (Pack.Frames < 1 || Pack.Frames > FVolumePack::MaxFrames)
    {
        OutError = "a cloud pack must hold 1 to 256 frames, not " + std::to_string(Pack.Frames);
        return false;
    }
    // The limits above would still allow 256 * 256 * 256 voxels in 256 frames, which is 4 GiB, so
    // the total has its own limit.
    if (Pack.VoxelsPerFrame() * Pack.Frames > FVolumePack::MaxVoxelBytes)
    {
        OutError = "the cloud pack's voxels exceed 64 MiB";
        return false;
    }
    return true;
}

bool CheckTransform(const FVolumePack& Pack, std::string& OutError)
{
    for (const std::array<float, 3>* Part : {&Pack.Translation, &Pack.Rotation, &Pack.Scale})
    {
        for (float Value : *Part)
        {
            // The finite test is needed because NaN would pass the comparison.
            if (!std::isfinite(Value) || std::abs(Value) > 1.0e6f)
            {
                OutError = "the cloud pack's frame transform holds a value that is not finite or out of range";
                return false;
            }
        }
    }
    for (float Value : Pack.Scale)
    {
        // Scales of 0.001 and below are refused, not just zero and negative ones.
        if (!(Value > 1.0e-3f))
        {
            OutError = "the cloud pack's frame scale must be positive";
            return false;
        }
    }
    return true;
}
} // namespace

namespace VNVolumePack
{
bool Parse(std::string_view Bytes, FVolumePack& Out, std::string& OutError)
{
    // The length is tested first so that neither memcmp nor the reads below, 8 + 16 + 36 = 60
    // bytes in all, run past the end.
    if (Bytes.size() < FVolumePack::HeaderBytes || std::memcmp(Bytes.data(), Magic, sizeof(Magic)) != 0)
    {
        OutError = "not a cloud pack (no VNVOLPK1 header)";
        return false;
    }
    // Filled locally and moved out at the end, so a refused pack leaves Out untouched.
    FVolumePack Pack;
    const char* At = Bytes.data() + sizeof(Magic);
    Pack.SizeX = ReadU32(At);
    Pack.SizeY = ReadU32(At + 4);
    Pack.SizeZ = ReadU32(At + 8);
    Pack.Frames = ReadU32(At + 12);
    At += 16;
    for (std::array<float, 3>* Part : {&Pack.Translation, &Pack.Rotation, &Pack.Scale})
    {
        for (float& Value : *Part)
        {
            Value = ReadF32(At);
            At += 4;
        }
    }
    if (!CheckSizes(Pack, OutError) || !CheckTransform(Pack, OutError))
    {
        return false;
    }
    const uint64_t Expected = Pack.VoxelsPerFrame() * Pack.Frames;
    // The match must be exact, so surplus bytes are refused as well: 2 x 2 x 2 voxels in 3 frames
    // need 24 bytes. The subtraction cannot wrap because the header's length was checked above.
    if (Bytes.size() - FVolumePack::HeaderBytes != Expected)
    {
        OutError = "the cloud pack holds " + std::to_string(Bytes.size() - FVolumePack::HeaderBytes) +
                   " voxel bytes where its header says " + std::to_string(Expected);
        return false;
    }
    Pack.Voxels.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(FVolumePack::HeaderBytes), Bytes.end());
    Out = std::move(Pack);
    return true;
}

std::string Encode(const FVolumePack& Pack)
{
    // The length is passed explicitly because Magic has no terminating zero.
    std::string Out(Magic, sizeof(Magic));
    for (uint32_t Value : {Pack.SizeX, Pack.SizeY, Pack.SizeZ, Pack.Frames})
    {
        WriteU32(Out, Value);
    }
    for (const std::array<float, 3>* Part : {&Pack.Translation, &Pack.Rotation, &Pack.Scale})
    {
        for (float Value : *Part)
        {
            WriteF32(Out, Value);
        }
    }
    Out.append(reinterpret_cast<const char*>(Pack.Voxels.data()), Pack.Voxels.size());
    return Out;
}
} // namespace VNVolumePack
