// FMath: the engine's scalar maths. Rounding follows the engine's exact forms
// (halves round up, computed through 2x + 0.5) because replicated inputs are
// turned into counts on every machine and must agree bit for bit.
// Every float-to-int conversion here saturates: NaN gives 0, values beyond the
// integer range give its minimum or maximum. None of them is undefined behaviour.
#pragma once
#include "Core/CoreTypes.h"

#include <cmath>
#include <limits>
#include <type_traits>

struct FMath
{
    static constexpr double PI = 3.141592653589793;
    static constexpr double TwoPi = 2.0 * PI;
    static constexpr double HalfPi = 0.5 * PI;
    // Single-precision constants as float code computes them: 2π rounded to
    // float, and 180 / π divided in float (one step below the nearest float to 180/π).
    static constexpr float TwoPiF = 6.2831855f;
    static constexpr float RadToDegF = 57.295776f;
    static constexpr double KindaSmallNumber = 1e-4;
    static constexpr double SmallNumber = 1e-8;

    // Saturating conversion toward zero: NaN → 0, out of range → the nearest limit.
    template <typename IntType, typename FloatType>
    static IntType SaturateToInt(FloatType Value)
    {
        static_assert(std::is_integral_v<IntType> && std::is_floating_point_v<FloatType>);
        // 2^(bits-1) is exact in both float and double, so both bounds compare exactly.
        constexpr FloatType Limit = static_cast<FloatType>(static_cast<uint64>(1) << (sizeof(IntType) * 8 - 1));
        if (std::isnan(Value))
        {
            return 0;
        }
        if (Value >= Limit)
        {
            return std::numeric_limits<IntType>::max();
        }
        if (Value < -Limit)
        {
            return std::numeric_limits<IntType>::min();
        }
        return static_cast<IntType>(Value);
    }

    // Round to nearest, halves up: nearest-even of 2x + 0.5 (in the argument's own
    // precision), then halved rounding down. Note 0.49999997f → 1 by this form.
    static int32 RoundToInt(float Value) { return SaturateToInt<int32>(HalveDown(std::nearbyint(2.0f * Value + 0.5f))); }
    static int32 RoundToInt(double Value) { return SaturateToInt<int32>(HalveDown(std::nearbyint(2.0 * Value + 0.5))); }
    static int64 RoundToInt64(double Value) { return SaturateToInt<int64>(HalveDown(std::nearbyint(2.0 * Value + 0.5))); }

    // −(nearest-even of (−0.5 − 2x), halved rounding down).
    static int32 CeilToInt(float Value) { return SaturateToInt<int32>(-HalveDown(std::nearbyint(-0.5f - 2.0f * Value))); }
    static int32 CeilToInt(double Value) { return SaturateToInt<int32>(-HalveDown(std::nearbyint(-0.5 - 2.0 * Value))); }
    static int64 CeilToInt64(double Value) { return SaturateToInt<int64>(std::ceil(Value)); }

    // floor(v + 0.5), for rules stated in exactly that form.
    static double FloorHalfUp(double Value) { return std::floor(Value + 0.5); }
    static int32 FloorHalfUpToInt(double Value) { return SaturateToInt<int32>(FloorHalfUp(Value)); }

    static int32 TruncToInt(float Value) { return SaturateToInt<int32>(Value); }
    static int32 TruncToInt(double Value) { return SaturateToInt<int32>(Value); }
    static int64 TruncToInt64(double Value) { return SaturateToInt<int64>(Value); }
    static int32 FloorToInt(float Value) { return SaturateToInt<int32>(std::floor(Value)); }
    static int32 FloorToInt(double Value) { return SaturateToInt<int32>(std::floor(Value)); }
    static int64 FloorToInt64(double Value) { return SaturateToInt<int64>(std::floor(Value)); }

    template <typename T>
    static constexpr T Max(const T A, const T B)
    {
        return A >= B ? A : B;
    }
    template <typename T>
    static constexpr T Min(const T A, const T B)
    {
        return A <= B ? A : B;
    }
    // One-dimensional gradient noise: 0 at every whole number, smooth between, within -0.5..0.5;
    // the same everywhere for the same input (a fixed table, no state).
    static float PerlinNoise1D(float Value);

    // X below Lo gives Lo; otherwise X when below Hi, else Hi (so a NaN X gives Hi).
    template <typename T>
    static constexpr T Clamp(const T X, const T Lo, const T Hi)
    {
        return X < Lo ? Lo : (X < Hi ? X : Hi);
    }
    template <typename T>
    static constexpr T Abs(const T A)
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            return std::fabs(A);
        }
        else
        {
            return A < T(0) ? -A : A;
        }
    }
    // −1, 0 or +1 (0 for NaN).
    template <typename T>
    static constexpr T Sign(const T A)
    {
        return A > T(0) ? T(1) : (A < T(0) ? T(-1) : T(0));
    }
    template <typename T>
    static constexpr T Square(const T A)
    {
        return A * A;
    }
    template <typename T, typename U>
    static constexpr T Lerp(const T& A, const T& B, const U& Alpha)
    {
        return A + (B - A) * Alpha;
    }

    static bool IsNearlyEqual(double A, double B, double Tolerance = SmallNumber) { return Abs(A - B) <= Tolerance; }
    static bool IsNearlyZero(double Value, double Tolerance = SmallNumber) { return Abs(Value) <= Tolerance; }

    // Fraction of the way Value lies from Lo to Hi; for an empty range, 1 at or past Hi, else 0.
    static double GetRangePct(double Lo, double Hi, double Value);
    // Value clamped to [InA, InB], mapped to the same fraction of [OutA, OutB].
    static double GetMappedRangeValueClamped(double InA, double InB, double OutA, double OutB, double Value);

    // Moves by the remaining distance × clamp(dt × speed, 0, 1): fast start, ease out.
    // Speed <= 0 or a squared distance below SmallNumber jumps to Target.
    static double FInterpTo(double Current, double Target, double DeltaTime, double InterpSpeed);
    // Moves at most InterpSpeed × dt toward Target. Speed <= 0 jumps to Target.
    static double FInterpConstantTo(double Current, double Target, double DeltaTime, double InterpSpeed);
    // c²(3 − 2c) with c = (X − A) / (B − A) clamped to [0, 1].
    static double SmoothStep(double A, double B, double X);

    // C fmod: the result has the sign of X (and a zero Y gives NaN, as in C).
    static double Fmod(double X, double Y) { return std::fmod(X, Y); }

    static constexpr double DegreesToRadians(double Degrees) { return Degrees * (PI / 180.0); }
    static constexpr double RadiansToDegrees(double Radians) { return Radians * (180.0 / PI); }

private:
    // Floor division by two of an integer-valued number; exact in floating point.
    static float HalveDown(float IntegralValue) { return std::floor(IntegralValue * 0.5f); }
    static double HalveDown(double IntegralValue) { return std::floor(IntegralValue * 0.5); }
};
