/*
 * Builds coloured triangles for a canvas and draws thick lines out of them. A line becomes a solid
 * core with a fading strip on each side, which gives soft edges without help from the renderer,
 * and all of it goes to DrawTriangles in one batch.
 */
#include "Framework/Canvas.h"

#include <algorithm>
#include <cmath>

FCanvasTriangle FCanvasTriangle::Shaded(const FVector2D& A, const FLinearColor& ColourA, const FVector2D& B,
                                        const FLinearColor& ColourB, const FVector2D& C, const FLinearColor& ColourC)
{
    FCanvasTriangle Triangle{A, B, C, ColourA};
    Triangle.bCornerColours = true;
    Triangle.Color1 = ColourB;
    Triangle.Color2 = ColourC;
    return Triangle;
}

const FLinearColor& FCanvasTriangle::CornerColour(int Corner) const
{
    // Without corner colours the whole triangle has the first corner's colour. Out-of-range
    // corners are clamped: below 0 reads as 0, above 2 as 2.
    if (!bCornerColours || Corner <= 0)
    {
        return Color;
    }
    return Corner == 1 ? Color1 : Color2;
}

void ICanvas::DrawThickLine(const FVector2D& From, const FVector2D& To, const FLinearColor& Color, float Width)
{
    const FVector2D Along = To - From;
    const double LengthSquared = Along.X * Along.X + Along.Y * Along.Y;
    // Written as a negated "greater than" so that NaN ends here too. It also keeps the division by
    // Length below away from zero.
    if (!(LengthSquared > 1e-8))
    {
        return;
    }
    const double Length = std::sqrt(LengthSquared);
    const FVector2D Normal(-Along.Y / Length, Along.X / Length);
    // The core is half a unit short on each side because the fade adds one. Width 4 gives a core
    // to 1.5 and a fade to 2.5, half transparent at 2, the true edge. Up to width 1 the core is
    // empty and only the fades show.
    const double Half = std::max(static_cast<double>(Width) / 2.0 - 0.5, 0.0);
    FLinearColor Clear = Color;
    // Only alpha drops, so the strip fades out without shifting towards another colour.
    Clear.A = 0.0f;
    std::vector<FCanvasTriangle> Triangles;
    Triangles.reserve(6);
    // A quad from the offset Inner to Outer along the normal, coloured at each edge.
    auto AddQuad = [&](double Inner, double Outer, const FLinearColor& InnerColour, const FLinearColor& OuterColour) {
        const FVector2D A = From + Normal * Inner;
        const FVector2D B = To + Normal * Inner;
        const FVector2D C = To + Normal * Outer;
        const FVector2D D = From + Normal * Outer;
        Triangles.push_back(FCanvasTriangle::Shaded(A, InnerColour, B, InnerColour, C, OuterColour));
        Triangles.push_back(FCanvasTriangle::Shaded(A, InnerColour, C, OuterColour, D, OuterColour));
    };
    AddQuad(-Half, Half, Color, Color);
    AddQuad(Half, Half + 1.0, Color, Clear);
    AddQuad(-Half, -Half - 1.0, Color, Clear);
    DrawTriangles(Triangles);
}
