#include "Animation/SkinMatrix.h"

#include <cmath>

FSkinMatrix FSkinMatrix::FromTransform(const FTransform& Transform)
{
    FSkinMatrix Out;
    const FVector Axes[3] = {Transform.GetScaledAxis(EAxis::X), Transform.GetScaledAxis(EAxis::Y),
                             Transform.GetScaledAxis(EAxis::Z)};
    for (int Column = 0; Column < 3; ++Column)
    {
        Out.At(0, Column) = static_cast<float>(Axes[Column].X);
        Out.At(1, Column) = static_cast<float>(Axes[Column].Y);
        Out.At(2, Column) = static_cast<float>(Axes[Column].Z);
    }
    const FVector& T = Transform.GetTranslation();
    Out.At(0, 3) = static_cast<float>(T.X);
    Out.At(1, 3) = static_cast<float>(T.Y);
    Out.At(2, 3) = static_cast<float>(T.Z);
    return Out;
}

FSkinMatrix FSkinMatrix::operator*(const FSkinMatrix& B) const
{
    FSkinMatrix Out;
    for (int Row = 0; Row < 4; ++Row)
    {
        for (int Column = 0; Column < 4; ++Column)
        {
            float Sum = 0.0f;
            for (int K = 0; K < 4; ++K)
            {
                Sum += At(Row, K) * B.At(K, Column);
            }
            Out.At(Row, Column) = Sum;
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
