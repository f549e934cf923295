// Small vector sums for the body generator (glTF's frame: metres, +Y up, the
// body's front +Z, its left +X), and quaternions (x, y, z, w).
#pragma once
#include <array>
#include <cmath>

namespace VNBody
{
using FVec3 = std::array<float, 3>;
using FQuat4 = std::array<float, 4>;

constexpr float Pi = 3.14159265358979f;

inline FVec3 operator+(const FVec3& A, const FVec3& B)
{
    return {A[0] + B[0], A[1] + B[1], A[2] + B[2]};
}
inline FVec3 operator-(const FVec3& A, const FVec3& B)
{
    return {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
}
inline FVec3 operator*(const FVec3& A, float S)
{
    return {A[0] * S, A[1] * S, A[2] * S};
}
inline float Dot(const FVec3& A, const FVec3& B)
{
    return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
}
inline FVec3 Cross(const FVec3& A, const FVec3& B)
{
    return {A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0]};
}
inline float Length(const FVec3& A)
{
    return std::sqrt(Dot(A, A));
}
inline FVec3 Normalized(const FVec3& A)
{
    const float L = Length(A);
    return L > 0.0f ? A * (1.0f / L) : FVec3{0.0f, 1.0f, 0.0f};
}
// The same point on the body's other side.
inline FVec3 Mirrored(const FVec3& A)
{
    return {-A[0], A[1], A[2]};
}

inline FQuat4 Multiply(const FQuat4& A, const FQuat4& B)
{
    return {A[3] * B[0] + A[0] * B[3] + A[1] * B[2] - A[2] * B[1], A[3] * B[1] + A[1] * B[3] + A[2] * B[0] - A[0] * B[2],
            A[3] * B[2] + A[2] * B[3] + A[0] * B[1] - A[1] * B[0], A[3] * B[3] - A[0] * B[0] - A[1] * B[1] - A[2] * B[2]};
}

// A turn of Degrees about a unit axis.
inline FQuat4 AxisAngle(const FVec3& Axis, float Degrees)
{
    const float Half = Degrees * Pi / 360.0f;
    const float S = std::sin(Half);
    return {Axis[0] * S, Axis[1] * S, Axis[2] * S, std::cos(Half)};
}

inline FVec3 Rotate(const FQuat4& Q, const FVec3& V)
{
    const FVec3 U = {Q[0], Q[1], Q[2]};
    const FVec3 T = Cross(U, V) * 2.0f;
    return V + T * Q[3] + Cross(U, T);
}
} // namespace VNBody
