/*
 * Turns pitch, yaw and roll in degrees into direction vectors, rotated vectors and quaternions.
 * The direction getters and both vector rotations work from the axes of ComputeAxes, while
 * GetInverse goes through FQuat and back. Comparison and normalization wrap each angle through
 * NormalizeAxis, which builds on ClampAxis.
 */
#include "Core/Rotator.h"

#include "Core/Format.h"
#include "Core/Quat.h"

#include <cmath>

namespace
{
struct FRotatorAxes
{
    FVector X;
    FVector Y;
    FVector Z;
};

FRotatorAxes ComputeAxes(const FRotator& R)
{
    const double P = FMath::DegreesToRadians(R.Pitch);
    const double Yw = FMath::DegreesToRadians(R.Yaw);
    const double Rl = FMath::DegreesToRadians(R.Roll);
    const double SP = std::sin(P);
    const double CP = std::cos(P);
    const double SY = std::sin(Yw);
    const double CY = std::cos(Yw);
    const double SR = std::sin(Rl);
    const double CR = std::cos(Rl);
    // The rotated +X, +Y and +Z, each of unit length and at right angles to the others. Yaw 90
    // alone gives X = (0, 1, 0) and Y = (-1, 0, 0); positive pitch lifts X, positive roll lowers
    // Y.
    return {
        FVector(CP * CY, CP * SY, SP),
        FVector(SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP),
        FVector(-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP),
    };
}
} // namespace

FRotator::FRotator(const FQuat& Quat) : FRotator(Quat.Rotator())
{
}

bool FRotator::Equals(const FRotator& R, double Tolerance) const
{
    // The difference is wrapped, not the angles, so 179 and -179 are 2 apart and 360 equals 0.
    // Axes are compared one by one: different triples for the same orientation do not match.
    return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
           FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
}

bool FRotator::IsNearlyZero(double Tolerance) const
{
    return Equals(ZeroRotator, Tolerance);
}

bool FRotator::ContainsNaN() const
{
    return !std::isfinite(Pitch) || !std::isfinite(Yaw) || !std::isfinite(Roll);
}

FVector FRotator::Vector() const
{
    return GetForwardVector();
}

FVector FRotator::GetForwardVector() const
{
    return ComputeAxes(*this).X;
}

FVector FRotator::GetRightVector() const
{
    return ComputeAxes(*this).Y;
}

FVector FRotator::GetUpVector() const
{
    return ComputeAxes(*this).Z;
}

FVector FRotator::RotateVector(const FVector& V) const
{
    const FRotatorAxes Axes = ComputeAxes(*this);
    return Axes.X * V.X + Axes.Y * V.Y + Axes.Z * V.Z;
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
    const FRotatorAxes Axes = ComputeAxes(*this);
    // The axes are orthonormal, so dot products with them apply the transpose, which is the
    // inverse of RotateVector.
    return FVector(Axes.X.Dot(V), Axes.Y.Dot(V), Axes.Z.Dot(V));
}

FQuat FRotator::Quaternion() const
{
    // Yaw about +Z after pitch and roll, which turn the other way round the
    // right-handed Y and X axes (see the header for the sign conventions).
    const double HalfP = FMath::DegreesToRadians(Pitch) * 0.5;
    const double HalfY = FMath::DegreesToRadians(Yaw) * 0.5;
    const double HalfR = FMath::DegreesToRadians(Roll) * 0.5;
    const double SP = std::sin(HalfP);
    const double CP = std::cos(HalfP);
    const double SY = std::sin(HalfY);
    const double CY = std::cos(HalfY);
    const double SR = std::sin(HalfR);
    const double CR = std::cos(HalfR);
    return FQuat(CR * SP * SY - SR * CP * CY, -CR * SP * CY - SR * CP * SY, CR * CP * SY - SR * SP * CY, CR * CP * CY + SR * SP * SY);
}

FRotator FRotator::GetInverse() const
{
    // Negating the three angles would not do, as the inverse also needs the turns in reverse
    // order. The resulting pitch lies within -90 to 90.
    return Quaternion().Inverse().Rotator();
}

FRotator FRotator::GetNormalized() const
{
    return FRotator(NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll));
}

FRotator FRotator::GetDenormalized() const
{
    return FRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll));
}

double FRotator::ClampAxis(double Angle)
{
    // fmod keeps the sign of its input: -450 leaves -90, which becomes 270 below.
    Angle = std::fmod(Angle, 360.0);
    if (Angle < 0.0)
    {
        Angle += 360.0;
    }
    // A tiny negative angle plus 360 rounds to 360 itself.
    return Angle >= 360.0 ? 0.0 : Angle;
}

double FRotator::NormalizeAxis(double Angle)
{
    Angle = ClampAxis(Angle);
    // The result lies in (-180, 180]: 270 becomes -90, and both 180 and -180 give 180.
    return Angle > 180.0 ? Angle - 360.0 : Angle;
}

std::string FRotator::ToString() const
{
    return VNPrintf("P=%f Y=%f R=%f", Pitch, Yaw, Roll);
}
