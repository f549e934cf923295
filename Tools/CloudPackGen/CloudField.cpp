/*
 * Fills a volume pack voxel by voxel, each byte being a lump density multiplied by a tube mask.
 * Hash gives repeatable values at lattice corners, Noise blends eight of them, Density mixes noise
 * fields by frame, and Tube clears the middle. No state is kept between voxels, so a byte depends
 * only on its position and frame.
 */
#include "CloudField.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr uint32_t SizeX = 24;
constexpr uint32_t SizeY = 48;
constexpr uint32_t SizeZ = 16;
constexpr uint32_t Frames = 8;

// Unsigned products wrap modulo 2^32 by definition, and the shifts carry high bits down so the low
// byte returned depends on the whole word.
uint32_t Hash(uint32_t X, uint32_t Y, uint32_t Z, uint32_t Seed)
{
    uint32_t H = X * 0x8DA6B343u ^ Y * 0xD8163841u ^ Z * 0xCB1AB31Fu ^ Seed * 0x9E3779B9u;
    H ^= H >> 16;
    H *= 0x7FEB352Du;
    H ^= H >> 15;
    H *= 0x846CA68Bu;
    H ^= H >> 16;
    return H & 0xFFu;
}

// 0..256 along a cell, eased at both ends.
int64_t Ease(int64_t T)
{
    // Fixed-point smoothstep, 256 standing for 1: 64 gives 40, 128 gives 128 and 256 gives 256.
    // The flat ends hide the creases at cell borders.
    return T * T * (768 - 2 * T) / 65536;
}

// Value noise 0..255 on a lattice of Cell voxels, wrapping along Y so the texture tiles along the corridor.
int64_t Noise(uint32_t X, uint32_t Y, uint32_t Z, uint32_t Cell, uint32_t Seed)
{
    const uint32_t CellsY = SizeY / Cell;
    const uint32_t CX = X / Cell;
    const uint32_t CY = Y / Cell;
    const uint32_t CZ = Z / Cell;
    const int64_t FX = Ease(static_cast<int64_t>(X % Cell) * 256 / Cell);
    const int64_t FY = Ease(static_cast<int64_t>(Y % Cell) * 256 / Cell);
    const int64_t FZ = Ease(static_cast<int64_t>(Z % Cell) * 256 / Cell);
    const auto At = [&](uint32_t DX, uint32_t DY, uint32_t DZ) {
        // Only Y wraps: with Cell 8 there are 6 cells, so row 5 blends towards row 0. Cell has to
        // divide SizeY evenly or the seam shows.
        return static_cast<int64_t>(Hash(CX + DX, (CY + DY) % CellsY, CZ + DZ, Seed));
    };
    const auto Lerp = [](int64_t A, int64_t B, int64_t T) { return A + (B - A) * T / 256; };
    const int64_t Near = Lerp(Lerp(At(0, 0, 0), At(1, 0, 0), FX), Lerp(At(0, 1, 0), At(1, 1, 0), FX), FY);
    const int64_t Far = Lerp(Lerp(At(0, 0, 1), At(1, 0, 1), FX), Lerp(At(0, 1, 1), At(1, 1, 1), FX), FY);
    return Lerp(Near, Far, FZ);
}

// 0..256: clear inside the middle, full cloud from about 60% of the way out.
int64_t Tube(uint32_t X, uint32_t Z)
{
    const int64_t DX = 2 * static_cast<int64_t>(X) + 1 - SizeX;
    const int64_t DZ = 2 * static_cast<int64_t>(Z) + 1 - SizeZ;
    const int64_t W = SizeX;
    const int64_t H = SizeZ;
    // Squared distance from the axis in thousandths, with each half-width counted as 1. Below 110
    // (about 0.33 out) the mask is 0, and from 360 (0.6 out) it is 256.
    const int64_t RadiusSquaredMilli = 1000 * (DX * DX * H * H + DZ * DZ * W * W) / (W * W * H * H);
    return std::clamp<int64_t>((RadiusSquaredMilli - 110) * 256 / 250, 0, 256);
}

// Two noise fields, the frames fading from one to the other and back, so the loop has no seam.
uint8_t Density(uint32_t X, uint32_t Y, uint32_t Z, uint32_t Frame)
{
    const int64_t Half = Frames / 2;
    // Toward runs 0, 1, 2, 3, 4, 3, 2, 1 over the eight frames, so frame 7 leads back to frame 0.
    const int64_t Toward = Frame <= Half ? Frame : Frames - Frame;
    const auto Field = [&](uint32_t Seed) {
        return (2 * Noise(X, Y, Z, 8, Seed) + Noise(X, Y, Z, 4, Seed + 7)) / 3;
    };
    const int64_t Lumps = (Field(1) * (Half - Toward) + Field(2) * Toward) / Half;
    // Lumps of 70 or less become empty air and 220 or more become 255.
    const int64_t Cloud = std::clamp<int64_t>((Lumps - 70) * 255 / 150, 0, 255);
    return static_cast<uint8_t>(Cloud * Tube(X, Z) / 256);
}
} // namespace

namespace VNCloudField
{
FVolumePack MakePathwayPack()
{
    FVolumePack Pack;
    Pack.SizeX = SizeX;
    Pack.SizeY = SizeY;
    Pack.SizeZ = SizeZ;
    Pack.Frames = Frames;
    Pack.Scale = {8.0f, 8.0f, 8.0f};
    Pack.Voxels.reserve(static_cast<size_t>(Pack.VoxelsPerFrame() * Frames));
    for (uint32_t Frame = 0; Frame < Frames; ++Frame)
    {
        for (uint32_t Z = 0; Z < SizeZ; ++Z)
        {
            for (uint32_t Y = 0; Y < SizeY; ++Y)
            {
                for (uint32_t X = 0; X < SizeX; ++X)
                {
                    // X runs fastest, then Y, Z and the frame; changing the loop order would
                    // rearrange the voxels in the pack.
                    Pack.Voxels.push_back(Density(X, Y, Z, Frame));
                }
            }
        }
    }
    return Pack;
}
} // namespace VNCloudField
