#include "VNBarBlowMaps.h"

#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

#include <cmath>

namespace
{
// Beyond this many reaches past the plateau the face blow's fall-off is below 1e-9: its
// radial part then moves metal by picometres (and bends the stretch by 1e-9), far under
// what a float thickness can show, so the displacement there is the plain shift along
// the bar. The face blow is most of a server's blow, and most of the bar lies out there.
constexpr double FaceFarReaches = 12.9;

inline double SmoothStep(double Q)
{
    return Q * Q * (3.0 - 2.0 * Q);
}

inline bool IsFinite2(const FVector2D& V)
{
    return std::isfinite(V.X) && std::isfinite(V.Y);
}

// Signed integral, scaled by K, of the push profile: full on the plateau, fading over the
// reach beyond it.
inline double PushIntegral(double K, double R, double O, double D)
{
    const double A = std::fabs(R);
    const double Magnitude = A <= O ? A : O + D * (1.0 - std::exp(-(A - O) / D));
    return R < 0.0 ? -K * Magnitude : K * Magnitude;
}

// The face blow's forward displacement of a point. Its divisions are the geometry's
// reciprocals. The blow itself maps its cells four at a time (VNBarFacePairs.cpp), step
// for step as here; this one-point form is the reference that form is tested against.
inline void FaceDisplacement(const FVNBlowGeometry& G, double QX, double QY, double& OutX, double& OutY)
{
    const double DX = QX - G.PX;
    const double DY = QY - G.PY;
    const double OD = G.O + G.D;
    const double Axial = FMath::Clamp(DX * G.InvOD, -1.0, 1.0) * G.K * OD;
    const double R2 = DX * DX + DY * DY;
    if (R2 > G.Far2)
    {
        OutX = Axial;
        OutY = 0.0;
        return;
    }
    if (R2 < 1e-8)
    {
        OutX = 0.0;
        OutY = 0.0;
        return;
    }
    const double R = std::sqrt(R2);
    const double Beyond = R - G.O;
    double Radial;
    double Fall;
    if (Beyond <= 0.0)
    {
        Radial = G.K * R;
        Fall = 1.0;
    }
    else
    {
        Radial = G.K * (G.O + G.D * (1.0 - std::exp(-Beyond * G.InvD)));
        Fall = std::exp(-Beyond * Beyond * G.InvEightD2);
    }
    const double RadialPerR = Radial / R;
    OutX = Fall * (DX * RadialPerR) + (1.0 - Fall) * Axial;
    OutY = Fall * (DY * RadialPerR);
}

// The forward map's stretch (its determinant) by central differences around the source.
double FaceStretch(const FVNBlowGeometry& G, double SourceX, double SourceY)
{
    double XPX, XPY, XMX, XMY, YPX, YPY, YMX, YMY;
    FaceDisplacement(G, SourceX + G.H, SourceY, XPX, XPY);
    FaceDisplacement(G, SourceX - G.H, SourceY, XMX, XMY);
    FaceDisplacement(G, SourceX, SourceY + G.H, YPX, YPY);
    FaceDisplacement(G, SourceX, SourceY - G.H, YMX, YMY);
    const double Step = 2.0 * G.H;
    const double DxDx = (XPX - XMX) / Step;
    const double DyDx = (XPY - XMY) / Step;
    const double DxDy = (YPX - YMX) / Step;
    const double DyDy = (YPY - YMY) / Step;
    return FMath::Max((1.0 + DxDx) * (1.0 + DyDy) - DxDy * DyDx, 0.2);
}

FVNBlowSample MapFace(const FVNBlowGeometry& G, double X, double Y)
{
    // So far out that every point the map looks at is shifted by the same whole push:
    // the source is that shift away and nothing stretches.
    if (Vorna::BlowMaps::IsDeepFar(G, X, Y))
    {
        FVNBlowSample Out;
        Out.SourceX = X - (X < G.PX ? -G.MaxShift : G.MaxShift);
        Out.SourceY = Y;
        Out.J = 1.0;
        Out.bMoved = true;
        return Out;
    }
    double DX;
    double DY;
    FaceDisplacement(G, X, Y, DX, DY);
    double SX = X - DX;
    double SY = Y - DY;
    FaceDisplacement(G, SX, SY, DX, DY);
    SX = X - DX;
    SY = Y - DY;
    FaceDisplacement(G, SX, SY, DX, DY);
    SX = X - DX;
    SY = Y - DY;

    FVNBlowSample Out;
    Out.SourceX = SX;
    Out.SourceY = SY;
    Out.J = FaceStretch(G, SX, SY);
    const double FromX = SX - G.PX;
    const double FromY = SY - G.PY;
    Out.Weight = FromX * FromX + FromY * FromY <= G.O * G.O ? 1.0f : 0.0f;
    Out.bMoved = true;
    return Out;
}

FVNBlowSample Untouched(double X, double Y)
{
    FVNBlowSample Out;
    Out.SourceX = X;
    Out.SourceY = Y;
    return Out;
}

FVNBlowSample MapPeen(const FVNBlowGeometry& G, double X, double Y)
{
    const double RX = X - G.PX;
    const double RY = Y - G.PY;
    const double A = RX * G.UX + RY * G.UY;
    const double Band = 1.5 * G.R;
    if (std::fabs(A) > Band)
    {
        return Untouched(X, Y);
    }
    const double W = SmoothStep(1.0 - std::fabs(A) / Band);
    if (!(W > 0.0))
    {
        return Untouched(X, Y);
    }
    const double K = W / (1.0 - G.S) - W;
    const double M = RX * G.NX + RY * G.NY;
    const double G1 = PushIntegral(K, M, G.O, G.D);
    // The push and the profile at the second step share their fade.
    const double Back = M - G1;
    const double BackOff = std::fabs(Back);
    const double Fade = BackOff <= G.O ? 1.0 : std::exp(-(BackOff - G.O) / G.D);
    const double Magnitude = BackOff <= G.O ? BackOff : G.O + G.D * (1.0 - Fade);
    const double Shift = Back < 0.0 ? -K * Magnitude : K * Magnitude;
    FVNBlowSample Out;
    Out.J = FMath::Max(1.0 + K * Fade, 0.2);
    Out.SourceX = X - Shift * G.NX;
    Out.SourceY = Y - Shift * G.NY;
    Out.Weight = std::fabs(M - Shift) > G.O ? 0.0f : static_cast<float>(W);
    Out.bMoved = true;
    return Out;
}

FVNBlowSample MapEdge(const FVNBlowGeometry& G, const FVNBarGrid& Grid, double X, double Y)
{
    const double Off = std::fabs(X - G.PX);
    const double W = (G.R > 0.0 && Off < G.R) ? SmoothStep(1.0 - Off / G.R) : 0.0;
    const double T = FMath::Max(G.EdgeOf[static_cast<size_t>(Grid.ColumnOf(X))] - G.R, 0.0);
    const double V = G.Sigma * (Y - G.Centre);
    if (!(W > 0.0) || !(V > T))
    {
        return Untouched(X, Y);
    }
    FVNBlowSample Out;
    Out.J = 1.0 - W * G.S;
    Out.SourceX = X;
    Out.SourceY = G.Sigma * ((V - T) / Out.J + T) + G.Centre;
    Out.Weight = static_cast<float>(W);
    Out.bMoved = true;
    return Out;
}

// Each column's edge on the struck side: how far its metal reaches from the centre line.
void FindEdges(const FVNBarGrid& Grid, float MinThickness, FVNBlowGeometry& G)
{
    G.EdgeOf.assign(static_cast<size_t>(Grid.Along), 0.0);
    const double HalfCell = Grid.Cell / 2.0;
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        const double Reach = G.Sigma * (Grid.CellY(J) - G.Centre) + HalfCell;
        for (int32 I = 0; I < Grid.Along; ++I)
        {
            if (Grid.HasMetal(I, J, MinThickness))
            {
                double& Edge = G.EdgeOf[static_cast<size_t>(I)];
                Edge = FMath::Max(Edge, Reach);
            }
        }
    }
}
} // namespace

