/*
 * Fixes the numeric behaviour of FMath: rounding in float and double, saturation at the integer
 * limits, clamping, interpolation, and a one-dimensional noise function. Most tests are tables or
 * single calls with exact results, because halves, NaN and values next to a limit are where a
 * rewritten formula would differ. The noise test instead walks a whole period and checks bounds
 * and smoothness.
 */
#include "Core/MathUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int32 Int32Max = std::numeric_limits<int32>::max();
constexpr int32 Int32Min = std::numeric_limits<int32>::min();
constexpr int64 Int64Max = std::numeric_limits<int64>::max();
constexpr int64 Int64Min = std::numeric_limits<int64>::min();
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
} // namespace

// The expected values follow from taking 2x + 0.5, rounding it to the nearest integer with ties to
// even, and halving that downwards. For 2.5 this is 5.5, then 6, then 3. For -2.5 it is -4.5, then
// -4, then -2, so halves go up and not away from zero.
TEST(Rounding, RoundToIntRoundsHalvesUpThroughTwoXPlusHalf)
{
    struct FCase
    {
        float Value;
        int32 Expected;
    };
    const FCase FloatCases[] = {
        {0.5f, 1},   {-0.5f, 0},  {2.5f, 3},   {-2.5f, -2}, {1.5f, 2}, {-1.5f, -1}, {0.49f, 0}, {-0.51f, -1},
        // 2x + 0.5 is 1.49999994, which rounds to 1.5 in float before nearbyint.
        {0.49999997f, 1},
        // 2x + 0.5 is not representable at this magnitude; the even neighbour keeps the value.
        {8388609.0f, 8388609},
        {0.0f, 0},   {-0.0f, 0},
    };
    for (const FCase& Case : FloatCases)
    {
        EXPECT_EQ(FMath::RoundToInt(Case.Value), Case.Expected) << Case.Value;
    }

    struct FDoubleCase
    {
        double Value;
        int32 Expected;
    };
    const FDoubleCase DoubleCases[] = {
        {0.5, 1}, {-0.5, 0}, {2.5, 3}, {-2.5, -2}, {-3.5, -3}, {0.49999999999999994, 1}, {2147483647.0, Int32Max},
        {-2147483648.0, Int32Min},
    };
    for (const FDoubleCase& Case : DoubleCases)
    {
        EXPECT_EQ(FMath::RoundToInt(Case.Value), Case.Expected) << Case.Value;
    }
    // These lie outside the int32 range, so the 64-bit version can't go through the 32-bit one.
    // Halves still go up, here towards zero for the negative value.
    EXPECT_EQ(FMath::RoundToInt64(4000000000.5), 4000000001);
    EXPECT_EQ(FMath::RoundToInt64(-4000000000.5), -4000000000);
}

TEST(Rounding, CeilToIntUsesTheMirroredFormInBothPrecisions)
{
    struct FCase
    {
        double Value;
        int32 Expected;
    };
    const FCase Cases[] = {
        {1.0, 1}, {1.2, 2}, {-1.2, -1}, {0.0, 0}, {-0.5, 0}, {2.5, 3}, {-2.5, -2}, {1e-6, 1}, {-0.999, 0},
    };
    for (const FCase& Case : Cases)
    {
        // The argument type picks the overload, so the cast is what makes the float version run.
        EXPECT_EQ(FMath::CeilToInt(static_cast<float>(Case.Value)), Case.Expected) << Case.Value;
        EXPECT_EQ(FMath::CeilToInt(Case.Value), Case.Expected) << Case.Value;
    }
    EXPECT_EQ(FMath::CeilToInt64(-1.5), -1);
    EXPECT_EQ(FMath::CeilToInt64(5e9 + 0.25), 5000000001);
}

