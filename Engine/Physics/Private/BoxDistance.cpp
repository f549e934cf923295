#include "BoxDistance.h"

#include "Core/MathUtil.h"

#include <utility>
#include <cmath>

namespace
{
// Squared distance from P to the box, and the box's nearest point.
double PointBoxDistanceSquared(const FVector& P, const FVector& Half, FVector& OutNearest)
{
    OutNearest = FVector(FMath::Clamp(P.X, -Half.X, Half.X), FMath::Clamp(P.Y, -Half.Y, Half.Y), FMath::Clamp(P.Z, -Half.Z, Half.Z));
    return (P - OutNearest).SizeSquared();
}

// The t in [Lo, Hi] minimising the squared distance of Start + t * Delta to the box, on a piece
// where every axis keeps one side (inside its slab, or past its + or - face).
double MinimiseOnPiece(const FVector& Start, const FVector& Delta, const FVector& Half, double Lo, double Hi)
{
    const double Mid = 0.5 * (Lo + Hi);
    double A = 0.0;
    double B = 0.0;
    const double S[3] = {Start.X, Start.Y, Start.Z};
    const double D[3] = {Delta.X, Delta.Y, Delta.Z};
    const double H[3] = {Half.X, Half.Y, Half.Z};
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        const double AtMid = S[Axis] + D[Axis] * Mid;
        if (AtMid > H[Axis] || AtMid < -H[Axis])
        {
            // (S + D t - Face)^2 = D² t² + 2 D (S - Face) t + ...
            const double Face = AtMid > H[Axis] ? H[Axis] : -H[Axis];
            A += D[Axis] * D[Axis];
            B += 2.0 * D[Axis] * (S[Axis] - Face);
        }
    }
    if (A <= 0.0)
    {
        return B > 0.0 ? Lo : (B < 0.0 ? Hi : Mid);
    }
    return FMath::Clamp(-B / (2.0 * A), Lo, Hi);
}
} // namespace

FBoxDistance CapsuleBoxDistance(const FVector& SegmentA, const FVector& SegmentB, double Radius, const FVector& HalfExtent,
                                const FVector& BoxLocation, const FBasis& BoxBasis)
{
    const FVector Start = BoxBasis.Unrotate(SegmentA - BoxLocation);
    const FVector Delta = BoxBasis.Unrotate(SegmentB - SegmentA);

    // The pieces: where the segment crosses a face plane.
    double Breaks[8];
    int Count = 0;
    Breaks[Count++] = 0.0;
    const double S[3] = {Start.X, Start.Y, Start.Z};
    const double D[3] = {Delta.X, Delta.Y, Delta.Z};
    const double H[3] = {HalfExtent.X, HalfExtent.Y, HalfExtent.Z};
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        if (FMath::Abs(D[Axis]) < 1e-12)
        {
            continue;
        }
        for (double Face : {H[Axis], -H[Axis]})
        {
            const double T = (Face - S[Axis]) / D[Axis];
            if (T > 0.0 && T < 1.0)
            {
                Breaks[Count++] = T;
            }
        }
    }
    Breaks[Count++] = 1.0;
    // At most eight: a plain insertion sort.
    for (int I = 1; I < Count; ++I)
    {
        for (int J = I; J > 0 && Breaks[J] < Breaks[J - 1]; --J)
        {
            std::swap(Breaks[J], Breaks[J - 1]);
        }
    }

    double BestSquared = -1.0;
    FVector BestPoint;
    FVector BestNearest;
    for (int Piece = 0; Piece + 1 < Count; ++Piece)
    {
        const double T = MinimiseOnPiece(Start, Delta, HalfExtent, Breaks[Piece], Breaks[Piece + 1]);
        const FVector P = Start + Delta * T;
        FVector Nearest;
        const double Squared = PointBoxDistanceSquared(P, HalfExtent, Nearest);
        if (BestSquared < 0.0 || Squared < BestSquared)
        {
            BestSquared = Squared;
            BestPoint = P;
            BestNearest = Nearest;
        }
    }

    FBoxDistance Result;
    // The core itself at (or nearly at) the box: leave it to the general solver.
    if (BestSquared < 1e-12)
    {
        return Result;
    }
    const double Gap = std::sqrt(BestSquared);
    Result.bValid = true;
    Result.Distance = Gap - Radius;
    Result.Normal = BoxBasis.Rotate((BestPoint - BestNearest) / Gap);
    Result.PointOnBox = BoxLocation + BoxBasis.Rotate(BestNearest);
    return Result;
}
