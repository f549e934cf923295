// FVector2D: a plain pair of doubles (screen positions, ranges, flat offsets).
#pragma once
#include <cmath>

struct FVector2D
{
    double X = 0.0;
    double Y = 0.0;

    constexpr FVector2D() = default;
    constexpr FVector2D(double InX, double InY) : X(InX), Y(InY) {}

    // Declared without a value because a constexpr member of the struct's own type cannot be
    // defined while the struct is still incomplete.
    static const FVector2D ZeroVector;

    constexpr FVector2D operator+(const FVector2D& V) const { return {X + V.X, Y + V.Y}; }
    constexpr FVector2D operator-(const FVector2D& V) const { return {X - V.X, Y - V.Y}; }
    constexpr FVector2D operator*(double Scale) const { return {X * Scale, Y * Scale}; }
    // Plain IEEE division: a Scale of zero gives infinities, or NaN where the component is zero
    // too.
    constexpr FVector2D operator/(double Scale) const { return {X / Scale, Y / Scale}; }
    constexpr FVector2D operator-() const { return {-X, -Y}; }
    // Exact, with no tolerance: 0.0 equals -0.0, and a NaN component makes a vector unequal even
    // to itself.
    constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }

    constexpr double Dot(const FVector2D& V) const { return X * V.X + Y * V.Y; }
    constexpr double SizeSquared() const { return X * X + Y * Y; }
    double Size() const { return std::sqrt(SizeSquared()); }
};

inline constexpr FVector2D FVector2D::ZeroVector{0.0, 0.0};
