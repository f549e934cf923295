// Drawing the pathway's cloud tunnel: a frame of 640 x 360 from inside a corridor
// whose tunnel holds a number of sections ahead of the viewer, our own clouds
// (density made in the shader) or the shipped pack clouds (a 3D texture), on
// whatever OpenGL the machine has (llvmpipe on servers), offscreen.
#include "Render/AnimatedVolumeTexture.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneView.h"

#include "Core/Paths.h"

#include "OffscreenRenderer.h"
#include "ThreadClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int32 Width = 640;
constexpr int32 Height = 360;

// Sections of 20 m x 12 m x 12 m end to end along +X, the corridor's middle at the origin's height.
void AddSections(FRenderScene& Scene, int64 Count, const UAnimatedVolumeTexture* Pack)
{
    for (int64 Index = 0; Index < Count; ++Index)
    {
        FVolumeDrawItem Item;
        Item.Texture = Pack;
        const FVector Corner(2000.0 * static_cast<double>(Index), -600.0, -600.0);
        if (Pack)
        {
            Item.Resolution = Pack->GetVolumeResolution();
            Item.ComponentTransform = FTransform(FRotator(), Corner,
                FVector(1200.0 / Item.Resolution.X, 2000.0 / Item.Resolution.Y, 1200.0 / Item.Resolution.Z));
            Item.Density = 0.25f;
        }
        else
        {
            Item.Resolution = FIntVector(100, 60, 60);
            Item.ComponentTransform = FTransform(FRotator(), Corner, FVector(20.0, 20.0, 20.0));
            Item.LengthM = 20.0f;
            Item.RadiusM = 6.0f;
            Item.AlongOffsetM = 20.0f * static_cast<float>(Index);
            Item.TunnelLengthM = 20.0f * static_cast<float>(Count);
            Item.FloorM = 2.5f;
            Item.Haze = 0.05f;
            Item.Hollow = 0.35f;
        }
        Scene.Volumes.push_back(Item);
    }
}

void CloudFrame(benchmark::State& State)
{
    const FOffscreenRenderer Offscreen = OpenOffscreenRenderer(Width, Height);
    IRenderer* const Renderer = Offscreen.Renderer.get();
    std::string Error;
    if (!Renderer)
    {
        State.SkipWithError("no OpenGL window");
        return;
    }
    const UAnimatedVolumeTexture* Pack = nullptr;
    if (State.range(1) == 1)
    {
        Pack = UAnimatedVolumeTexture::LoadPackFile(FPaths::ProjectContentDir() + "Clouds/PathwayDrift.vnvol", Error);
        if (!Pack)
        {
            State.SkipWithError(Error.c_str());
            return;
        }
    }
    FRenderScene Scene;
    Scene.Reset();
    AddSections(Scene, State.range(0), Pack);
    FMinimalViewInfo Eye;
    Eye.Location = FVector(300.0, 0.0, -80.0);
    const FSceneView View = FSceneView::Make(Eye, Width, Height);
    const double CpuBefore = ProcessCpuSeconds();
    DrawTimedFrames(State, *Renderer, Scene, View);
    // The driver's own threads included: on a busy machine this varies less than the wall time.
    State.counters["ProcessCpuMs"] = 1000.0 * (ProcessCpuSeconds() - CpuBefore) / static_cast<double>(std::max<int64_t>(State.iterations(), 1));
    State.counters["VolumesDrawn"] = Renderer->GetStats().VolumesDrawn;
}
} // namespace

// Sections ahead of the viewer; 0 our own clouds, 1 the pack.
BENCHMARK(CloudFrame)->Args({1, 0})->Args({4, 0})->Args({1, 1})->Args({4, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
