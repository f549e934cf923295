#include "VNForgeViews.h"

#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Framework/Canvas.h"

#include "Core/MathUtil.h"
#include "Core/Transform.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Vorna::ForgeOverlay
{
namespace
{
constexpr FLinearColor CursorColour(1.0f, 0.92f, 0.3f, 1.0f);
constexpr FLinearColor WarningColour(1.0f, 0.6f, 0.0f, 1.0f);
constexpr FLinearColor OffFaceColour(1.0f, 0.25f, 0.2f, 1.0f);
constexpr FLinearColor CutColour(1.0f, 0.45f, 0.2f, 1.0f);
constexpr FLinearColor ChargeColour(1.0f, 0.55f, 0.15f, 1.0f);
constexpr FLinearColor FaceColour(0.7f, 0.7f, 0.75f, 0.5f);
constexpr FLinearColor EvenPadColour(0.5f, 0.85f, 1.0f, 1.0f);
constexpr FLinearColor OutlinePadColour(0.8f, 0.55f, 1.0f, 1.0f);
constexpr FLinearColor ContactColour(1.0f, 0.9f, 0.2f, 1.0f);

FVector2D Flat(const FVector& Screen)
{
    return FVector2D(Screen.X, Screen.Y);
}

void Line(ICanvas& Canvas, const FVector2D& From, const FVector2D& To, const FLinearColor& Colour, float Thickness)
{
    Canvas.DrawLine(static_cast<float>(From.X), static_cast<float>(From.Y), static_cast<float>(To.X),
                    static_cast<float>(To.Y), Colour, Thickness);
}

// The points of a ring of Segments around the origin, Radius apart, first and last the same.
void ForRing(int32 Segments, double Radius, const std::function<void(const FVector2D&, const FVector2D&)>& Segment)
{
    auto At = [&](int32 K) {
        const double Angle = K * 2.0 * FMath::PI / Segments;
        return FVector2D(Radius * std::cos(Angle), Radius * std::sin(Angle));
    };
    for (int32 K = 0; K < Segments; ++K)
    {
        Segment(At(K), At(K + 1));
    }
}

// The frame the bar is seen worked in at a station: while this machine shows the floating copy,
// the frame in front of the close-up camera at the copy's scale; else the station's own spot.
FTransform WorkFrame(const AVNSmithy& Smithy, const AVNWorkpiece& Bar, EVNStation Station)
{
    if (!Bar.IsFloating())
    {
        return Smithy.SpotTransform(Station);
    }
    const FVNForgePattern* Pattern = Bar.GetPattern();
    return Smithy.FloatTransform(Station, Smithy.FloatScale(Station, Pattern ? Pattern->Length : 0.0));
}

// The cursor's point: on the bar when the bar answers, else over the frame 1 cm up.
FVector CursorPoint(const UVNSmithComponent& Smith, const FTransform& Frame)
{
    FVector Point = Frame.TransformPosition(FVector(Smith.Steered().Cursor.X, Smith.Steered().Cursor.Y, 1.0));
    FVector OnBar;
    if (Smith.CursorPointOnBar(OnBar))
    {
        Point = OnBar;
    }
    return Point;
}

const char* ThinWarningText(const UVNSmithComponent& Smith, bool bThinStops)
{
    if (Smith.Steered().bCharging)
    {
        return bThinStops ? "Too hard: it would go too thin (it won't strike)" : "Too hard: this would go too thin";
    }
    return bThinStops ? "Too thin here: even a tap would go under (it won't strike)" : "Too thin here: even a tap goes under";
}

void DrawAnvilMarks(ICanvas& Canvas, const UVNSmithComponent& Smith, const AVNSmithy& Smithy, const AVNWorkpiece& Bar)
{
    const UVNForgingSettings& S = *GetDefault<UVNForgingSettings>();
    const FTransform Frame = WorkFrame(Smithy, Bar, EVNStation::Anvil);
    const FVector2D Face = AVNSmithy::AnvilFaceHalfSize();
    const bool bInside = S.bFloatingPiece || (std::abs(Smith.Steered().Cursor.X) <= Face.X && std::abs(Smith.Steered().Cursor.Y) <= Face.Y);
    const FLinearColor Colour = !bInside ? OffFaceColour : Smith.Steered().bThinBlowWarning ? WarningColour : CursorColour;
    const double Radius = S.HammerRadius * 100.0 * (S.bFloatingPiece ? Smith.Steered().Brush : 1.0f);
    const FVector K = CursorPoint(Smith, Frame);
    const FVector2D Centre = Flat(Canvas.Project(K));
    auto Offset = [&](const FVector2D& By) { return Flat(Canvas.Project(K + Frame.TransformVector(FVector(By.X, By.Y, 0.0)))); };

    if (Smith.Steered().Tool == EVNSmithTool::Cut)
    {
        Line(Canvas, Offset(FVector2D(-15.0, 0.0)), Offset(FVector2D(15.0, 0.0)), bInside ? CutColour : OffFaceColour, 3.0f);
    }
    else if (Smith.Steered().LocalPose.bOnEdge)
    {
        const double Yaw = Smith.Steered().LocalPose.Yaw * FMath::PI / 180.0;
        const FVector2D Along(-Radius * std::sin(Yaw), Radius * std::cos(Yaw));
        Line(Canvas, Offset(-Along), Offset(Along), Colour, 3.0f);
    }
    else if (Smith.Steered().bCharging && Smith.Steered().ChargeBlow == EVNBlow::Peen)
    {
        Line(Canvas, Offset(FVector2D(-Radius, 0.0)), Offset(FVector2D(Radius, 0.0)), Colour, 4.0f);
    }
    if (Smith.Steered().Tool == EVNSmithTool::Hammer)
    {
        ForRing(32, Radius, [&](const FVector2D& A, const FVector2D& B) { Line(Canvas, Offset(A), Offset(B), Colour, 2.0f); });
    }
    if (Smith.Steered().bCharging)
    {
        DrawBar(Canvas, static_cast<float>(Centre.X - 40.0), static_cast<float>(Centre.Y + 40.0), 80.0f, 10.0f,
                Smith.ChargeShare(), ChargeColour);
    }
    if (bInside && Smith.Steered().bThinBlowWarning && Smith.Steered().Tool == EVNSmithTool::Hammer)
    {
        Canvas.DrawShadowedText(ThinWarningText(Smith, S.bThinStops), WarningColour, static_cast<float>(Centre.X),
                                static_cast<float>(Centre.Y - 50.0), 0.9f, true);
    }
    if (!S.bFloatingPiece)
    {
        const FVector2D Corners[] = {{-Face.X, -Face.Y}, {-Face.X, Face.Y}, {Face.X, Face.Y}, {Face.X, -Face.Y}};
        for (size_t C = 0; C < 4; ++C)
        {
            const FVector2D& A = Corners[C];
            const FVector2D& B = Corners[(C + 1) % 4];
            Line(Canvas, Flat(Canvas.Project(Frame.TransformPosition(FVector(A.X, A.Y, 1.0)))),
                 Flat(Canvas.Project(Frame.TransformPosition(FVector(B.X, B.Y, 1.0)))), FaceColour, 1.0f);
        }
    }
}

void DrawPadRing(ICanvas& Canvas, const UVNSmithComponent& Smith, const AVNSmithy& Smithy, const AVNWorkpiece& Bar)
{
    const UVNForgingSettings& S = *GetDefault<UVNForgingSettings>();
    const FTransform Frame = WorkFrame(Smithy, Bar, EVNStation::Grinder);
    const FVector K = CursorPoint(Smith, Frame);
    const FLinearColor Colour = Smith.Steered().GrindMode == EVNGrindMode::Faces ? EvenPadColour : OutlinePadColour;
    auto At = [&](const FVector2D& By) { return Flat(Canvas.Project(K + Frame.TransformVector(FVector(By.X, By.Y, 0.0)))); };
    ForRing(40, S.GrindPadRadius * 100.0 * Smith.Steered().Brush,
            [&](const FVector2D& A, const FVector2D& B) { Canvas.DrawThickLine(At(A), At(B), Colour, 2.0f); });
}

// The bar's edge on the wheel's side in the column under Along: the bevel's contact across.
double BevelEdgeAcross(const FVNBarGrid& Grid, const FViewFrame& Frame, double Along, double Side)
{
    const float MinThickness = GetDefault<UVNForgingSettings>()->MinThickness;
    const int32 Column = FMath::Clamp(FMath::FloorToInt(Along / Grid.Cell + Grid.Along / 2.0), 0, Grid.Along - 1);
    double Edge = 0.0;
    for (int32 Row = 0; Row < Grid.Across; ++Row)
    {
        if (Grid.HasMetal(Column, Row, MinThickness))
        {
            Edge = std::max(Edge, (Grid.CellY(Row) - Frame.Origin.Y) * Side + Grid.Cell / 2.0);
        }
    }
    return Edge * Side + Frame.Origin.Y;
}

void DrawWheelContact(ICanvas& Canvas, const UVNSmithComponent& Smith, const AVNWorkpiece& Bar, const FViewFrame& Frame)
{
    const UVNForgingSettings& S = *GetDefault<UVNForgingSettings>();
    const FLinearColor Colour = Smith.Steered().bProfileIntoOutline ? WarningColour : ContactColour;
    const FVNBarGrid& Grid = Bar.Grid;
    // Where the wheel grinds: the aim's share along the metal, as the grinding itself places it.
    const double Along = Frame.MetalStart + Frame.MetalLen * Smith.Steered().Aim;
    double Across = Smith.Steered().WheelAcross + Frame.Origin.Y;
    double Radius = 0.0;
    if (Smith.Steered().GrindMode == EVNGrindMode::Profile)
    {
        Radius = S.ProfileRadius;
    }
    else if (Smith.Steered().GrindMode == EVNGrindMode::Bevel)
    {
        Radius = S.GrindRadius;
        Across = BevelEdgeAcross(Grid, Frame, Along, Smith.Steered().WheelAcross >= 0.0f ? 1.0 : -1.0);
    }
    const float Thickest = Grid.Thickness.empty() ? 0.0f : *std::max_element(Grid.Thickness.begin(), Grid.Thickness.end());
    const double Up = 50.0 * Thickest + 0.2;
    auto World = [&](double X, double Y) { return Flat(Canvas.Project(Bar.BarPointToWorld(X, Y, Up))); };
    if (Smith.Steered().GrindMode == EVNGrindMode::Faces)
    {
        const double X = (Along - Frame.Min) * Frame.Scale + Frame.Left;
        Line(Canvas, FVector2D(X, Frame.CentreY - Frame.G / 2.0), FVector2D(X, Frame.SideY + 25.0), Colour, 3.0f);
        Line(Canvas, World(Along, Frame.Origin.Y - 0.6 * Frame.MaxW), World(Along, Frame.Origin.Y + 0.6 * Frame.MaxW),
             Colour, 3.0f);
    }
    else
    {
        ForRing(24, Radius, [&](const FVector2D& A, const FVector2D& B) {
            Line(Canvas, Frame.TopViewPoint(Along + A.X, Across + A.Y), Frame.TopViewPoint(Along + B.X, Across + B.Y),
                 Colour, 2.0f);
        });
        ForRing(24, Radius, [&](const FVector2D& A, const FVector2D& B) {
            Line(Canvas, World(Along + A.X, Across + A.Y), World(Along + B.X, Across + B.Y), Colour, 3.0f);
        });
    }
    if (Smith.Steered().bProfileIntoOutline)
    {
        const FVector2D Q = World(Along, Across);
        Canvas.DrawShadowedText("This would cut inside the outline", WarningColour, static_cast<float>(Q.X),
                                static_cast<float>(Q.Y - 50.0), 0.9f, true);
    }
}
} // namespace

void DrawWorldMarks(ICanvas& Canvas, const UVNSmithComponent& Smith, const AVNWorkpiece& Bar, const FViewFrame& Frame)
{
    if (Smith.Steered().bInspecting)
    {
        return;
    }
    const bool bFloating = Smith.IsFloatingAtGrinder();
    if (Smith.WorkingAt == EVNStation::Anvil || bFloating)
    {
        const AVNSmithy* Smithy = Smith.FindNearestSmithy();
        if (Smithy && Smith.WorkingAt == EVNStation::Anvil)
        {
            DrawAnvilMarks(Canvas, Smith, *Smithy, Bar);
        }
        else if (Smithy)
        {
            DrawPadRing(Canvas, Smith, *Smithy, Bar);
        }
        return;
    }
    if (Smith.WorkingAt == EVNStation::Grinder)
    {
        DrawWheelContact(Canvas, Smith, Bar, Frame);
    }
}
} // namespace Vorna::ForgeOverlay