TEST(Rounding, TruncFloorAndFloorHalfUp)
{
    // Truncation drops the fraction towards zero while floor goes down, so they part for negative
    // input: -5e9 - 0.5 gives -5000000000 and -5000000001. FloorHalfUp matches floor(x + 0.5):
    // -2.5 becomes -2, and 2.4999 stays at 2.
    EXPECT_EQ(FMath::TruncToInt(-1.7), -1);
    EXPECT_EQ(FMath::TruncToInt(1.7f), 1);
    EXPECT_EQ(FMath::FloorToInt(-1.2), -2);
    EXPECT_EQ(FMath::FloorToInt(-1.2f), -2);
    EXPECT_EQ(FMath::FloorToInt64(-5e9 - 0.5), -5000000001);
    EXPECT_EQ(FMath::TruncToInt64(-5e9 - 0.5), -5000000000);
    EXPECT_EQ(FMath::FloorHalfUp(2.5), 3.0);
    EXPECT_EQ(FMath::FloorHalfUp(-2.5), -2.0);
    EXPECT_EQ(FMath::FloorHalfUpToInt(-0.5), 0);
    EXPECT_EQ(FMath::FloorHalfUpToInt(2.4999), 2);
}

TEST(Rounding, EveryConversionSaturatesAndMapsNaNToZero)
{
    struct FCase
    {
        double Value;
        int32 Expected32;
        int64 Expected64;
    };
    const FCase Cases[] = {
        {NaN, 0, 0},
        {1e30, Int32Max, Int64Max},
        {-1e30, Int32Min, Int64Min},
        {Inf, Int32Max, Int64Max},
        {-Inf, Int32Min, Int64Min},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Value);
        // 1e30 still fits a float, and NaN and the infinities survive the cast, so the same
        // expectations hold in both precisions.
        const float F = static_cast<float>(Case.Value);
        EXPECT_EQ(FMath::RoundToInt(F), Case.Expected32);
        EXPECT_EQ(FMath::RoundToInt(Case.Value), Case.Expected32);
        EXPECT_EQ(FMath::CeilToInt(F), Case.Expected32);
        EXPECT_EQ(FMath::CeilToInt(Case.Value), Case.Expected32);
        EXPECT_EQ(FMath::TruncToInt(F), Case.Expected32);
        EXPECT_EQ(FMath::TruncToInt(Case.Value), Case.Expected32);
        EXPECT_EQ(FMath::FloorToInt(F), Case.Expected32);
        EXPECT_EQ(FMath::FloorToInt(Case.Value), Case.Expected32);
        EXPECT_EQ(FMath::FloorHalfUpToInt(Case.Value), Case.Expected32);
        EXPECT_EQ(FMath::RoundToInt64(Case.Value), Case.Expected64);
        EXPECT_EQ(FMath::CeilToInt64(Case.Value), Case.Expected64);
        EXPECT_EQ(FMath::TruncToInt64(Case.Value), Case.Expected64);
        EXPECT_EQ(FMath::FloorToInt64(Case.Value), Case.Expected64);
    }
}

TEST(Rounding, ValuesJustPastTheIntRangeSaturateInsteadOfWrapping)
{
    // Each input is near the limit and leaves the range only through rounding: 2147483647.5 goes
    // up to 2147483648, one past Int32Max.
    EXPECT_EQ(FMath::RoundToInt(2147483647.5), Int32Max);
    EXPECT_EQ(FMath::RoundToInt(-2147483648.6), Int32Min);
    EXPECT_EQ(FMath::CeilToInt(2147483647.1), Int32Max);
    // 2^31 is an exact float but Int32Max isn't, and converting the limit to float yields 2^31
    // itself. A check that only refuses values greater than that would let this one through. The
    // negative limit, -2^31, is exact and must come back unchanged.
    EXPECT_EQ(FMath::TruncToInt(2147483648.0f), Int32Max);
    EXPECT_EQ(FMath::TruncToInt(-2147483648.0f), Int32Min);
    EXPECT_EQ(FMath::TruncToInt64(9223372036854775808.0), Int64Max);
    EXPECT_EQ(FMath::TruncToInt64(-9223372036854775808.0), Int64Min);
    // This fits an int64, but twice its value doesn't. An implementation that doubles first must
    // not saturate here.
    EXPECT_EQ(FMath::RoundToInt64(9.2e18), 9200000000000000000);
}

