// The smithy overlay's drawings while a player works at the anvil or the wheel: the
// bar seen from above and from the side against its pattern, and the marks laid over
// the bar in the world (the hammer's ring and lines, the hot-cut line, the grinding
// pad, the wheel's contact). Both views share one frame: the same pixels per metre
// along and across, spanning the metal and the pattern with a little to spare.
// Everything is worked out afresh from the bar at each call; nothing is kept.
#pragma once
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

#include "Core/Color.h"
#include "Core/Vector2D.h"

class AVNWorkpiece;
class ICanvas;
class UVNForgingSettings;
class UVNSmithComponent;
struct FVNForgeMaterial;
struct FVNForgePattern;

namespace Vorna::ForgeOverlay
{
// Where the views lie on the canvas and how bar metres map into them.
struct FViewFrame
{
    FVNMetalSpan Span;
    FVector2D Origin;
    // Still being shaped: not quenched and not at the wheel.
    bool bForging = true;
    double ViewW = 0.0;
    double Left = 0.0;
    double MetalStart = 0.0;
    double MetalLen = 0.0;
    // The bar x at the views' left edge, and pixels per metre.
    double Min = 0.0;
    double Scale = 0.0;
    double PatStartX = 0.0;
    double MaxW = 0.0;
    // The top view's height, its top, its centre line and the side view's centre line.
    double G = 0.0;
    double Top = 0.0;
    double CentreY = 0.0;
    double SideY = 0.0;

    // A bar point (metres) in the top view.
    FVector2D TopViewPoint(double X, double Y) const;
};

FViewFrame MakeViewFrame(const AVNWorkpiece& Bar, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                         float Width, float Height);
// The thickness the views hold metal to at share U: the shaping target while forging, else the finished one.
float TargetThickness(const FVNForgePattern& Pattern, const FViewFrame& Frame, const UVNForgingSettings& Settings,
                      float U);
// The top view's colour of a bar point with metal of thickness Height (metres).
FLinearColor TopViewColour(const AVNWorkpiece& Bar, const FVNForgePattern& Pattern, const FViewFrame& Frame,
                           const UVNForgingSettings& Settings, const FVector2D& Point, float Height);

void DrawBarViews(ICanvas& Canvas, const AVNWorkpiece& Bar, const FVNForgePattern& Pattern,
                  const FVNForgeMaterial& Metal, const FViewFrame& Frame);
void DrawWorldMarks(ICanvas& Canvas, const UVNSmithComponent& Smith, const AVNWorkpiece& Bar, const FViewFrame& Frame);
// A meter: a black backing at alpha 0.5 and the fill inset 2 pixels, Fraction clamped to 0..1.
void DrawBar(ICanvas& Canvas, float X, float Y, float W, float H, float Fraction, const FLinearColor& Colour);
} // namespace Vorna::ForgeOverlay
