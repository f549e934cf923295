// FSkinMatrix: a 4x4 single-precision affine matrix (last row 0 0 0 1),
// column-major as OpenGL reads it, for bone and skinning matrices. Plain data:
// poses hand arrays of them to the renderer.
#pragma once
#include "Core/Transform.h"

struct FSkinMatrix
{
    float M[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int Row, int Column) { return M[Column * 4 + Row]; }
    float At(int Row, int Column) const { return M[Column * 4 + Row]; }

    static FSkinMatrix FromTransform(const FTransform& Transform);
    // (A * B) applies B first; both affine.
    FSkinMatrix operator*(const FSkinMatrix& B) const;
    FVector TransformPosition(const FVector& P) const;
    bool IsFinite() const;
};
