#include "VNBarSampling.h"

namespace
{
// Catmull-Rom through P1 (T = 0) and P2 (T = 1), held between them so a sample never
// overshoots its two nearest cells.
inline double HeldCatmullRom(double P0, double P1, double P2, double P3, double T)
{
    const double T2 = T * T;
    const double V = P1 + 0.5 * ((P2 - P0) * T + (2.0 * P0 - 5.0 * P1 + 4.0 * P2 - P3) * T2 +
                                 (3.0 * P1 - P0 - 3.0 * P2 + P3) * T2 * T);
    const double Lo = P1 < P2 ? P1 : P2;
    const double Hi = P1 < P2 ? P2 : P1;
    return V < Lo ? Lo : (V > Hi ? Hi : V);
}

inline float CellOf(const float* Thickness, int32 Along, int32 Across, int32 I, int32 J)
{
    return (I < 0 || J < 0 || I >= Along || J >= Across) ? 0.0f : Thickness[I + J * Along];
}

// Floor of a value already known to lie well inside the int32 range.
inline int32 FloorSmall(double V)
{
    const int32 I = static_cast<int32>(V);
    return (V < I) ? I - 1 : I;
}
} // namespace

namespace VNBarSampling
{
float Sample(const float* Thickness, int32 Along, int32 Across, float Cell, double X, double Y)
{
    if (!(Cell > 0.0f))
    {
        return 0.0f;
    }
    const double FX = Along / 2.0 + X / Cell - 0.5;
    const double FY = Across / 2.0 + Y / Cell - 0.5;
    // Far outside (or not a number): every cell the stencil reads is outside the field.
    if (!(FX > -3.0 && FX < Along + 2.0 && FY > -3.0 && FY < Across + 2.0))
    {
        return 0.0f;
    }
    const int32 I0 = FloorSmall(FX);
    const int32 J0 = FloorSmall(FY);
    const double TX = FX - I0;
    const double TY = FY - J0;
    double RowValues[4];
    if (I0 >= 1 && I0 + 2 < Along && J0 >= 1 && J0 + 2 < Across)
    {
        const float* Base = Thickness + (I0 - 1) + (J0 - 1) * Along;
        for (int32 K = 0; K < 4; ++K)
        {
            const float* R = Base + K * Along;
            RowValues[K] = HeldCatmullRom(R[0], R[1], R[2], R[3], TX);
        }
    }
    else
    {
        for (int32 K = 0; K < 4; ++K)
        {
            const int32 J = J0 - 1 + K;
            RowValues[K] = HeldCatmullRom(CellOf(Thickness, Along, Across, I0 - 1, J), CellOf(Thickness, Along, Across, I0, J),
                                          CellOf(Thickness, Along, Across, I0 + 1, J),
                                          CellOf(Thickness, Along, Across, I0 + 2, J), TX);
        }
    }
    return static_cast<float>(HeldCatmullRom(RowValues[0], RowValues[1], RowValues[2], RowValues[3], TY));
}
} // namespace VNBarSampling
