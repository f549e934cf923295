#include "VNBarSampling.h"

#include <cmath>

namespace
{
// Catmull-Rom through P1 (T = 0) and P2 (T = 1): P1 + ((P2 - P0) T + (2 P0 - 5 P1 + 4 P2 - P3) T^2
// + (3 P1 - P0 - 3 P2 + P3) T^3) / 2, written as one weight per sample so the four rows of a
// sample share them.
struct FCubicWeights
{
    double W0;
    double W1;
    double W2;
    double W3;

    explicit FCubicWeights(double T)
    {
        const double T2 = T * T;
        const double T3 = T2 * T;
        W0 = 0.5 * (-T + 2.0 * T2 - T3);
        W1 = 0.5 * (2.0 - 5.0 * T2 + 3.0 * T3);
        W2 = 0.5 * (T + 4.0 * T2 - 3.0 * T3);
        W3 = 0.5 * (T3 - T2);
    }
};

// Held between its two middle samples so a sample never overshoots its two nearest cells.
inline double HeldCubic(const FCubicWeights& W, double P0, double P1, double P2, double P3)
{
    const double V = W.W0 * P0 + W.W1 * P1 + W.W2 * P2 + W.W3 * P3;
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

namespace Vorna::BarSampling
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
    // At T = 0 the cubic is exactly its second sample: a point on a row (or a column) of
    // cell centres needs only that row (or column).
    const int32 FirstRow = TY == 0.0 ? 1 : 0;
    const int32 LastRow = TY == 0.0 ? 1 : 3;
    const FCubicWeights AlongRow(TX);
    double RowValues[4] = {0.0, 0.0, 0.0, 0.0};
    if (I0 >= 1 && I0 + 2 < Along && J0 >= 1 && J0 + 2 < Across)
    {
        const float* Base = Thickness + (I0 - 1) + (J0 - 1) * Along;
        for (int32 K = FirstRow; K <= LastRow; ++K)
        {
            const float* R = Base + K * Along;
            RowValues[K] = TX == 0.0 ? R[1] : HeldCubic(AlongRow, R[0], R[1], R[2], R[3]);
        }
    }
    else
    {
        for (int32 K = FirstRow; K <= LastRow; ++K)
        {
            const int32 J = J0 - 1 + K;
            RowValues[K] = HeldCubic(AlongRow, CellOf(Thickness, Along, Across, I0 - 1, J),
                                     CellOf(Thickness, Along, Across, I0, J), CellOf(Thickness, Along, Across, I0 + 1, J),
                                     CellOf(Thickness, Along, Across, I0 + 2, J));
        }
    }
    if (TY == 0.0)
    {
        return static_cast<float>(RowValues[1]);
    }
    return static_cast<float>(HeldCubic(FCubicWeights(TY), RowValues[0], RowValues[1], RowValues[2], RowValues[3]));
}

FRowShift MakeRowShift(double Shift)
{
    FRowShift Out;
    const double Whole = std::floor(Shift);
    Out.Cells = static_cast<int32>(Whole);
    const FCubicWeights W(Shift - Whole);
    Out.W0 = W.W0;
    Out.W1 = W.W1;
    Out.W2 = W.W2;
    Out.W3 = W.W3;
    return Out;
}

float SampleShifted(const float* Row, int32 Along, int32 I, const FRowShift& Shift)
{
    const int32 I0 = I + Shift.Cells;
    FCubicWeights W(0.0);
    W.W0 = Shift.W0;
    W.W1 = Shift.W1;
    W.W2 = Shift.W2;
    W.W3 = Shift.W3;
    if (I0 >= 1 && I0 + 2 < Along)
    {
        return static_cast<float>(HeldCubic(W, Row[I0 - 1], Row[I0], Row[I0 + 1], Row[I0 + 2]));
    }
    auto At = [Row, Along](int32 K) { return (K < 0 || K >= Along) ? 0.0f : Row[K]; };
    return static_cast<float>(HeldCubic(W, At(I0 - 1), At(I0), At(I0 + 1), At(I0 + 2)));
}
} // namespace Vorna::BarSampling
