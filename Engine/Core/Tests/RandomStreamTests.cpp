/*
 * Pins the number sequence of FRandomStream, so that a given seed keeps giving the same results.
 * Reference draws fix the generator itself; the helpers are then checked for range, for their
 * relation to the plain fraction and for how many draws they take. The draw count matters because
 * the current seed is the whole position in the sequence, and one extra draw shifts all later
 * results. The last test covers CRand15, which uses the global C generator instead of a stream.
 */
#include "Core/RandomStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

TEST(RandomStream, ReferenceDrawsForKnownSeeds)
{
    struct FCase
    {
        int32 Seed;
        double Draws[3];
        // Unsigned so that states above 0x7FFFFFFF can be written in hex; the test casts it to
        // int32 to compare.
        uint32 StateAfter;
    };
    const FCase Cases[] = {
        {1, {0.25703275203704834, 0.31963860988616943, 0.06753051280975342}, 0x1149AF32u},
        {3, {0.3484487533569336, 0.728961706161499, 0.2881251573562622}, 0x49C2924Cu},
        {42, {0.131058931350708, 0.21076202392578125, 0.5897196531295776}, 0x96F7DEC7u},
        {-1, {0.16561686992645264, 0.9103155136108398, 0.8469359874725342}, 0xD8D0CC18u},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Seed);
        FRandomStream Stream(Case.Seed);
        EXPECT_EQ(Stream.GetCurrentSeed(), Case.Seed);
        for (double Expected : Case.Draws)
        {
            // Exact comparison is sound here because a float widens to double without rounding.
            EXPECT_EQ(static_cast<double>(Stream.GetFraction()), Expected);
        }
        EXPECT_EQ(Stream.GetCurrentSeed(), static_cast<int32>(Case.StateAfter));
        EXPECT_EQ(Stream.GetInitialSeed(), Case.Seed);
    }
}

TEST(RandomStream, DefaultSeedIsZeroAndResetReplays)
{
    FRandomStream Default;
    FRandomStream Zero(0);
    EXPECT_EQ(Default.GetInitialSeed(), 0);
    EXPECT_EQ(Default.FRand(), Zero.GetFraction());
    // One step is state × 196314165 + 907633515 mod 2^32, so from seed 0 the product vanishes and
    // the increment is left.
    EXPECT_EQ(static_cast<uint32>(Default.GetCurrentSeed()), 907633515u);

    FRandomStream Stream(77);
    const float First = Stream.GetFraction();
    const float Second = Stream.GetFraction();
    // A copy carries the current position, so both streams go on with the same third draw.
    FRandomStream Fork = Stream;
    EXPECT_EQ(Fork.GetFraction(), Stream.GetFraction());
    Stream.Reset();
    EXPECT_EQ(Stream.GetCurrentSeed(), 77);
    EXPECT_EQ(Stream.GetFraction(), First);
    EXPECT_EQ(Stream.GetFraction(), Second);
    Stream.Initialize(-5);
    EXPECT_EQ(Stream.GetInitialSeed(), -5);
    EXPECT_EQ(Stream.GetCurrentSeed(), -5);
}

TEST(RandomStream, FractionsAreWholeStepsOfTwoToMinus23BelowOne)
{
    FRandomStream Stream(9);
    for (int32 I = 0; I < 10000; ++I)
    {
        // 8388608 is 2^23, and scaling by a power of two is exact in a double, so a fraction off
        // the grid would show as a non-integer.
        const double Steps = Stream.GetFraction() * 8388608.0;
        ASSERT_EQ(Steps, std::floor(Steps));
        ASSERT_GE(Steps, 0.0);
        ASSERT_LT(Steps, 8388608.0);
    }
    // The seed whose next state is all ones gives the largest fraction, still below 1.
    // 0x734454C4 is (0xFFFFFFFF − 907633515) × 196314165⁻¹ mod 2^32.
    FRandomStream Top(static_cast<int32>(0x734454C4u));
    // Drawn from a second stream, since the draw moves the state and Top must still be at its seed
    // for the check below.
    const uint32 Next = FRandomStream(static_cast<int32>(0x734454C4u)).GetUnsignedInt();
    EXPECT_EQ(Next, 0xFFFFFFFFu);
    // This is 8388607 / 8388608, the highest step on the 2^23 grid.
    EXPECT_EQ(Top.GetFraction(), 1.0f - 1.0f / 8388608.0f);
}

