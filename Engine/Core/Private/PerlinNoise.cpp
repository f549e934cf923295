#include "Core/MathUtil.h"

#include <array>
#include <cmath>

namespace
{
// A fixed shuffle of 0..255 (a Fisher-Yates pass driven by a small LCG), made at compile time.
constexpr std::array<uint8, 256> MakePermutation()
{
    std::array<uint8, 256> Table{};
    for (int32 I = 0; I < 256; ++I)
    {
        Table[static_cast<size_t>(I)] = static_cast<uint8>(I);
    }
    uint32 State = 0x2545F491u;
    for (int32 I = 255; I > 0; --I)
    {
        State = State * 1664525u + 1013904223u;
        const int32 J = static_cast<int32>((State >> 8) % static_cast<uint32>(I + 1));
        const uint8 Swap = Table[static_cast<size_t>(I)];
        Table[static_cast<size_t>(I)] = Table[static_cast<size_t>(J)];
        Table[static_cast<size_t>(J)] = Swap;
    }
    return Table;
}

constexpr std::array<uint8, 256> Permutation = MakePermutation();

// The slope at a lattice point, +1 or -1, times the distance from it.
float Gradient(int32 Lattice, float Distance)
{
    return (Permutation[static_cast<size_t>(Lattice & 255)] & 1) ? Distance : -Distance;
}

float Fade(float T)
{
    return T * T * T * (T * (T * 6.0f - 15.0f) + 10.0f);
}
} // namespace

float FMath::PerlinNoise1D(float Value)
{
    const float Floor = std::floor(Value);
    const int32 Lattice = FloorToInt(Floor);
    const float T = Value - Floor;
    const float A = Gradient(Lattice, T);
    const float B = Gradient(Lattice + 1, T - 1.0f);
    return A + (B - A) * Fade(T);
}
