// FMatrix44f: a 4x4 float matrix, column-major as OpenGL takes it. The
// renderer draws camera-relative: models are placed relative to the view's
// location in double precision, so far-away worlds keep their precision.
#pragma once
#include "Core/Rotator.h"
#include "Core/Transform.h"
#include "Core/Vector.h"

struct FMatrix44f
{
    // M[Column * 4 + Row].
    float M[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int Row, int Column) { return M[Column * 4 + Row]; }
    float At(int Row, int Column) const { return M[Column * 4 + Row]; }
    // This after B: (A * B) * v == A * (B * v).
    FMatrix44f operator*(const FMatrix44f& B) const;
    // x, y, z and w of M * (X, Y, Z, 1).
    void TransformPoint(const FVector& Point, float Out[4]) const;
};

namespace VNMatrix
{
// The transform with its translation taken relative to Origin.
FMatrix44f ModelRelativeTo(const FTransform& Transform, const FVector& Origin);
// The inverse transpose of the model's 3x3 part (for normals), as a 4x4 with no translation.
FMatrix44f NormalMatrix(const FTransform& Transform);
// World directions (X forward, Y right, Z up) into OpenGL view space (x right, y up, looking down -z).
FMatrix44f ViewRotation(const FRotator& Rotation);
// Perspective with a horizontal field of view in degrees; Aspect is width / height.
FMatrix44f Perspective(float HorizontalFOV, float Aspect, float NearClip, float FarClip);
} // namespace VNMatrix
