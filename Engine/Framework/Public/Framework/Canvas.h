// ICanvas: what the HUD draws on, in pixels from the top-left corner of the
// viewport. Colours are linear light with alpha; rectangles, lines and
// triangles blend over what is below. Text uses the engine's medium font at a
// scale; GetTextSize measures it the same way DrawText lays it out. The
// viewport owns the canvas; the HUD borrows it while it draws.
#pragma once
#include "Core/Color.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"

#include <string_view>
#include <vector>

struct FCanvasTriangle
{
    FVector2D V0;
    FVector2D V1;
    FVector2D V2;
    FLinearColor Color = FLinearColor::White;
    // Shaded between its corners: Color is V0's, Color1 V1's and Color2 V2's.
    bool bCornerColours = false;
    FLinearColor Color1 = FLinearColor::White;
    FLinearColor Color2 = FLinearColor::White;

    static FCanvasTriangle Shaded(const FVector2D& A, const FLinearColor& ColourA, const FVector2D& B,
                                  const FLinearColor& ColourB, const FVector2D& C, const FLinearColor& ColourC);
    // 0, 1 or 2; the one colour for a flat triangle.
    const FLinearColor& CornerColour(int Corner) const;
};

class ICanvas
{
public:
    virtual ~ICanvas() = default;

    virtual float GetSizeX() const = 0;
    virtual float GetSizeY() const = 0;

    virtual void DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height) = 0;
    virtual void DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color, float Thickness) = 0;
    // The text's top-left corner at (X, Y).
    virtual void DrawText(std::string_view Text, const FLinearColor& Color, float X, float Y, float Scale) = 0;
    virtual void GetTextSize(std::string_view Text, float Scale, float& OutWidth, float& OutHeight) const = 0;
    virtual void DrawTriangles(const std::vector<FCanvasTriangle>& Triangles) = 0;
    // The screen place of a world point: X and Y in pixels, Z its distance in front of the view
    // in cm. A point behind the view gives (0, 0, 0).
    virtual FVector Project(const FVector& WorldLocation) const = 0;

    // A shadow (black, alpha 0.8) one pixel right and down, then the text; centred on X when
    // asked (measured at the same scale).
    void DrawShadowedText(std::string_view Text, const FLinearColor& Color, float X, float Y, float Scale,
                          bool bCentreX = false);
    static constexpr FLinearColor TextShadow = FLinearColor(0.0f, 0.0f, 0.0f, 0.8f);
    // A line Width pixels wide with a one-pixel fringe fading to clear on each side, as one
    // item of six triangles; nothing for a line shorter than 1e-4 pixels.
    void DrawThickLine(const FVector2D& From, const FVector2D& To, const FLinearColor& Color, float Width);

protected:
    // A text's shadow; drawn as a text of its own unless a canvas that lists what it said keeps
    // it out of the list (one line said, not two).
    virtual void DrawTextShadow(std::string_view Text, float X, float Y, float Scale) { DrawText(Text, TextShadow, X, Y, Scale); }
};
