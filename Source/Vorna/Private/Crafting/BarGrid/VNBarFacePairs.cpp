#include "VNBarFacePairs.h"

#include <bit>
#include <cmath>

namespace
{
// Two doubles side by side, and the masks their comparisons give.
using FPair = double __attribute__((vector_size(16)));
using FMask = long long __attribute__((vector_size(16)));

inline FPair Both(double V)
{
    return FPair{V, V};
}

// e^X: X = K ln 2 + R with |R| <= ln 2 / 2, e^R by its series to the 13th power (the
// next term is below 1e-17), then 2^K added straight into the exponent bits.
inline FPair ExpNonPositive(FPair X)
{
    constexpr double Shift = 0x1.8p52;
    constexpr double Log2E = 1.4426950408889634;
    // ln 2 in two parts; the first has so few bits that K times it is exact.
    constexpr double Ln2Hi = 6.93147180369123816490e-01;
    constexpr double Ln2Lo = 1.90821492927058770002e-10;
    X = X < Both(-700.0) ? Both(-700.0) : X;
    // Adding Shift rounds to a whole number held in the low bits of the sum's mantissa.
    const FPair Z = X * Log2E + Shift;
    const FMask K = std::bit_cast<FMask>(Z) - static_cast<long long>(0x4338000000000000LL);
    const FPair KD = Z - Shift;
    const FPair R = (X - KD * Ln2Hi) - KD * Ln2Lo;
    // e^R - 1 = R (1 + R / 2! + ... + R^12 / 13!), the sum in Estrin's order: pairs, then
    // pairs of pairs, so the steps wait on each other four deep instead of twelve.
    const FPair R2 = R * R;
    const FPair R4 = R2 * R2;
    const FPair R8 = R4 * R4;
    const FPair P01 = 1.0 + R * (1.0 / 2.0);
    const FPair P23 = (1.0 / 6.0) + R * (1.0 / 24.0);
    const FPair P45 = (1.0 / 120.0) + R * (1.0 / 720.0);
    const FPair P67 = (1.0 / 5040.0) + R * (1.0 / 40320.0);
    const FPair P89 = (1.0 / 362880.0) + R * (1.0 / 3628800.0);
    const FPair P1011 = (1.0 / 39916800.0) + R * (1.0 / 479001600.0);
    const FPair P12 = Both(1.0 / 6227020800.0);
    const FPair Low = (P01 + P23 * R2) + (P45 + P67 * R2) * R4;
    const FPair High = (P89 + P1011 * R2) + P12 * R4;
    // The leading 1 is added once, rounding once.
    const FPair Value = 1.0 + R * (Low + High * R8);
    const FMask Scaled = std::bit_cast<FMask>(Value) + (K << 52);
    return std::bit_cast<FPair>(Scaled);
}

inline FPair Sqrt(FPair V)
{
    return FPair{std::sqrt(V[0]), std::sqrt(V[1])};
}

// The face blow's forward displacement of two points, step for step as the one-point
// form: full radial push on the plateau, fading beyond it into the axial shift.
// Inline, so the stretch's four calls, which do not wait on each other, overlap.
[[gnu::always_inline]] inline void FaceDisplacement(const FVNBlowGeometry& G, FPair QX, FPair QY, FPair& OutX, FPair& OutY)
{
    const FPair DX = QX - G.PX;
    const FPair DY = QY - G.PY;
    const double OD = G.O + G.D;
    FPair Along = DX * G.InvOD;
    Along = Along < Both(-1.0) ? Both(-1.0) : Along;
    Along = Along > Both(1.0) ? Both(1.0) : Along;
    const FPair Axial = Along * G.K * OD;
    const FPair R2 = DX * DX + DY * DY;
    const FMask Beyond2 = R2 > G.Far2;
    const FMask AtCentre = R2 < 1e-8;
    const FPair R = Sqrt(R2);
    const FPair Beyond = R - G.O;
    const FMask OnPlateau = Beyond <= 0.0;
    const FPair Past = OnPlateau ? Both(0.0) : Beyond;
    const FPair Fade = ExpNonPositive(-Past * G.InvD);
    const FPair Fall = OnPlateau ? Both(1.0) : ExpNonPositive(-Past * Past * G.InvEightD2);
    const FPair Radial = OnPlateau ? G.K * R : G.K * (G.O + G.D * (1.0 - Fade));
    const FPair RadialPerR = Radial / (AtCentre ? Both(1.0) : R);
    const FPair X = Fall * (DX * RadialPerR) + (1.0 - Fall) * Axial;
    const FPair Y = Fall * (DY * RadialPerR);
    OutX = Beyond2 ? Axial : (AtCentre ? Both(0.0) : X);
    OutY = Beyond2 ? Both(0.0) : (AtCentre ? Both(0.0) : Y);
}
} // namespace

