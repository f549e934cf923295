/*
 * Implements the FVector operations that normalise, compare, test for finite values, and convert
 * to a rotation or text. Normalising compares the squared length, not the length, with Tolerance.
 */
#include "Core/Vector.h"

#include "Core/Format.h"
#include "Core/Rotator.h"

FVector FVector::GetSafeNormal(double Tolerance, const FVector& ResultIfZero) const
{
    const double SquareSum = SizeSquared();
    // Comes before the tolerance test, so a unit vector is returned unchanged whatever the
    // Tolerance.
    if (SquareSum == 1.0)
    {
        return *this;
    }
    // Written so that a NaN length also takes the zero branch.
    if (!(SquareSum >= Tolerance) || !std::isfinite(SquareSum))
    {
        return ResultIfZero;
    }
    return *this * (1.0 / std::sqrt(SquareSum));
}

FVector FVector::GetSafeNormal2D(double Tolerance, const FVector& ResultIfZero) const
{
    return FVector(X, Y, 0.0).GetSafeNormal(Tolerance, ResultIfZero);
}

// On failure the vector keeps its old value, and the caller learns of it only from the result.
bool FVector::Normalize(double Tolerance)
{
    const double SquareSum = SizeSquared();
    if (!(SquareSum >= Tolerance) || !std::isfinite(SquareSum))
    {
        return false;
    }
    *this = *this * (1.0 / std::sqrt(SquareSum));
    return true;
}

bool FVector::IsNearlyZero(double Tolerance) const
{
    return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
}

bool FVector::Equals(const FVector& V, double Tolerance) const
{
    return (*this - V).IsNearlyZero(Tolerance);
}

// Infinite components count as well, not only NaN.
bool FVector::ContainsNaN() const
{
    return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z);
}

FRotator FVector::Rotation() const
{
    // A direction says nothing about roll, so it is 0. (0, 1, 0) gives yaw 90, and (0, 0, 1) gives
    // pitch 90.
    const double Yaw = FMath::RadiansToDegrees(std::atan2(Y, X));
    const double Pitch = FMath::RadiansToDegrees(std::atan2(Z, Size2D()));
    return FRotator(Pitch, Yaw, 0.0);
}

std::string FVector::ToString() const
{
    return VNPrintf("X=%3.3f Y=%3.3f Z=%3.3f", X, Y, Z);
}
