// The anvil view's look on the frame: a 640 x 360 frame of a few hundred lit boxes,
// drawn plain, with a see-through veil across the view, with depth of field, and with
// both, on whatever OpenGL the machine has (llvmpipe on servers), offscreen. Without
// depth of field the frame must cost what it did before.
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneView.h"

#include "Core/RandomStream.h"

#include "OffscreenRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr int32 Width = 640;
constexpr int32 Height = 360;

void AddBoxes(FRenderScene& Scene)
{
    FRandomStream Stream(77);
    for (int32 Index = 0; Index < 300; ++Index)
    {
        FMeshDrawItem Item;
        const FVector At(Stream.FRandRange(100.0f, 3000.0f), Stream.FRandRange(-1500.0f, 1500.0f), Stream.FRandRange(-400.0f, 400.0f));
        Item.Transform = FTransform(FRotator(0.0, Stream.FRandRange(0.0f, 90.0f), 0.0), At, FVector(0.4, 0.4, 0.4));
        Item.Color = FLinearColor(Stream.FRand(), Stream.FRand(), Stream.FRand());
        Scene.Meshes.push_back(Item);
    }
}

void AnvilViewFrame(benchmark::State& State)
{
    const FOffscreenRenderer Offscreen = OpenOffscreenRenderer(Width, Height);
    IRenderer* const Renderer = Offscreen.Renderer.get();
    if (!Renderer)
    {
        State.SkipWithError("no OpenGL window");
        return;
    }
    FRenderScene Scene;
    Scene.Reset();
    AddBoxes(Scene);
    if (State.range(0) == 1)
    {
        FMeshDrawItem Veil;
        Veil.Shape = EBasicShape::Plane;
        Veil.Transform = FTransform(FRotator(90.0, 0.0, 0.0), FVector(85.0, 0.0, 0.0), FVector(3.4, 3.4, 1.0));
        Veil.Color = FLinearColor::Black;
        Veil.bTranslucent = true;
        Veil.Opacity = 0.5f;
        Scene.Meshes.push_back(Veil);
    }
    Scene.bDepthOfField = State.range(1) == 1;
    Scene.FocalDistance = 60.0f;
    Scene.FStop = 4.0f;
    FMinimalViewInfo Eye;
    Eye.FOV = 62.0f;
    const FSceneView View = FSceneView::Make(Eye, Width, Height);
    DrawTimedFrames(State, *Renderer, Scene, View);
    State.counters["MeshesDrawn"] = Renderer->GetStats().MeshesDrawn;
}
} // namespace

// {veil, depth of field}
BENCHMARK(AnvilViewFrame)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
