// Debug drawings into the frame's scene: the renderer draws lines as thin
// unlit bars of the basic cube, so no line pass of its own is needed.
#include "Render/SceneGather.h"

#include "Render/RenderScene.h"

#include "World/DebugDraw.h"

#include <algorithm>

namespace VNScene
{
namespace
{
constexpr float DebugGlow = 1.0f;
constexpr double CubeSize = 100.0;

void GatherDebugLine(const FDebugLine& Line, FRenderScene& Out)
{
    const FVector Along = Line.End - Line.Start;
    const double Length = Along.Size();
    if (Length <= 0.0)
    {
        return;
    }
    const double Thickness = std::max(static_cast<double>(Line.Timing.Thickness), 1.0);
    FMeshDrawItem Item;
    Item.Shape = EBasicShape::Cube;
    Item.Transform = FTransform(Along.Rotation(), (Line.Start + Line.End) * 0.5,
                                FVector(Length / CubeSize, Thickness / CubeSize, Thickness / CubeSize));
    Item.Color = Line.Color.ReinterpretAsLinear();
    Item.Glow = DebugGlow;
    Out.Meshes.push_back(Item);
}
} // namespace

void GatherDebugDrawings(const UWorld& World, FRenderScene& Out)
{
    const UDebugDrawSubsystem* Draw = UDebugDrawSubsystem::Of(&World);
    if (!Draw)
    {
        return;
    }
    for (const FDebugLine& Line : Draw->LinesToDraw())
    {
        GatherDebugLine(Line, Out);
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
