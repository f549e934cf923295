/*
 * Builds affine matrices from transforms, chains them and applies them to points. Element (Row,
 * Column) sits at Column * 4 + Row, so the translation fills slots 12 to 14. Building and
 * multiplying write only the upper three rows and rely on the identity default for the last row,
 * so that default must stay.
 */
#include "Animation/SkinMatrix.h"

#include <cmath>

FSkinMatrix FSkinMatrix::FromTransform(const FTransform& Transform)
{
    // The rotation matrix straight from the unit quaternion, each column scaled by its axis's scale.
    const FQuat& Q = Transform.GetRotation();
    const FVector& S = Transform.GetScale3D();
    const FVector& T = Transform.GetTranslation();
    const double X2 = Q.X + Q.X, Y2 = Q.Y + Q.Y, Z2 = Q.Z + Q.Z;
    const double XX = Q.X * X2, YY = Q.Y * Y2, ZZ = Q.Z * Z2;
    const double XY = Q.X * Y2, XZ = Q.X * Z2, YZ = Q.Y * Z2;
    const double WX = Q.W * X2, WY = Q.W * Y2, WZ = Q.W * Z2;
    FSkinMatrix Out;
    // Each inner list is a column, the image of one axis. For a quarter turn about Z, ZZ and WZ
    // are both 1, so the first column is (0, 1, 0) and X turns to Y. This holds only for a unit
    // quaternion.
    const double Columns[3][3] = {
        {1.0 - (YY + ZZ), XY + WZ, XZ - WY}, {XY - WZ, 1.0 - (XX + ZZ), YZ + WX}, {XZ + WY, YZ - WX, 1.0 - (XX + YY)}};
    const double Scale[3] = {S.X, S.Y, S.Z};
    for (int Column = 0; Column < 3; ++Column)
    {
        for (int Row = 0; Row < 3; ++Row)
        {
            // Scaling whole columns applies the scale before the rotation, along the bone's own
            // axes.
            Out.M[Column * 4 + Row] = static_cast<float>(Columns[Column][Row] * Scale[Column]);
        }
    }
    Out.M[12] = static_cast<float>(T.X);
    Out.M[13] = static_cast<float>(T.Y);
    Out.M[14] = static_cast<float>(T.Z);
    return Out;
}

FSkinMatrix FSkinMatrix::operator*(const FSkinMatrix& B) const
{
    // Both are affine (last row 0 0 0 1), as bone and bind matrices are.
    FSkinMatrix Out;
    for (int Column = 0; Column < 4; ++Column)
    {
        const float* BC = &B.M[Column * 4];
        for (int Row = 0; Row < 3; ++Row)
        {
            // B's last row is 0 0 0 1, so only its fourth column picks up this matrix's
            // translation. Moving by 5 and then by 10 along X gives 1 * 5 + 10 = 15.
            Out.M[Column * 4 + Row] = M[Row] * BC[0] + M[4 + Row] * BC[1] + M[8 + Row] * BC[2] + (Column == 3 ? M[12 + Row] : 0.0f);
        }
    }
    return Out;
}

FVector FSkinMatrix::TransformPosition(const FVector& P) const
{
    const double In[3] = {P.X, P.Y, P.Z};
    double Out[3];
    for (int Row = 0; Row < 3; ++Row)
    {
        // The translation is always added, so this suits points, not directions.
        Out[Row] = At(Row, 3) + At(Row, 0) * In[0] + At(Row, 1) * In[1] + At(Row, 2) * In[2];
    }
    return FVector(Out[0], Out[1], Out[2]);
}

bool FSkinMatrix::IsFinite() const
{
    for (float Value : M)
    {
        if (!std::isfinite(Value))
        {
            return false;
        }
    }
    return true;
}
