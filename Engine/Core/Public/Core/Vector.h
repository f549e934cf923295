// FVector: a point or direction in centimetres, double precision. The axes are
// X forward, Y right, Z up. Safe normals give zero (not NaN) for vectors
// shorter than 1e-4, i.e. squared length below the default tolerance 1e-8.
#pragma once
#include "Core/MathUtil.h"

#include <cmath>
#include <string>

struct FRotator;

struct FVector
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    constexpr FVector() = default;
    constexpr FVector(double InX, double InY, double InZ) : X(InX), Y(InY), Z(InZ) {}
    constexpr explicit FVector(double InF) : X(InF), Y(InF), Z(InF) {}

    static const FVector ZeroVector;
    static const FVector OneVector;
    static const FVector UpVector;
    static const FVector DownVector;
    static const FVector ForwardVector;
    static const FVector BackwardVector;
    static const FVector RightVector;
    static const FVector LeftVector;

    constexpr FVector operator+(const FVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
    constexpr FVector operator-(const FVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
    // Component by component.
    constexpr FVector operator*(const FVector& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
    constexpr FVector operator/(const FVector& V) const { return {X / V.X, Y / V.Y, Z / V.Z}; }
    constexpr FVector operator+(double Bias) const { return {X + Bias, Y + Bias, Z + Bias}; }
    constexpr FVector operator-(double Bias) const { return {X - Bias, Y - Bias, Z - Bias}; }
    constexpr FVector operator*(double Scale) const { return {X * Scale, Y * Scale, Z * Scale}; }
    constexpr FVector operator/(double Scale) const { return {X / Scale, Y / Scale, Z / Scale}; }
    constexpr FVector operator-() const { return {-X, -Y, -Z}; }

    constexpr FVector& operator+=(const FVector& V) { return *this = *this + V; }
    constexpr FVector& operator-=(const FVector& V) { return *this = *this - V; }
    constexpr FVector& operator*=(const FVector& V) { return *this = *this * V; }
    constexpr FVector& operator*=(double Scale) { return *this = *this * Scale; }
    constexpr FVector& operator/=(double Scale) { return *this = *this / Scale; }

    constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }

    constexpr double Dot(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
    constexpr FVector Cross(const FVector& V) const { return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X}; }
    static constexpr double DotProduct(const FVector& A, const FVector& B) { return A.Dot(B); }
    static constexpr FVector CrossProduct(const FVector& A, const FVector& B) { return A.Cross(B); }
    constexpr double operator|(const FVector& V) const { return Dot(V); }
    constexpr FVector operator^(const FVector& V) const { return Cross(V); }

    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z; }
    double Size() const { return std::sqrt(SizeSquared()); }
    constexpr double SizeSquared2D() const { return X * X + Y * Y; }
    double Size2D() const { return std::sqrt(SizeSquared2D()); }

    // Unit vector, or ResultIfZero when the squared length is below Tolerance
    // or not finite.
    FVector GetSafeNormal(double Tolerance = FMath::SmallNumber, const FVector& ResultIfZero = FVector(0.0, 0.0, 0.0)) const;
    // Z dropped first, then the same rule on X and Y; the result has Z = 0.
    FVector GetSafeNormal2D(double Tolerance = FMath::SmallNumber, const FVector& ResultIfZero = FVector(0.0, 0.0, 0.0)) const;
    // Normalises in place; false (and unchanged) when GetSafeNormal would give zero.
    bool Normalize(double Tolerance = FMath::SmallNumber);

    // Every component within Tolerance of zero / of V's.
    bool IsNearlyZero(double Tolerance = FMath::KindaSmallNumber) const;
    bool Equals(const FVector& V, double Tolerance = FMath::KindaSmallNumber) const;
    // True when any component is NaN or infinite.
    bool ContainsNaN() const;

    static double Dist(const FVector& A, const FVector& B) { return (B - A).Size(); }
    static constexpr double DistSquared(const FVector& A, const FVector& B) { return (B - A).SizeSquared(); }
    static double Dist2D(const FVector& A, const FVector& B) { return (B - A).Size2D(); }
    static constexpr double DistSquared2D(const FVector& A, const FVector& B) { return (B - A).SizeSquared2D(); }

    // Yaw = atan2(Y, X), pitch = atan2(Z, |XY|), both in degrees; roll 0.
    FRotator Rotation() const;

    // "X=%3.3f Y=%3.3f Z=%3.3f".
    std::string ToString() const;
};

constexpr FVector operator*(double Scale, const FVector& V)
{
    return V * Scale;
}

inline constexpr FVector FVector::ZeroVector{0.0, 0.0, 0.0};
inline constexpr FVector FVector::OneVector{1.0, 1.0, 1.0};
inline constexpr FVector FVector::UpVector{0.0, 0.0, 1.0};
inline constexpr FVector FVector::DownVector{0.0, 0.0, -1.0};
inline constexpr FVector FVector::ForwardVector{1.0, 0.0, 0.0};
inline constexpr FVector FVector::BackwardVector{-1.0, 0.0, 0.0};
inline constexpr FVector FVector::RightVector{0.0, 1.0, 0.0};
inline constexpr FVector FVector::LeftVector{0.0, -1.0, 0.0};