TEST(MathHelpers, MinMaxClampKeepTheirNaNConvention)
{
    // Max(a, b) = a >= b ? a : b and Min(a, b) = a <= b ? a : b: a NaN first argument loses.
    EXPECT_EQ(FMath::Max(NaN, 1.0), 1.0);
    EXPECT_TRUE(std::isnan(FMath::Max(1.0, NaN)));
    EXPECT_EQ(FMath::Min(NaN, 1.0), 1.0);
    // The upper limit wins for NaN, which fits taking Min first: Min(NaN, 1.0) is 1.0, and
    // Max(1.0, 0.0) keeps it.
    EXPECT_EQ(FMath::Clamp(NaN, 0.0, 1.0), 1.0);
    EXPECT_EQ(FMath::Clamp(-5, 0, 10), 0);
    EXPECT_EQ(FMath::Clamp(15, 0, 10), 10);
    EXPECT_EQ(FMath::Clamp(7, 0, 10), 7);
    EXPECT_EQ(FMath::Sign(-3.5), -1.0);
    EXPECT_EQ(FMath::Sign(0.0), 0.0);
    EXPECT_EQ(FMath::Sign(2), 1);
    // 0.0 and -0.0 compare equal, so only the sign bit can show that Abs cleared the sign.
    EXPECT_FALSE(std::signbit(FMath::Abs(-0.0)));
}

TEST(MathHelpers, RangeMapping)
{
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(0.0, 1.0, 0.0, 50.0, 0.5), 25.0);
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(0.0, 1.0, 0.0, 50.0, 3.0), 50.0);
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(0.0, 1.0, 0.0, 50.0, -3.0), 0.0);
    // The input range may run downwards: (2.5 - 10) / (0 - 10) is 0.75, and 100 + 0.75 * 100 is
    // 175.
    EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(10.0, 0.0, 100.0, 200.0, 2.5), 175.0);
    // An empty input range is a step at its end, never a division by zero.
    EXPECT_EQ(FMath::GetRangePct(5.0, 5.0, 4.0), 0.0);
    EXPECT_EQ(FMath::GetRangePct(5.0, 5.0, 5.0), 1.0);
    EXPECT_DOUBLE_EQ(FMath::Lerp(10.0, 20.0, 0.25), 12.5);
}

