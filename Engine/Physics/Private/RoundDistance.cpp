#include "RoundDistance.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// Core gaps below this have no reliable direction.
constexpr double MinCoreGap = 1e-6;
// Cores this close to parallel (sine squared of their angle) count as parallel.
constexpr double ParallelSineSquared = 1e-10;

double Clamp01(double Value)
{
    return std::clamp(Value, 0.0, 1.0);
}

// The parameters along A and B of the cores' nearest points.
void NearestOnSegments(const FVector& A0, const FVector& DA, const FVector& B0, const FVector& DB, double& OutS, double& OutT)
{
    const FVector R = A0 - B0;
    const double LA = DA.Dot(DA);
    const double LB = DB.Dot(DB);
    const double F = DB.Dot(R);
    if (LA <= FMath::SmallNumber && LB <= FMath::SmallNumber)
    {
        OutS = 0.0;
        OutT = 0.0;
        return;
    }
    if (LA <= FMath::SmallNumber)
    {
        OutS = 0.0;
        OutT = Clamp01(F / LB);
        return;
    }
    const double C = DA.Dot(R);
    if (LB <= FMath::SmallNumber)
    {
        OutT = 0.0;
        OutS = Clamp01(-C / LA);
        return;
    }
    const double B = DA.Dot(DB);
    const double Denominator = LA * LB - B * B;
    if (Denominator <= ParallelSineSquared * LA * LB)
    {
        // Parallel: the middle of the stretch of A that lies beside B, or A's end nearest to B.
        const double SB0 = -C / LA;
        const double SB1 = (B - C) / LA;
        const double Lo = std::max(0.0, std::min(SB0, SB1));
        const double Hi = std::min(1.0, std::max(SB0, SB1));
        OutS = Lo <= Hi ? 0.5 * (Lo + Hi) : Clamp01(SB0 < 0.0 && SB1 < 0.0 ? 0.0 : 1.0);
        OutT = Clamp01((B * OutS + F) / LB);
        return;
    }
    OutS = Clamp01((B * F - C * LB) / Denominator);
    OutT = (B * OutS + F) / LB;
    if (OutT < 0.0)
    {
        OutT = 0.0;
        OutS = Clamp01(-C / LA);
    }
    else if (OutT > 1.0)
    {
        OutT = 1.0;
        OutS = Clamp01((B - C) / LA);
    }
}
} // namespace

FRoundDistance RoundDistance(const FVector& A0, const FVector& A1, double RadiusA, const FVector& B0, const FVector& B1, double RadiusB)
{
    const FVector DA = A1 - A0;
    const FVector DB = B1 - B0;
    double S = 0.0;
    double T = 0.0;
    NearestOnSegments(A0, DA, B0, DB, S, T);
    const FVector OnA = A0 + DA * S;
    const FVector OnB = B0 + DB * T;
    const FVector Between = OnA - OnB;
    const double Gap = Between.Size();
    FRoundDistance Result;
    if (Gap < MinCoreGap)
    {
        return Result;
    }
    Result.bValid = true;
    Result.Normal = Between / Gap;
    Result.Distance = Gap - RadiusA - RadiusB;
    Result.PointOnB = OnB + Result.Normal * RadiusB;
    return Result;
}
