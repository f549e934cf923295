/*
 * Builds the model, normal, view and projection matrices for drawing and multiplies them. Points
 * are columns on the right of the matrix, so in A * B the matrix B acts first, and translation
 * sits in column 3. The view matrix only rotates, so the camera position has to be taken off
 * earlier, through the Origin of ModelRelativeTo.
 */
#include "Render/Matrix44.h"

#include "Core/MathUtil.h"

#include <cmath>

FMatrix44f FMatrix44f::operator*(const FMatrix44f& B) const
{
    FMatrix44f Result;
    for (int Row = 0; Row < 4; ++Row)
    {
        for (int Column = 0; Column < 4; ++Column)
        {
            float Sum = 0.0f;
            for (int K = 0; K < 4; ++K)
            {
                Sum += At(Row, K) * B.At(K, Column);
            }
            Result.At(Row, Column) = Sum;
        }
    }
    return Result;
}

// W goes in as 1 so that column 3 moves the point. Out keeps all four components, and dividing by
// the fourth is left to the caller.
void FMatrix44f::TransformPoint(const FVector& Point, float Out[4]) const
{
    const float In[4] = {static_cast<float>(Point.X), static_cast<float>(Point.Y), static_cast<float>(Point.Z), 1.0f};
    for (int Row = 0; Row < 4; ++Row)
    {
        Out[Row] = At(Row, 0) * In[0] + At(Row, 1) * In[1] + At(Row, 2) * In[2] + At(Row, 3) * In[3];
    }
}

namespace
{
void SetColumn(FMatrix44f& Matrix, int Column, const FVector& Value)
{
    Matrix.At(0, Column) = static_cast<float>(Value.X);
    Matrix.At(1, Column) = static_cast<float>(Value.Y);
    Matrix.At(2, Column) = static_cast<float>(Value.Z);
}

void SetRow(FMatrix44f& Matrix, int Row, const FVector& Value)
{
    Matrix.At(Row, 0) = static_cast<float>(Value.X);
    Matrix.At(Row, 1) = static_cast<float>(Value.Y);
    Matrix.At(Row, 2) = static_cast<float>(Value.Z);
}
} // namespace

namespace VNMatrix
{
// Each of the first three columns is a scaled axis after rotation. SetColumn writes three rows, so
// the bottom row stays as the constructor made it.
FMatrix44f ModelRelativeTo(const FTransform& Transform, const FVector& Origin)
{
    FMatrix44f Model;
    const FVector& Scale = Transform.GetScale3D();
    SetColumn(Model, 0, Transform.GetRotation().RotateVector(FVector(Scale.X, 0.0, 0.0)));
    SetColumn(Model, 1, Transform.GetRotation().RotateVector(FVector(0.0, Scale.Y, 0.0)));
    SetColumn(Model, 2, Transform.GetRotation().RotateVector(FVector(0.0, 0.0, Scale.Z)));
    // The subtraction comes before the cast to float. Location 100000001 with origin 100000000
    // gives exactly 1, while floats of that size are 8 apart.
    SetColumn(Model, 3, Transform.GetLocation() - Origin);
    return Model;
}

FMatrix44f NormalMatrix(const FTransform& Transform)
{
    // (R S)^-T = R S^-1 for a rotation R and a scale S.
    FMatrix44f Normal;
    // A scale of (2, 1, 1) gives reciprocals (0.5, 1, 1), which keeps normals perpendicular to the
    // stretched surface. Results are not unit length, so they need normalising after use.
    const FVector Inverse = FTransform::GetSafeScaleReciprocal(Transform.GetScale3D());
    SetColumn(Normal, 0, Transform.GetRotation().RotateVector(FVector(Inverse.X, 0.0, 0.0)));
    SetColumn(Normal, 1, Transform.GetRotation().RotateVector(FVector(0.0, Inverse.Y, 0.0)));
    SetColumn(Normal, 2, Transform.GetRotation().RotateVector(FVector(0.0, 0.0, Inverse.Z)));
    return Normal;
}

FMatrix44f ViewRotation(const FRotator& Rotation)
{
    FMatrix44f View;
    SetRow(View, 0, Rotation.GetRightVector());
    SetRow(View, 1, Rotation.GetUpVector());
    // Forward is negated, so the camera looks down its negative Z axis: a point 10 units ahead
    // gets Z = -10.
    SetRow(View, 2, -Rotation.GetForwardVector());
    return View;
}

// HorizontalFOV is the full angle in degrees: 90 gives a half angle of 45 and FocalX = 1. Aspect
// is width over height. The two clip distances must differ, as their difference is a divisor.
FMatrix44f Perspective(float HorizontalFOV, float Aspect, float NearClip, float FarClip)
{
    const float HalfRadians = HorizontalFOV * 0.5f * static_cast<float>(FMath::PI) / 180.0f;
    const float FocalX = 1.0f / std::tan(HalfRadians);
    FMatrix44f Projection;
    Projection.At(0, 0) = FocalX;
    Projection.At(1, 1) = FocalX * Aspect;
    // With the next term this maps the near plane to -1 and the far plane to 1 after the divide.
    // For clips 1 and 3 the terms are -2 and -3: Z = -3 gives 3, over W = 3, which is 1.
    Projection.At(2, 2) = (FarClip + NearClip) / (NearClip - FarClip);
    Projection.At(2, 3) = 2.0f * FarClip * NearClip / (NearClip - FarClip);
    Projection.At(3, 2) = -1.0f;
    Projection.At(3, 3) = 0.0f;
    return Projection;
}
} // namespace VNMatrix