TEST(MathHelpers, InterpolationSteps)
{
    // The arguments are current value, target, time step and speed. A speed of zero or less jumps
    // straight to the target, and so does a remaining distance as small as 5e-5.
    EXPECT_EQ(FMath::FInterpTo(0.0, 10.0, 0.1, 0.0), 10.0);
    EXPECT_EQ(FMath::FInterpTo(0.0, 10.0, 0.1, -1.0), 10.0);
    EXPECT_EQ(FMath::FInterpTo(10.0 - 5e-5, 10.0, 0.1, 1.0), 10.0);
    // The step is a share of the remaining distance, time times speed: 0.1 * 5 = 0.5 of 10 gives
    // 5. In the last call of this group the share would be 5, so it is capped at the whole
    // distance.
    EXPECT_DOUBLE_EQ(FMath::FInterpTo(0.0, 10.0, 0.1, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(FMath::FInterpTo(0.0, -10.0, 0.05, 5.0), -2.5);
    EXPECT_EQ(FMath::FInterpTo(0.0, 10.0, 1.0, 5.0), 10.0);

    // Here the step is a fixed length, 0.1 * 20 = 2, whatever the distance. From 9 a step of 20
    // would overshoot, so it stops at 10.
    EXPECT_DOUBLE_EQ(FMath::FInterpConstantTo(0.0, 10.0, 0.1, 20.0), 2.0);
    EXPECT_DOUBLE_EQ(FMath::FInterpConstantTo(0.0, -10.0, 0.1, 20.0), -2.0);
    EXPECT_EQ(FMath::FInterpConstantTo(9.0, 10.0, 1.0, 20.0), 10.0);
    EXPECT_EQ(FMath::FInterpConstantTo(0.0, 10.0, 0.1, 0.0), 10.0);
}

TEST(MathHelpers, SmoothStepAndFmod)
{
    EXPECT_EQ(FMath::SmoothStep(0.0, 2.0, -1.0), 0.0);
    EXPECT_EQ(FMath::SmoothStep(0.0, 2.0, 2.0), 1.0);
    // With t = 0.5 / 2 = 0.25, 3t^2 - 2t^3 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_DOUBLE_EQ(FMath::SmoothStep(0.0, 2.0, 0.5), 0.15625);
    EXPECT_DOUBLE_EQ(FMath::SmoothStep(0.0, 1.0, 0.5), 0.5);
    EXPECT_EQ(FMath::SmoothStep(3.0, 3.0, 3.0), 1.0);

    // The remainder takes the sign of the first argument, and the sign of the divisor has no
    // effect.
    EXPECT_DOUBLE_EQ(FMath::Fmod(-370.0, 360.0), -10.0);
    EXPECT_DOUBLE_EQ(FMath::Fmod(370.0, -360.0), 10.0);
}

TEST(MathHelpers, SinglePrecisionConstantsAreTheRoundedFloats)
{
    EXPECT_EQ(FMath::TwoPiF, static_cast<float>(2.0 * FMath::PI));
    EXPECT_EQ(static_cast<double>(FMath::TwoPiF), 6.2831854820251465);
    EXPECT_EQ(FMath::RadToDegF, 180.0f / static_cast<float>(FMath::PI));
    // Dividing in float lands one float below the value nearest to 180 / pi. Computing the
    // constant in double and casting it would change its last bit and fail here.
    EXPECT_EQ(static_cast<double>(FMath::RadToDegF), 57.2957763671875);
    EXPECT_DOUBLE_EQ(FMath::RadiansToDegrees(FMath::DegreesToRadians(37.0)), 37.0);
}

TEST(PerlinNoise1D, IsZeroAtWholeNumbersSmoothAndWithinAHalf)
{
    // Negative inputs and both sides of the wrap at 256 are included, where a wrong table index
    // would show first.
    for (float Whole : {-300.0f, -1.0f, 0.0f, 1.0f, 7.0f, 255.0f, 256.0f})
    {
        EXPECT_FLOAT_EQ(FMath::PerlinNoise1D(Whole), 0.0f) << Whole;
    }
    float Lowest = 0.0f;
    float Highest = 0.0f;
    float Previous = FMath::PerlinNoise1D(0.0f);
    // The steps of 0.01 run from 0 to 256, one full period of the table. The allowed change of
    // 0.02 per step caps the slope at about 2.
    for (int32 Step = 1; Step <= 256 * 100; ++Step)
    {
        const float Value = FMath::PerlinNoise1D(Step * 0.01f);
        ASSERT_LE(std::abs(Value - Previous), 0.02f) << "a jump at " << Step * 0.01f;
        Lowest = std::min(Lowest, Value);
        Highest = std::max(Highest, Value);
        Previous = Value;
    }
    EXPECT_GE(Lowest, -0.5f);
    EXPECT_LE(Highest, 0.5f);
    // Without these two checks a function that returned zero throughout would pass.
    EXPECT_LT(Lowest, -0.4f) << "it reaches near its bounds both ways";
    EXPECT_GT(Highest, 0.4f);
    EXPECT_NEAR(FMath::PerlinNoise1D(3.37f), FMath::PerlinNoise1D(3.37f + 256.0f), 1e-3) << "the table repeats every 256";
}
