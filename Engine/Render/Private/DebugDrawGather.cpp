// Debug drawings and line batches into the frame's scene: the renderer draws lines as
// thin unlit bars of the basic cube, so no line pass of its own is needed.
#include "Render/SceneGather.h"

#include "Render/LineBatchComponent.h"
#include "Render/RenderScene.h"

#include "World/DebugDraw.h"

#include <algorithm>

namespace VNScene
{
namespace
{
constexpr float LineGlow = 1.0f;
constexpr double CubeSize = 100.0;
// Debug lines are world-sized marks; thinner bars than this vanish between pixels.
constexpr double MinDebugThickness = 1.0;
} // namespace

void AddLineBar(const FVector& Start, const FVector& End, const FLinearColor& Color, double Thickness, bool bInFront,
                FRenderScene& Out)
{
    const FVector Along = End - Start;
    const double Length = Along.Size();
    if (!(Length > 0.0))
    {
        return;
    }
    FMeshDrawItem Item;
    Item.Shape = EBasicShape::Cube;
    Item.Transform = FTransform(Along.Rotation(), (Start + End) * 0.5,
                                FVector(Length / CubeSize, Thickness / CubeSize, Thickness / CubeSize));
    Item.Color = Color;
    Item.Glow = LineGlow;
    Item.bInFront = bInFront;
    Out.Meshes.push_back(Item);
}

void GatherLineBatch(const ULineBatchComponent& Batch, const FVector& ViewLocation, double PixelPerDistance, FRenderScene& Out)
{
    for (const FBatchedLine& Line : Batch.GetLines())
    {
        // Fine marks (a tenth of a millimetre on a bar) would fall between pixels: a pixel at least.
        const double Pixel = FVector::Dist((Line.Start + Line.End) * 0.5, ViewLocation) * PixelPerDistance;
        AddLineBar(Line.Start, Line.End, Line.Color, std::max(static_cast<double>(Line.Thickness), Pixel),
                   Line.DepthPriority > 0, Out);
    }
}

void GatherDebugDrawings(const UWorld& World, FRenderScene& Out)
{
    const UDebugDrawSubsystem* Draw = UDebugDrawSubsystem::Of(&World);
    if (!Draw)
    {
        return;
    }
    for (const FDebugLine& Line : Draw->LinesToDraw())
    {
        AddLineBar(Line.Start, Line.End, Line.Color.ReinterpretAsLinear(),
                   std::max(static_cast<double>(Line.Timing.Thickness), MinDebugThickness), false, Out);
    }
    for (const FDebugText& Text : Draw->Texts())
    {
        FTextItem Item;
        Item.Text = Text.Text;
        Item.Transform = FTransform(Text.Location);
        Item.Color = Text.Color;
        Item.WorldSize *= Text.Scale;
        Item.HorizontalAlignment = EHTA_Center;
        Out.Texts.push_back(Item);
    }
}
} // namespace VNScene
