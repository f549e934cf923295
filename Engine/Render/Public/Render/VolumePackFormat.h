// The cloud pack file (".vnvol"): an animated density volume of ours, a few
// frames of 8-bit voxels. Little-endian throughout:
//   8 bytes  "VNVOLPK1"
//   4 x u32  voxels along X, Y, Z, then the frame count
//   9 x f32  the frame transform: translation (voxels), rotation (pitch, yaw, roll degrees), scale
//   bytes    frames x Z x Y x X densities (0 clear .. 255 full), X fastest
// Plain data with no engine types, so the pack generator under Tools/ writes
// with the same code the game reads with. Every read is bounded and checked:
// a file that is short, long, oversized or not finite is refused with a reason.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FVolumePack
{
    static constexpr uint32_t MaxVoxelsPerAxis = 256;
    static constexpr uint32_t MaxFrames = 256;
    static constexpr uint64_t MaxVoxelBytes = 64ull * 1024 * 1024;
    static constexpr size_t HeaderBytes = 8 + 4 * 4 + 9 * 4;

    uint32_t SizeX = 0;
    uint32_t SizeY = 0;
    uint32_t SizeZ = 0;
    uint32_t Frames = 0;
    std::array<float, 3> Translation = {0.0f, 0.0f, 0.0f};
    std::array<float, 3> Rotation = {0.0f, 0.0f, 0.0f};
    std::array<float, 3> Scale = {1.0f, 1.0f, 1.0f};
    std::vector<uint8_t> Voxels;

    uint64_t VoxelsPerFrame() const { return static_cast<uint64_t>(SizeX) * SizeY * SizeZ; }
};

namespace VNVolumePack
{
// False with a sentence naming what is wrong; Out is complete only on true.
bool Parse(std::string_view Bytes, FVolumePack& Out, std::string& OutError);
// The file's bytes; Pack must be sized right (Voxels = frames x voxels per frame).
std::string Encode(const FVolumePack& Pack);
} // namespace VNVolumePack
