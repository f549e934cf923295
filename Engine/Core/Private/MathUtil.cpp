/*
 * Plain numeric helpers that map a value between ranges and move a value toward a target step by
 * step.
 */
#include "Core/MathUtil.h"

double FMath::GetRangePct(double Lo, double Hi, double Value)
{
    const double Divisor = Hi - Lo;
    if (IsNearlyZero(Divisor))
    {
        // An empty range would divide by about zero, so it acts as a step at Hi.
        return Value >= Hi ? 1.0 : 0.0;
    }
    return (Value - Lo) / Divisor;
}

double FMath::GetMappedRangeValueClamped(double InA, double InB, double OutA, double OutB, double Value)
{
    // Mapping 5 from 0..10 to 100..200 gives 150, and 12 sticks at 200. A reversed input range
    // works too, as both differences change sign.
    const double Pct = Clamp(GetRangePct(InA, InB, Value), 0.0, 1.0);
    return Lerp(OutA, OutB, Pct);
}

double FMath::FInterpTo(double Current, double Target, double DeltaTime, double InterpSpeed)
{
    if (InterpSpeed <= 0.0)
    {
        return Target;
    }
    const double Dist = Target - Current;
    if (Square(Dist) < SmallNumber)
    {
        return Target;
    }
    // Moves by a share of the remaining distance: from 0 toward 10 with a share of 0.1 * 5 the
    // result is 5. The clamp prevents overshoot on a long frame.
    return Current + Dist * Clamp(DeltaTime * InterpSpeed, 0.0, 1.0);
}

double FMath::FInterpConstantTo(double Current, double Target, double DeltaTime, double InterpSpeed)
{
    if (InterpSpeed <= 0.0)
    {
        return Target;
    }
    const double Dist = Target - Current;
    if (Square(Dist) < SmallNumber)
    {
        return Target;
    }
    // A negative DeltaTime gives a zero step, which keeps the clamp's bounds in order.
    const double Step = Max(InterpSpeed * DeltaTime, 0.0);
    return Current + Clamp(Dist, -Step, Step);
}

double FMath::SmoothStep(double A, double B, double X)
{
    if (X < A)
    {
        return 0.0;
    }
    if (X >= B)
    {
        return 1.0;
    }
    // A equal to B cannot get here, since any X then took one of the two returns.
    const double C = (X - A) / (B - A);
    return C * C * (3.0 - 2.0 * C);
}
