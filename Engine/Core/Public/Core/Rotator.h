// FRotator: pitch, yaw and roll in degrees, applied roll first, then pitch, then yaw.
// Conventions (pinned by tests): +pitch lifts +X toward +Z, +yaw turns +X toward +Y,
// +roll turns +Y (right) toward −Z and +Z (up) toward +Y.
// The rotated axes are
//   X = (cp·cy, cp·sy, sp)
//   Y = (sr·sp·cy − cr·sy, sr·sp·sy + cr·cy, −sr·cp)
//   Z = (−(cr·sp·cy + sr·sy), cy·sr − cr·sp·sy, cr·cp)
#pragma once
#include "Core/MathUtil.h"
#include "Core/Vector.h"

#include <string>

struct FQuat;

struct FRotator
{
    double Pitch = 0.0;
    double Yaw = 0.0;
    double Roll = 0.0;

    constexpr FRotator() = default;
    constexpr FRotator(double InPitch, double InYaw, double InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
    explicit FRotator(const FQuat& Quat);

    static const FRotator ZeroRotator;

    constexpr FRotator operator+(const FRotator& R) const { return {Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll}; }
    constexpr FRotator operator-(const FRotator& R) const { return {Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll}; }
    constexpr FRotator operator*(double Scale) const { return {Pitch * Scale, Yaw * Scale, Roll * Scale}; }
    constexpr FRotator& operator+=(const FRotator& R) { return *this = *this + R; }
    constexpr FRotator& operator-=(const FRotator& R) { return *this = *this - R; }
    constexpr bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }

    // Same orientation per axis within Tolerance degrees (so 0 equals 360).
    bool Equals(const FRotator& R, double Tolerance = FMath::KindaSmallNumber) const;
    bool IsNearlyZero(double Tolerance = FMath::KindaSmallNumber) const;
    bool ContainsNaN() const;

    // The rotated +X (same as GetForwardVector).
    FVector Vector() const;
    FVector GetForwardVector() const;
    FVector GetRightVector() const;
    FVector GetUpVector() const;
    FQuat Quaternion() const;

    FVector RotateVector(const FVector& V) const;
    FVector UnrotateVector(const FVector& V) const;
    // The rotation that undoes this one (through the quaternion: not just negated angles).
    FRotator GetInverse() const;

    // Each axis into (−180, 180].
    FRotator GetNormalized() const;
    void Normalize() { *this = GetNormalized(); }
    // Each axis into [0, 360).
    FRotator GetDenormalized() const;

    // [0, 360); NaN stays NaN.
    static double ClampAxis(double Angle);
    // (−180, 180]; NaN stays NaN.
    static double NormalizeAxis(double Angle);

    // "P=%f Y=%f R=%f".
    std::string ToString() const;
};

inline constexpr FRotator FRotator::ZeroRotator{0.0, 0.0, 0.0};
