#include "Core/Quat.h"

#include "Core/Format.h"
#include "Core/Rotator.h"

#include <cmath>

FQuat::FQuat(const FVector& Axis, double AngleRad)
{
    const double S = std::sin(0.5 * AngleRad);
    X = Axis.X * S;
    Y = Axis.Y * S;
    Z = Axis.Z * S;
    W = std::cos(0.5 * AngleRad);
}

FQuat::FQuat(const FRotator& Rotator) : FQuat(Rotator.Quaternion())
{
}

bool FQuat::ContainsNaN() const
{
    return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z) || !std::isfinite(W);
}

void FQuat::Normalize(double Tolerance)
{
    const double SquareSum = SizeSquared();
    if (!(SquareSum >= Tolerance) || !std::isfinite(SquareSum))
    {
        *this = Identity;
        return;
    }
    *this = *this * (1.0 / std::sqrt(SquareSum));
}

FQuat FQuat::GetNormalized(double Tolerance) const
{
    FQuat Result = *this;
    Result.Normalize(Tolerance);
    return Result;
}

FVector FQuat::RotateVector(const FVector& V) const
{
    // v' = v + 2w(q × v) + 2 q × (q × v), with q the vector part.
    const FVector Q(X, Y, Z);
    const FVector T = Q.Cross(V) * 2.0;
    return V + T * W + Q.Cross(T);
}

FVector FQuat::UnrotateVector(const FVector& V) const
{
    return Inverse().RotateVector(V);
}

FRotator FQuat::Rotator() const
{
    const double SquareSum = SizeSquared();
    const double S = SquareSum > 0.0 ? 2.0 / SquareSum : 0.0;
    // Rotated +X, and the Z components of rotated +Y and +Z.
    const double XX = 1.0 - S * (Y * Y + Z * Z);
    const double XY = S * (X * Y + W * Z);
    const double XZ = S * (X * Z - W * Y);
    const double YZ = S * (Y * Z + W * X);
    const double ZZ = 1.0 - S * (X * X + Y * Y);
    const double Horizontal = std::sqrt(XX * XX + XY * XY);
    if (Horizontal < 1e-9)
    {
        // Looking straight up or down: only yaw ∓ roll is defined, so roll is 0
        // and the yaw comes from the rotated +Y.
        const double YX = S * (X * Y - W * Z);
        const double YY = 1.0 - S * (X * X + Z * Z);
        return FRotator(XZ > 0.0 ? 90.0 : -90.0, FMath::RadiansToDegrees(std::atan2(-YX, YY)), 0.0);
    }
    return FRotator(FMath::RadiansToDegrees(std::atan2(XZ, Horizontal)), FMath::RadiansToDegrees(std::atan2(XY, XX)),
                    FMath::RadiansToDegrees(std::atan2(-YZ, ZZ)));
}

bool FQuat::Equals(const FQuat& Q, double Tolerance) const
{
    const auto Near = [Tolerance](double A, double B) { return FMath::Abs(A - B) <= Tolerance; };
    return (Near(X, Q.X) && Near(Y, Q.Y) && Near(Z, Q.Z) && Near(W, Q.W)) ||
           (Near(X, -Q.X) && Near(Y, -Q.Y) && Near(Z, -Q.Z) && Near(W, -Q.W));
}

double FQuat::AngularDistance(const FQuat& Q) const
{
    // atan2 of the relative rotation stays precise for small angles, unlike acos.
    const FQuat Delta = Inverse() * Q;
    const double Sine = std::sqrt(Delta.X * Delta.X + Delta.Y * Delta.Y + Delta.Z * Delta.Z);
    return 2.0 * std::atan2(Sine, FMath::Abs(Delta.W));
}

double FQuat::GetAngle() const
{
    return 2.0 * std::acos(FMath::Clamp(W, -1.0, 1.0));
}

FQuat FQuat::Slerp(const FQuat& A, const FQuat& B, double Alpha)
{
    const double RawCosom = A.Dot(B);
    const double Cosom = FMath::Abs(RawCosom);
    double ScaleA = 1.0 - Alpha;
    double ScaleB = Alpha;
    // Nearly parallel: the linear blend is accurate and avoids dividing by sin(≈0).
    if (Cosom < 0.9999)
    {
        const double Omega = std::acos(Cosom);
        const double InvSin = 1.0 / std::sin(Omega);
        ScaleA = std::sin((1.0 - Alpha) * Omega) * InvSin;
        ScaleB = std::sin(Alpha * Omega) * InvSin;
    }
    if (RawCosom < 0.0)
    {
        ScaleB = -ScaleB;
    }
    return (A * ScaleA + B * ScaleB).GetNormalized();
}

std::string FQuat::ToString() const
{
    return VNPrintf("X=%.9f Y=%.9f Z=%.9f W=%.9f", X, Y, Z, W);
}
