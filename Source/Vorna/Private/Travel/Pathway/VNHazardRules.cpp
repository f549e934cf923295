/*
 * Holds the arithmetic of the hazards: knock directions, tile and wave timing, gate bits and the
 * choice of a spawn surface. Each function works from its arguments alone, the time included, and
 * keeps nothing between calls. Equal inputs therefore give equal answers whoever asks.
 */
#include "Vorna/Travel/Hazards/VNHazardRules.h"

#include <algorithm>
#include <cmath>

namespace Vorna::Hazard
{
FVector FlatUnit(const FVector& Direction)
{
    const FVector Flat(Direction.X, Direction.Y, 0.0);
    const double Length = Flat.Size();
    if (Length < 0.0001)
    {
        // Too short to divide by: LaunchVelocity then throws straight up.
        return FVector(0.0, 0.0, 0.0);
    }
    return Length == 1.0 ? Flat : Flat / Length;
}

FVector LaunchVelocity(const FVector& Direction, float Knock)
{
    const FVector H = FlatUnit(Direction);
    const double Speed = static_cast<double>(Knock) * 100.0;
    return FVector(H.X * Speed, H.Y * Speed, HitLift);
}

// Gives 1.01, 0.01 or -0.99; the small addition keeps a dead-centre hit from scaling to zero.
double BladeKnockScale(double SideOffset)
{
    const double Sign = SideOffset > 0.0 ? 1.0 : (SideOffset < 0.0 ? -1.0 : 0.0);
    return Sign + 0.01;
}

FVector SpinKnockDirection(const FVector& BarLocation, const FVector& ActorLocation, float Direction)
{
    // The outward direction turned a quarter: (1, 0) becomes (0, 1), and a negative Direction
    // reverses it.
    const FVector N = FlatUnit(ActorLocation - BarLocation);
    return FVector(-N.Y, N.X, 0.0) * static_cast<double>(Direction);
}

FVector RiftKnockDirection(const FVector& Forward, const FVector& BarLocation, const FVector& ActorLocation)
{
    const FVector Along = Forward * FVector::DotProduct(Forward, ActorLocation - BarLocation);
    const double Length = Along.Size();
    const FVector Unit = Length < 0.0001 ? FVector(0.0, 0.0, 0.0) : Along / Length;
    return Unit + FVector(0.0, 0.0, 0.01);
}

bool IsTileDown(double FallAt, double Now, float BackSeconds)
{
    // A negative FallAt means no fall is set. With FallAt 10 and BackSeconds 3 the tile is down
    // from 10 until just before 13.
    return FallAt >= 0.0 && FallAt <= Now && Now < FallAt + static_cast<double>(BackSeconds);
}

double TileShake(double FallAt, float FallDelay, double Now)
{
    // With FallAt 10 and FallDelay 1 it shakes from 9 until 10, by at most 3 either way.
    const double ArmedAt = FallAt - static_cast<double>(FallDelay);
    if (FallAt < 0.0 || Now < ArmedAt || Now >= FallAt)
    {
        return 0.0;
    }
    return std::sin(70.0 * (Now - ArmedAt)) * 3.0;
}

float WaveFront(float Start, float End, double StartsAt, double Now, float Speed)
{
    if (StartsAt < 0.0)
    {
        return -1.0f;
    }
    // Start 500 at speed 4 has reached 1300 after two seconds; the front stops at End.
    const double Run = std::max(Now - StartsAt, 0.0) * static_cast<double>(Speed) * 100.0;
    return std::min(static_cast<float>(static_cast<double>(Start) + Run), End);
}

bool IsGateOpen(int32 Mask, int32 Index)
{
    if (Index >= GateBits)
    {
        return true;
    }
    return Index >= 0 && (static_cast<uint32>(Mask) & (1u << static_cast<uint32>(Index))) != 0;
}

// Weights {1, 0, 3, 0} with K 2.5: the first takes 1, the 1.5 left falls within 3, so index 2. A K
// at or past the sum gives the last positive weight, and no positive weight gives index 0.
EVNSpawnSurface PickSurface(const float (&Weights)[4], float K)
{
    int32 LastPositive = 0;
    float Left = K;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        const float Weight = Weights[Index];
        if (Weight > 0.0f)
        {
            if (Left < Weight)
            {
                return static_cast<EVNSpawnSurface>(Index);
            }
            LastPositive = Index;
            Left -= Weight;
        }
    }
    return static_cast<EVNSpawnSurface>(LastPositive);
}
} // namespace Vorna::Hazard
