#include "VNForgeViews.h"

#include "Vorna/Crafting/BarGrid/VNBarHeat.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Framework/Canvas.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace Vorna::ForgeOverlay
{
namespace
{
constexpr FLinearColor Backing(0.0f, 0.0f, 0.0f, 0.45f);
constexpr FLinearColor TitleColour(0.8f, 0.8f, 0.8f, 1.0f);
constexpr FLinearColor LegendColour(0.75f, 0.75f, 0.75f, 1.0f);
constexpr FLinearColor OutlineColour(1.0f, 0.85f, 0.6f, 1.0f);
constexpr FLinearColor PatternColour(1.0f, 1.0f, 1.0f, 0.9f);
constexpr FLinearColor FinishedColour(1.0f, 0.2f, 0.15f, 0.8f);
constexpr FLinearColor EdgeColour(0.6f, 0.8f, 1.0f, 0.7f);
// The pattern's outline and thickness lines are drawn in this many steps along its length.
constexpr int32 PatternSteps = 120;

double LargestWidth(const FVNForgePattern& Pattern)
{
    return Pattern.Widths.empty() ? 0.0 : *std::max_element(Pattern.Widths.begin(), Pattern.Widths.end());
}

void DrawTopTriangles(ICanvas& Canvas, const AVNWorkpiece& Bar, const FVNForgePattern& Pattern, const FViewFrame& Frame)
{
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    const FVNBarMesh& Mesh = Bar.GetBuiltMesh();
    const size_t Points = std::min(Mesh.TopPoints.size(), Mesh.TopHeights.size());
    std::vector<FCanvasTriangle> Triangles;
    Triangles.reserve(Mesh.TopTriangles.size() / 3);
    // A point with metal of its own has one colour in every triangle it joins: worked out once.
    std::vector<FLinearColor> OwnColour(Points);
    std::vector<uint8> bOwnColoured(Points, 0);
    for (size_t First = 0; First + 2 < Mesh.TopTriangles.size(); First += 3)
    {
        const int32 Index[3] = {Mesh.TopTriangles[First], Mesh.TopTriangles[First + 1], Mesh.TopTriangles[First + 2]};
        if (std::any_of(std::begin(Index), std::end(Index), [&](int32 I) { return I < 0 || static_cast<size_t>(I) >= Points; }))
        {
            continue;
        }
        float Largest = 0.0f;
        for (const int32 I : Index)
        {
            Largest = std::max(Largest, Mesh.TopHeights[static_cast<size_t>(I)]);
        }
        FVector2D Corner[3];
        FLinearColor Colour[3];
        for (int32 K = 0; K < 3; ++K)
        {
            const size_t At = static_cast<size_t>(Index[K]);
            const FVector2D& Point = Mesh.TopPoints[At];
            const float Own = Mesh.TopHeights[At];
            Corner[K] = Frame.TopViewPoint(Point.X, Point.Y);
            if (Own <= 0.0f)
            {
                Colour[K] = TopViewColour(Bar, Pattern, Frame, Settings, Point, Largest);
                continue;
            }
            if (!bOwnColoured[At])
            {
                OwnColour[At] = TopViewColour(Bar, Pattern, Frame, Settings, Point, Own);
                bOwnColoured[At] = 1;
            }
            Colour[K] = OwnColour[At];
        }
        Triangles.push_back(FCanvasTriangle::Shaded(Corner[0], Colour[0], Corner[1], Colour[1], Corner[2], Colour[2]));
    }
    if (!Triangles.empty())
    {
        Canvas.DrawTriangles(Triangles);
    }
}

void DrawTopView(ICanvas& Canvas, const AVNWorkpiece& Bar, const FVNForgePattern& Pattern, const FViewFrame& Frame)
{
    Canvas.DrawRect(Backing, static_cast<float>(Frame.Left - 10.0), static_cast<float>(Frame.Top - 6.0),
                    static_cast<float>(Frame.ViewW + 20.0), static_cast<float>(Frame.G + 150.0));
    Canvas.DrawText("From above", TitleColour, static_cast<float>(Frame.Left), static_cast<float>(Frame.Top), 0.75f);
    DrawTopTriangles(Canvas, Bar, Pattern, Frame);
    const std::vector<FVector2D>& Outline = Bar.GetBuiltMesh().OutlineSegments;
    for (size_t First = 0; First + 1 < Outline.size(); First += 2)
    {
        Canvas.DrawThickLine(Frame.TopViewPoint(Outline[First].X, Outline[First].Y),
                             Frame.TopViewPoint(Outline[First + 1].X, Outline[First + 1].Y), OutlineColour, 1.2f);
    }
    const double Length = Pattern.Length * Frame.Scale;
    for (int32 Step = 0; Step < PatternSteps; ++Step)
    {
        const float T0 = static_cast<float>(Step) / PatternSteps;
        const float T1 = static_cast<float>(Step + 1) / PatternSteps;
        for (const double Side : {1.0, -1.0})
        {
            const FVector2D From(Frame.PatStartX + T0 * Length, Frame.CentreY + Side * Pattern.WidthAt(T0) / 2.0 * Frame.Scale);
            const FVector2D To(Frame.PatStartX + T1 * Length, Frame.CentreY + Side * Pattern.WidthAt(T1) / 2.0 * Frame.Scale);
            Canvas.DrawThickLine(From, To, PatternColour, 1.2f);
        }
    }
}

// Each metal column's tallest metal, smoothed over two columns either side.
std::vector<double> SmoothedColumnHeights(const FVNBarGrid& Grid, const FVNMetalSpan& Span, float MinThickness)
{
    std::vector<double> Heights;
    for (int32 Column = Span.First; Column <= Span.Last; ++Column)
    {
        double Tallest = 0.0;
        for (int32 Row = 0; Row < Grid.Across; ++Row)
        {
            if (Grid.HasMetal(Column, Row, MinThickness))
            {
                Tallest = std::max(Tallest, static_cast<double>(Grid.ThicknessAt(Column, Row)));
            }
        }
        Heights.push_back(Tallest);
    }
    std::vector<double> Smoothed(Heights.size(), 0.0);
    const int32 Count = static_cast<int32>(Heights.size());
    for (int32 K = 0; K < Count; ++K)
    {
        double Sum = 0.0;
        int32 Taken = 0;
        for (int32 Near = std::max(0, K - 2); Near <= std::min(Count - 1, K + 2); ++Near)
        {
            Sum += Heights[static_cast<size_t>(Near)];
            ++Taken;
        }
        Smoothed[static_cast<size_t>(K)] = Sum / Taken;
    }
    return Smoothed;
}

// The metal seen from the side, four times its thickness tall, in the colour of its heat.
void DrawSideBand(ICanvas& Canvas, const AVNWorkpiece& Bar, const FViewFrame& Frame, const FLinearColor& Colour)
{
    const FVNBarGrid& Grid = Bar.Grid;
    const std::vector<double> Heights =
        SmoothedColumnHeights(Grid, Frame.Span, GetDefault<UVNForgingSettings>()->MinThickness);
    auto X = [&](size_t K) { return (Grid.CellX(Frame.Span.First + static_cast<int32>(K)) - Frame.Min) * Frame.Scale + Frame.Left; };
    auto Up = [&](size_t K) { return FVector2D(X(K), Frame.SideY - 2.0 * Heights[K] * Frame.Scale); };
    auto Down = [&](size_t K) { return FVector2D(X(K), Frame.SideY + 2.0 * Heights[K] * Frame.Scale); };
    std::vector<FCanvasTriangle> Triangles;
    for (size_t K = 0; K + 1 < Heights.size(); ++K)
    {
        Triangles.push_back(FCanvasTriangle{Up(K), Up(K + 1), Down(K + 1), Colour});
        Triangles.push_back(FCanvasTriangle{Up(K), Down(K + 1), Down(K), Colour});
    }
    if (!Triangles.empty())
    {
        Canvas.DrawTriangles(Triangles);
    }
    for (size_t K = 0; K + 1 < Heights.size(); ++K)
    {
        Canvas.DrawThickLine(Up(K), Up(K + 1), Colour, 1.0f);
        Canvas.DrawThickLine(Down(K), Down(K + 1), Colour, 1.0f);
    }
}

// A thickness line along the pattern, above the centre line and mirrored below it.
template <class FThickness>
void DrawThicknessPair(ICanvas& Canvas, const FViewFrame& Frame, double Length, float T0, float T1,
                       const FThickness& Thickness, const FLinearColor& Colour)
{
    for (const double Side : {-1.0, 1.0})
    {
        Canvas.DrawThickLine(FVector2D(Frame.PatStartX + T0 * Length, Frame.SideY + Side * 2.0 * Thickness(T0) * Frame.Scale),
                             FVector2D(Frame.PatStartX + T1 * Length, Frame.SideY + Side * 2.0 * Thickness(T1) * Frame.Scale),
                             Colour, 1.2f);
    }
}

void DrawSideView(ICanvas& Canvas, const AVNWorkpiece& Bar, const FVNForgePattern& Pattern, const FVNForgeMaterial& Metal,
                  const FViewFrame& Frame)
{
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    const float Left = static_cast<float>(Frame.Left);
    const float SideY = static_cast<float>(Frame.SideY);
    Canvas.DrawText("From the side (thickness x4)", TitleColour, Left, SideY - 50.0f, 0.75f);
    if (Frame.Span.bAny)
    {
        DrawSideBand(Canvas, Bar, Frame, HeatColour(Bar.Heat, Metal));
    }
    const double Length = Pattern.Length * Frame.Scale;
    for (int32 Step = 0; Step < PatternSteps; ++Step)
    {
        const float T0 = static_cast<float>(Step) / PatternSteps;
        const float T1 = static_cast<float>(Step + 1) / PatternSteps;
        DrawThicknessPair(Canvas, Frame, Length, T0, T1,
                          [&](float T) { return TargetThickness(Pattern, Frame, Settings, T); }, PatternColour);
        if (Frame.bForging)
        {
            DrawThicknessPair(Canvas, Frame, Length, T0, T1, [&](float T) { return Pattern.ThicknessAt(T); },
                              FinishedColour);
        }
        if (Pattern.EdgeThickness > 0.0f && T0 >= Pattern.EdgeFrom)
        {
            const double Y = Frame.SideY - 2.0 * Pattern.ThicknessAcross(T0, 1.0f) * Frame.Scale;
            Canvas.DrawThickLine(FVector2D(Frame.PatStartX + T0 * Length, Y), FVector2D(Frame.PatStartX + T1 * Length, Y),
                                 EdgeColour, 1.2f);
        }
    }
    Canvas.DrawText(Frame.bForging ? "green: right for grinding   blue: thin   orange: thick"
                                   : "green: right   blue: thin   orange: thick",
                    LegendColour, Left, SideY + 34.0f, 0.7f);
    const char* Second = Frame.bForging ? "amber: nearly too thin   red: too thin   purple: outside the pattern"
                         : Bar.bQuenched ? "pale: the bevel   red: too thin   purple: outside the pattern"
                                         : "red: too thin   purple: outside the pattern";
    Canvas.DrawText(Second, LegendColour, Left, SideY + 50.0f, 0.7f);
}
} // namespace

FVector2D FViewFrame::TopViewPoint(double X, double Y) const
{
    return FVector2D((X - Min) * Scale + Left, CentreY - (Y - Origin.Y) * Scale);
}

FViewFrame MakeViewFrame(const AVNWorkpiece& Bar, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                         float Width, float Height)
{
    const FVNBarGrid& Grid = Bar.Grid;
    FViewFrame Frame;
    Frame.bForging = !Bar.bQuenched && Bar.Spot != EVNWorkSpot::Grinder;
    Frame.Span = Grid.FindMetalSpan(Settings.MinThickness);
    Frame.Origin = Grid.PatternOrigin(Frame.Span, Pattern, Settings);
    Frame.ViewW = std::min(Width * 0.3, 420.0);
    Frame.Left = Width - Frame.ViewW - 30.0;
    Frame.MetalStart = Frame.Span.bAny ? Grid.CellX(Frame.Span.First) - Grid.Cell / 2.0 : Frame.Origin.X;
    Frame.MetalLen = Frame.Span.bAny ? (Frame.Span.Last - Frame.Span.First + 1) * static_cast<double>(Grid.Cell) : 0.0;
    Frame.Min = std::min(Frame.Origin.X, Frame.MetalStart);
    const double Extent =
        (std::max(Frame.MetalStart + Frame.MetalLen, Frame.Origin.X + Pattern.Length) - Frame.Min) * 1.05;
    Frame.Scale = Frame.ViewW / std::max(Extent, 0.01);
    Frame.PatStartX = (Frame.Origin.X - Frame.Min) * Frame.Scale + Frame.Left;
    Frame.MaxW = LargestWidth(Pattern);
    Frame.G = FMath::Clamp(Frame.MaxW * 1.5 * Frame.Scale, 40.0, 160.0);
    Frame.Top = Height - Frame.G - 190.0;
    Frame.CentreY = Frame.Top + Frame.G / 2.0 + 22.0;
    Frame.SideY = Frame.CentreY + Frame.G / 2.0 + 60.0;
    return Frame;
}

float TargetThickness(const FVNForgePattern& Pattern, const FViewFrame& Frame, const UVNForgingSettings& Settings,
                      float U)
{
    return Frame.bForging ? Pattern.ShapingThicknessAt(U, Settings) : Pattern.ThicknessAt(U);
}

FLinearColor TopViewColour(const AVNWorkpiece& Bar, const FVNForgePattern& Pattern, const FViewFrame& Frame,
                           const UVNForgingSettings& Settings, const FVector2D& Point, float Height)
{
    const double Length = Pattern.Length;
    const double U = Length > 0.0 ? (Point.X - Frame.Origin.X) / Length : -1.0;
    const float Uc = static_cast<float>(FMath::Clamp(U, 0.0, 1.0));
    const double Allow = Frame.bForging ? Settings.ProfileAllowance : 0.0;
    const double FromCentre = std::abs(Point.Y - Frame.Origin.Y);
    if (U * Length < -Allow || U * Length > Length + Allow || FromCentre > Pattern.WidthAt(Uc) / 2.0 + Allow)
    {
        return FLinearColor(0.7f, 0.3f, 0.95f, 1.0f);
    }
    if (Bar.bQuenched && Height < Pattern.ThicknessAt(Uc) && FromCentre > Pattern.WidthAt(Uc) / 2.0 - 0.012)
    {
        return FLinearColor(0.75f, 0.85f, 0.95f, 1.0f);
    }
    if (Height < Pattern.ThinLimitAt(Uc))
    {
        return FLinearColor(1.0f, 0.08f, 0.05f, 1.0f);
    }
    if (Frame.bForging && Settings.bThinWarning && Height < Pattern.ThicknessAt(Uc) + Settings.ThinWarning)
    {
        return FLinearColor(1.0f, 0.75f, 0.05f, 1.0f);
    }
    const float Target = TargetThickness(Pattern, Frame, Settings, Uc);
    const float Ratio = Target > 0.0f ? Height / Target : 1.0f;
    if (Target > 0.0f && Ratio < 1.0f)
    {
        const float G = FMath::Clamp((Ratio - 0.85f) * 8.333334f, 0.0f, 1.0f);
        return FLinearColor(0.3f, 0.55f + 0.35f * G, 1.0f - 0.65f * G, 1.0f);
    }
    const float G = FMath::Clamp((Ratio - 1.08f) * 2.5f, 0.0f, 1.0f);
    return FLinearColor(0.3f + 0.7f * G, 0.9f - 0.45f * G, 0.35f - 0.25f * G, 1.0f);
}

void DrawBar(ICanvas& Canvas, float X, float Y, float W, float H, float Fraction, const FLinearColor& Colour)
{
    Canvas.DrawRect(FLinearColor(0.0f, 0.0f, 0.0f, 0.5f), X, Y, W, H);
    Canvas.DrawRect(Colour, X + 2.0f, Y + 2.0f, FMath::Clamp(Fraction, 0.0f, 1.0f) * (W - 4.0f), H - 4.0f);
}

void DrawBarViews(ICanvas& Canvas, const AVNWorkpiece& Bar, const FVNForgePattern& Pattern,
                  const FVNForgeMaterial& Metal, const FViewFrame& Frame)
{
    DrawTopView(Canvas, Bar, Pattern, Frame);
    DrawSideView(Canvas, Bar, Pattern, Metal, Frame);
}
} // namespace Vorna::ForgeOverlay
