/*
 * A repeatable random sequence held in one 32-bit State: each GetUnsignedInt call steps it, and
 * fractions, ranges and directions are all built on GetFraction. The same seed and the same order
 * of calls replay the same values. CRand15 stands apart, drawing on the C library's global
 * generator.
 */
#include "Core/RandomStream.h"

#include "Core/Format.h"
#include "Core/MathUtil.h"

#include <bit>
#include <cstdlib>

void FRandomStream::Initialize(int32 InSeed)
{
    InitialSeed = InSeed;
    State = static_cast<uint32>(InSeed);
}

uint32 FRandomStream::GetUnsignedInt()
{
    State = State * 196314165u + 907633515u;
    return State;
}

float FRandomStream::GetFraction()
{
    // The upper 23 bits become the mantissa of a float in [1, 2), so subtracting 1 gives [0, 1) in
    // steps of 2^-23.
    const uint32 Bits = (GetUnsignedInt() >> 9) | 0x3F800000u;
    return std::bit_cast<float>(Bits) - 1.0f;
}

int64 FRandomStream::RandHelper64(int64 A)
{
    if (A <= 0)
    {
        return 0;
    }
    // The float product can round up to A itself, hence the cap.
    const int64 Drawn = FMath::SaturateToInt<int64>(GetFraction() * static_cast<float>(A));
    return FMath::Min(Drawn, A - 1);
}

int32 FRandomStream::RandHelper(int32 A)
{
    return static_cast<int32>(RandHelper64(A));
}

int32 FRandomStream::RandRange(int32 Min, int32 Max)
{
    // Widened first: the full int32 span holds 2^32 values. Min 3 and Max 5 give 3, so offsets 0
    // to 2; Max below Min returns Min without stepping State.
    const int64 Range = static_cast<int64>(Max) - Min + 1;
    return static_cast<int32>(Min + RandHelper64(Range));
}

float FRandomStream::FRandRange(float Min, float Max)
{
    return Min + (Max - Min) * GetFraction();
}

FVector FRandomStream::VRand()
{
    // Points outside the unit ball are redrawn, since cube corners would favour the diagonals;
    // each try takes three draws.
    for (;;)
    {
        const double X = GetFraction() * 2.0f - 1.0f;
        const double Y = GetFraction() * 2.0f - 1.0f;
        const double Z = GetFraction() * 2.0f - 1.0f;
        const FVector Point(X, Y, Z);
        const double SquareSize = Point.SizeSquared();
        // The generator has full period 2^32, so accepted points always come.
        if (SquareSize <= 1.0 && SquareSize >= FMath::KindaSmallNumber)
        {
            return Point * (1.0 / std::sqrt(SquareSize));
        }
    }
}

std::string FRandomStream::ToString() const
{
    return VNPrintf("FRandomStream(InitialSeed=%d, Seed=%u)", InitialSeed, State);
}

int32 CRand15()
{
    return std::rand() & 0x7FFF;
}