TEST(RandomStream, IntegerHelpersFollowTheFraction)
{
    FRandomStream Stream(1);
    FRandomStream Mirror(1);
    EXPECT_EQ(Stream.RandHelper(10), 2); // 0.257...
    EXPECT_EQ(Stream.RandRange(-5, 4), -2); // -5 + trunc(0.3196 × 10)
    EXPECT_EQ(Stream.FRandRange(10.0f, 20.0f), 10.0f + 10.0f * 0.06753051280975342f);
    // Three helper calls were made above and each must cost exactly one draw, so three plain draws
    // bring Mirror to the same state.
    for (int32 I = 0; I < 3; ++I)
    {
        Mirror.GetFraction();
    }
    EXPECT_EQ(Stream.GetCurrentSeed(), Mirror.GetCurrentSeed());
}

TEST(RandomStream, RangesAreInclusiveAndEmptyRangesDoNotDraw)
{
    FRandomStream Stream(5);
    bool bSeen[7] = {};
    for (int32 I = 0; I < 2000; ++I)
    {
        const int32 Value = Stream.RandRange(-3, 3);
        ASSERT_GE(Value, -3);
        ASSERT_LE(Value, 3);
        // Shifts −3..3 to slots 0..6, to prove later that both ends of the range are reached.
        bSeen[Value + 3] = true;
        const int32 Index = Stream.RandHelper(4);
        ASSERT_GE(Index, 0);
        ASSERT_LT(Index, 4);
    }
    for (bool bHit : bSeen)
    {
        EXPECT_TRUE(bHit);
    }

    // A count of zero or less gives 0, and a reversed range gives its first bound, all without
    // moving the state. A range of one value has a known answer too, yet it does draw.
    const int32 Before = Stream.GetCurrentSeed();
    EXPECT_EQ(Stream.RandHelper(0), 0);
    EXPECT_EQ(Stream.RandHelper(-8), 0);
    EXPECT_EQ(Stream.RandRange(9, 2), 9);
    EXPECT_EQ(Stream.GetCurrentSeed(), Before);
    EXPECT_EQ(Stream.RandRange(6, 6), 6);
    EXPECT_NE(Stream.GetCurrentSeed(), Before);
}

TEST(RandomStream, FullIntRangeDoesNotOverflow)
{
    // The range holds 2^32 values, which doesn't fit in int32, so a span computed in that type
    // would overflow.
    constexpr int32 Lo = std::numeric_limits<int32>::min();
    constexpr int32 Hi = std::numeric_limits<int32>::max();
    FRandomStream Stream(3);
    bool bNegative = false;
    bool bPositive = false;
    for (int32 I = 0; I < 200; ++I)
    {
        const int32 Value = Stream.RandRange(Lo, Hi);
        bNegative |= Value < 0;
        bPositive |= Value > 0;
    }
    EXPECT_TRUE(bNegative && bPositive);
    // As a float, Hi rounds up to 2^31, so the result depends on the fraction staying below 1.
    FRandomStream Top(static_cast<int32>(0x734454C4u));
    EXPECT_EQ(Top.RandHelper(Hi), 2147483392); // trunc((1 − 2^-23) × 2^31), below Hi − 1
}

TEST(RandomStream, UnitVectorsAreDeterministicAndSpread)
{
    FRandomStream Stream(11);
    FRandomStream Again(11);
    FVector Sum;
    for (int32 I = 0; I < 20000; ++I)
    {
        const FVector V = Stream.VRand();
        ASSERT_NEAR(V.Size(), 1.0, 1e-12);
        ASSERT_EQ(V, Again.VRand());
        Sum += V;
    }
    // Evenly spread unit vectors nearly cancel: the mean of 20000 has a length of about 1/√20000,
    // or 0.007, so 0.02 leaves room while a lopsided spread would exceed it.
    EXPECT_LT((Sum / 20000.0).Size(), 0.02);

    // Every try uses exactly three draws.
    FRandomStream Counted(11);
    Counted.VRand();
    FRandomStream Stepper(11);
    int32 Draws = 0;
    // Counts plain draws until the state matches the one VRand left behind; the limit of 300 ends
    // the loop if it is not met.
    while (Stepper.GetCurrentSeed() != Counted.GetCurrentSeed() && Draws < 300)
    {
        Stepper.GetFraction();
        ++Draws;
    }
    EXPECT_EQ(Draws % 3, 0);
    EXPECT_GT(Draws, 0);
}

TEST(RandomStream, CRand15MasksTheRuntimeGenerator)
{
    // Seeding twice with the same number makes CRand15 see the same raw value as Raw.
    std::srand(12345);
    const int Raw = std::rand();
    std::srand(12345);
    EXPECT_EQ(CRand15(), Raw & 0x7FFF);
    for (int32 I = 0; I < 1000; ++I)
    {
        const int32 Value = CRand15();
        ASSERT_GE(Value, 0);
        ASSERT_LE(Value, 0x7FFF);
    }
}