namespace Vorna::BlowMaps
{
bool MakeGeometry(const FVNBarGrid& Grid, const FVector2D& At, EVNBlow Type, float Share, const FVector2D& Direction,
                  float Brush, const UVNForgingSettings& Settings, FVNBlowGeometry& Out)
{
    if (Type == EVNBlow::Cut || !IsFinite2(At) || !IsFinite2(Direction) || !std::isfinite(Share) ||
        !std::isfinite(Brush))
    {
        return false;
    }
    Out.Type = Type;
    Out.PX = At.X;
    Out.PY = At.Y;
    Out.R = FMath::Clamp(Brush, 0.05f, 10.0f) * static_cast<double>(Settings.HammerRadius);
    Out.S = FMath::Clamp(Share, 0.0f, 0.9f);
    Out.O = Type == EVNBlow::Peen ? FMath::Max(Grid.Cell / 2.0, static_cast<double>(Settings.PeenHalfWidth)) : Out.R / 2.0;
    Out.D = FMath::Max(Settings.BlowReach, Grid.Cell);
    Out.InvD = 1.0 / Out.D;
    Out.InvOD = 1.0 / (Out.O + Out.D);
    Out.InvEightD2 = 1.0 / (8.0 * Out.D * Out.D);
    Out.K = 1.0 / std::sqrt(1.0 - Out.S) - 1.0;
    Out.UX = 1.0;
    Out.UY = 0.0;
    if (std::fabs(Direction.X) > 0.0001 || std::fabs(Direction.Y) > 0.0001)
    {
        const double Length2 = Direction.X * Direction.X + Direction.Y * Direction.Y;
        const double Length = std::sqrt(Length2);
        Out.UX = Length2 > 1e-8 ? Direction.X / Length : 0.0;
        Out.UY = Length2 > 1e-8 ? Direction.Y / Length : 0.0;
    }
    Out.NX = -Out.UY;
    Out.NY = Out.UX;
    Out.Sigma = At.Y < 0.0 ? -1.0 : 1.0;
    Out.H = Grid.Cell / 4.0;
    const double Stretch = Type == EVNBlow::Peen ? Out.S / (1.0 - Out.S) : Out.K;
    Out.MaxShift = Stretch * (Out.O + Out.D);
    const double Far = Out.O + FaceFarReaches * Out.D;
    const double Margin = Out.MaxShift + Out.H;
    Out.Far2 = Far * Far;
    Out.DeepFar2 = (Far + Margin) * (Far + Margin);
    Out.DeepFarAlong = Out.O + Out.D + Margin;
    if (Type == EVNBlow::Edge)
    {
        const FVNMetalSpan Span = Grid.FindMetalSpan(Settings.MinThickness);
        Out.Centre = Span.Centre;
        FindEdges(Grid, Settings.MinThickness, Out);
    }
    return true;
}

FVNBlowSample Map(const FVNBlowGeometry& G, const FVNBarGrid& Grid, double X, double Y)
{
    switch (G.Type)
    {
    case EVNBlow::Flat:
        return MapFace(G, X, Y);
    case EVNBlow::Peen:
        return MapPeen(G, X, Y);
    case EVNBlow::Edge:
        return MapEdge(G, Grid, X, Y);
    default:
        return Untouched(X, Y);
    }
}
} // namespace Vorna::BlowMaps
