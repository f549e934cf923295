// One whole client frame of Overworld (input, world tick, scene gathering,
// drawing, the UI and the swap) on whatever OpenGL the machine has (llvmpipe
// on servers), offscreen unless SDL_VIDEODRIVER says otherwise; and the scene
// gathering alone for a world of many boxes, and one gateway's cube capture of
// its surroundings (six 256-pixel faces). The frame's Saved folder is a
// temporary one, removed afterwards.
#include "Launch/EngineLoop.h"

#include "UI/GameViewport.h"

#include "Render/MaterialInstanceDynamic.h"
#include "Render/RenderActors.h"
#include "Render/RenderScene.h"
#include "Render/SceneCapture.h"
#include "Render/SceneCaptureComponentCube.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include "Vorna/Travel/VNGateway.h"

#include "World/World.h"

#include "TestTempDir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
void OverworldFrame(benchmark::State& State)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const FTestTempDir SavedDir;
    if (SavedDir.Get().empty())
    {
        State.SkipWithError("no temporary folder");
        return;
    }
    FEngineLoop Loop;
    const std::string Options = "Overworld -NoVSync -SavedDir=\"" + SavedDir.Get() + "\"" +
                                " -ResX=" + std::to_string(State.range(0)) + " -ResY=" + std::to_string(State.range(1));
    if (!Loop.PreInit(Options) || !Loop.Init() || Loop.GetViewport()->IsHeadless())
    {
        State.SkipWithError("no OpenGL window");
        return;
    }
    // The first frames build shaders and upload the fonts.
    for (int Warm = 0; Warm < 10; ++Warm)
    {
        Loop.Tick(1.0 / 60.0);
    }
    for (auto _ : State)
    {
        Loop.Tick(1.0 / 60.0);
        Loop.GetViewport()->GetRenderer().Finish();
    }
    Loop.Exit();
}

void GatewayCubeCapture(benchmark::State& State)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const FTestTempDir SavedDir;
    if (SavedDir.Get().empty())
    {
        State.SkipWithError("no temporary folder");
        return;
    }
    FEngineLoop Loop;
    if (!Loop.PreInit("Overworld -NoVSync -ResX=640 -ResY=360 -SavedDir=\"" + SavedDir.Get() + "\"") || !Loop.Init() ||
        Loop.GetViewport()->IsHeadless())
    {
        State.SkipWithError("no OpenGL window");
        return;
    }
    for (int Warm = 0; Warm < 10; ++Warm)
    {
        Loop.Tick(1.0 / 60.0);
    }
    UWorld* World = FEngineLoop::GetPrimaryWorld();
    const std::vector<AVNGateway*> Gateways = World ? World->GetActorsOfClass<AVNGateway>() : std::vector<AVNGateway*>();
    if (Gateways.empty() || !Gateways.front()->PortalViewTarget)
    {
        State.SkipWithError("no gateway with a view to capture");
        Loop.Exit();
        return;
    }
    IRenderer& Renderer = Loop.GetViewport()->GetRenderer();
    FRenderScene Scratch;
    for (auto _ : State)
    {
        VNScene::DrawCubeCapture(*World, *Gateways.front()->PortalViewCapture, Renderer, Scratch);
        Renderer.Finish();
    }
    Loop.Exit();
}

void GatherManyBoxes(benchmark::State& State)
{
    UWorld* World = UWorld::CreateWorld("Bench", ENetMode::Standalone, nullptr);
    for (int64 I = 0; I < State.range(0); ++I)
    {
        auto* Box = World->SpawnActor<AStaticMeshActor>(FTransform(FVector(100.0 * static_cast<double>(I), 0, 0)));
        Box->StaticMeshComponent->SetStaticMesh(UStaticMesh::GetBasicShape(EBasicShape::Cube));
        Box->StaticMeshComponent->CreateDynamicMaterialInstance(0)->SetVectorParameterValue("Color", FLinearColor::Red);
    }
    const FSceneView View = FSceneView::Make(FMinimalViewInfo(), 1280, 720);
    FRenderScene Scene;
    for (auto _ : State)
    {
        VNScene::GatherScene(*World, View, Scene);
        benchmark::DoNotOptimize(Scene.Meshes.data());
    }
    World->DestroyWorld();
}
} // namespace

BENCHMARK(OverworldFrame)->Args({1280, 720})->Args({640, 360})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GatewayCubeCapture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GatherManyBoxes)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);
