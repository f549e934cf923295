// FQuat: a rotation as a unit quaternion (X, Y, Z vector part, W scalar part).
// A positive angle about an axis turns the other two axes the same way as the
// rotator's yaw does about +Z (+X toward +Y). A * B applies B first, then A.
// Most operations assume a unit quaternion; Normalize first when unsure.
#pragma once
#include "Core/MathUtil.h"
#include "Core/Vector.h"

#include <string>

struct FRotator;

struct FQuat
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double W = 1.0; // default-constructed quaternions are the identity

    constexpr FQuat() = default;
    constexpr FQuat(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    // Axis must be a unit vector; the angle is in radians.
    FQuat(const FVector& Axis, double AngleRad);
    explicit FQuat(const FRotator& Rotator);

    static const FQuat Identity;

    // Composition: (A * B).RotateVector(V) == A.RotateVector(B.RotateVector(V)).
    constexpr FQuat operator*(const FQuat& Q) const
    {
        return {
            W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y,
            W * Q.Y + Y * Q.W + Z * Q.X - X * Q.Z,
            W * Q.Z + Z * Q.W + X * Q.Y - Y * Q.X,
            W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z,
        };
    }
    constexpr FQuat operator+(const FQuat& Q) const { return {X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W}; }
    constexpr FQuat operator*(double Scale) const { return {X * Scale, Y * Scale, Z * Scale, W * Scale}; }
    constexpr bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }

    constexpr double Dot(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }
    constexpr double SizeSquared() const { return Dot(*this); }
    double Size() const { return std::sqrt(SizeSquared()); }
    bool IsNormalized() const { return FMath::Abs(1.0 - SizeSquared()) < 1e-4; }
    bool ContainsNaN() const;

    // Unit length; the identity when the squared size is below Tolerance (or not finite).
    void Normalize(double Tolerance = FMath::SmallNumber);
    FQuat GetNormalized(double Tolerance = FMath::SmallNumber) const;
    // The conjugate: the inverse of a unit quaternion.
    constexpr FQuat Inverse() const { return {-X, -Y, -Z, W}; }

    FVector RotateVector(const FVector& V) const;
    FVector UnrotateVector(const FVector& V) const;
    FVector GetAxisX() const { return RotateVector(FVector::ForwardVector); }
    FVector GetAxisY() const { return RotateVector(FVector::RightVector); }
    FVector GetAxisZ() const { return RotateVector(FVector::UpVector); }

    // Pitch is kept in [−90, 90]; at ±90 the roll is folded into the yaw (roll 0).
    FRotator Rotator() const;

    // Same rotation within Tolerance per component (q and −q are the same rotation).
    bool Equals(const FQuat& Q, double Tolerance = FMath::KindaSmallNumber) const;
    // Angle in radians, in [0, π], of the rotation taking this one to Q.
    double AngularDistance(const FQuat& Q) const;
    // Rotation angle in radians, in [0, 2π].
    double GetAngle() const;

    // Shortest-path spherical interpolation; the result is normalised.
    static FQuat Slerp(const FQuat& A, const FQuat& B, double Alpha);

    std::string ToString() const;
};

inline constexpr FQuat FQuat::Identity{0.0, 0.0, 0.0, 1.0};
