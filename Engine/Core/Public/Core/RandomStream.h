// FRandomStream: the engine's seeded linear congruential stream. Same seed,
// same draws on every machine, which is what lets clients rebuild a level from
// a replicated seed. Each stream owns its state; copy it to fork a sequence.
// A draw first advances state = state × 196314165 + 907633515 (mod 2^32), then
// returns the float with mantissa state >> 9 in [1, 2), minus 1: [0, 1), in steps of 2^-23.
// Low bits are weak: use the range helpers, never state % N.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector.h"

#include <string>

class FRandomStream
{
public:
    FRandomStream() = default;
    explicit FRandomStream(int32 InSeed) { Initialize(InSeed); }

    // Sets both the initial and the current seed.
    void Initialize(int32 InSeed);
    // Back to the initial seed: the same draws again.
    void Reset() { State = static_cast<uint32>(InitialSeed); }

    int32 GetInitialSeed() const { return InitialSeed; }
    // The current state read as int32.
    int32 GetCurrentSeed() const { return static_cast<int32>(State); }

    // One draw in [0, 1).
    float GetFraction();
    float FRand() { return GetFraction(); }
    // Advances and returns the new state.
    uint32 GetUnsignedInt();

    // [0, A): min(trunc(fraction × A), A − 1); 0 without drawing when A <= 0.
    int32 RandHelper(int32 A);
    // [Min, Max], inclusive: Min + RandHelper(Max − Min + 1), computed without
    // overflow for any pair; Min without drawing when Max < Min.
    int32 RandRange(int32 Min, int32 Max);
    // Min + (Max − Min) × fraction, in single precision.
    float FRandRange(float Min, float Max);
    // A uniformly distributed unit vector: three draws per try (each mapped to
    // [−1, 1)), retried until the point lies inside the unit ball and not within
    // 1e-2 of its centre (squared length 1e-4), then scaled to unit length.
    // About 1.9 tries on average.
    FVector VRand();

    std::string ToString() const;

private:
    int64 RandHelper64(int64 A);

    int32 InitialSeed = 0;
    uint32 State = 0;
};

// The C runtime's rand() cut to 15 bits (glibc's RAND_MAX is 2^31 − 1; game
// rules were written for 15). Unseeded, it repeats the same sequence every run.
int32 CRand15();