namespace Vorna::BlowMaps
{
void MapFacePoints(const FVNBlowGeometry& G, const double (&X)[FacePointsAtOnce], const double (&Y)[FacePointsAtOnce],
                   FVNBlowSample (&Out)[FacePointsAtOnce])
{
    constexpr int32 Pairs = FacePointsAtOnce / 2;
    FPair DestX[Pairs];
    FPair DestY[Pairs];
    FPair SX[Pairs];
    FPair SY[Pairs];
    for (int32 P = 0; P < Pairs; ++P)
    {
        DestX[P] = FPair{X[2 * P], X[2 * P + 1]};
        DestY[P] = FPair{Y[2 * P], Y[2 * P + 1]};
        SX[P] = DestX[P];
        SY[P] = DestY[P];
    }
    for (int32 Step = 0; Step < 3; ++Step)
    {
        for (int32 P = 0; P < Pairs; ++P)
        {
            FPair DX;
            FPair DY;
            FaceDisplacement(G, SX[P], SY[P], DX, DY);
            SX[P] = DestX[P] - DX;
            SY[P] = DestY[P] - DY;
        }
    }
    const double Step = 2.0 * G.H;
    for (int32 P = 0; P < Pairs; ++P)
    {
        // The forward map's stretch (its determinant) by central differences around the source.
        FPair XPX, XPY, XMX, XMY, YPX, YPY, YMX, YMY;
        FaceDisplacement(G, SX[P] + G.H, SY[P], XPX, XPY);
        FaceDisplacement(G, SX[P] - G.H, SY[P], XMX, XMY);
        FaceDisplacement(G, SX[P], SY[P] + G.H, YPX, YPY);
        FaceDisplacement(G, SX[P], SY[P] - G.H, YMX, YMY);
        const FPair DxDx = (XPX - XMX) / Step;
        const FPair DyDx = (XPY - XMY) / Step;
        const FPair DxDy = (YPX - YMX) / Step;
        const FPair DyDy = (YPY - YMY) / Step;
        const FPair J = (1.0 + DxDx) * (1.0 + DyDy) - DxDy * DyDx;
        const FPair FromX = SX[P] - G.PX;
        const FPair FromY = SY[P] - G.PY;
        const FPair From2 = FromX * FromX + FromY * FromY;
        for (int32 L = 0; L < 2; ++L)
        {
            FVNBlowSample& Sample = Out[2 * P + L];
            Sample.SourceX = SX[P][L];
            Sample.SourceY = SY[P][L];
            Sample.J = J[L] > 0.2 ? J[L] : 0.2;
            Sample.Weight = From2[L] <= G.O * G.O ? 1.0f : 0.0f;
            Sample.bMoved = true;
        }
    }
}

void ExpOfNonPositivePair(double (&Values)[2])
{
    const FPair Result = ExpNonPositive(FPair{Values[0], Values[1]});
    Values[0] = Result[0];
    Values[1] = Result[1];
}
} // namespace Vorna::BlowMaps
