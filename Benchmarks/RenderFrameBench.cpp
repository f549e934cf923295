// One whole client frame (input, world tick, scene gathering, drawing, the UI
// and the swap) on whatever OpenGL the machine has (llvmpipe on servers),
// offscreen unless SDL_VIDEODRIVER says otherwise: in Overworld by the start,
// and inside the corridor of a party of four at its start, with the shipped
// settings' clouds and lights (no creatures or barriers, so every frame draws
// the same); and the scene gathering alone for a world of many boxes, and one
// gateway's cube capture of its surroundings (six 256-pixel faces). A frame's
// Saved folder is a temporary one, removed afterwards.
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

#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Movement/Character.h"
#include "Navigation/NavigationSystem.h"

#include "World/World.h"

#include "TestTempDir.h"
#include "ThreadClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// The frames vary with what the clouds and the animations show: they are timed over many, after a
// warm-up. A brief run (the file check of every benchmark program) takes a few and waits for nothing.
bool IsBriefRun()
{
    return std::getenv("VORNA_BENCH_BRIEF") != nullptr;
}

int TimedFrames()
{
    return IsBriefRun() ? 3 : 300;
}

bool OpenOverworld(FEngineLoop& Loop, const FTestTempDir& SavedDir, benchmark::State& State)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    if (SavedDir.Get().empty())
    {
        State.SkipWithError("no temporary folder");
        return false;
    }
    const std::string Options = "Overworld -NoVSync -SavedDir=\"" + SavedDir.Get() + "\"" +
                                " -ResX=" + std::to_string(State.range(0)) + " -ResY=" + std::to_string(State.range(1));
    if (!Loop.PreInit(Options) || !Loop.Init() || Loop.GetViewport()->IsHeadless())
    {
        State.SkipWithError("no OpenGL window");
        return false;
    }
    return true;
}

// The first frames build shaders, upload the fonts and stream what the view needs, and the
// navigation mesh is built; then one
// frame per iteration, each waited for, with what the last one drew as counters.
void RunFrames(FEngineLoop& Loop, benchmark::State& State)
{
    for (int Warm = 0; Warm < (IsBriefRun() ? 1 : 30); ++Warm)
    {
        Loop.Tick(1.0 / 60.0);
    }
    // The navigation mesh builds on worker threads at the start: no frame is timed beside it.
    const UNavigationSystemV1* Navigation = UNavigationSystemV1::Get(FEngineLoop::GetPrimaryWorld());
    for (int Wait = 0; !IsBriefRun() && Navigation && Navigation->IsBuilding() && Wait < 6000; ++Wait)
    {
        Loop.Tick(1.0 / 60.0);
    }
    IRenderer& Renderer = Loop.GetViewport()->GetRenderer();
    Renderer.Finish();
    const double CpuBefore = ProcessCpuSeconds();
    for (auto _ : State)
    {
        Loop.Tick(1.0 / 60.0);
        Renderer.Finish();
    }
    // The driver's own threads included: on a busy machine this varies less than the wall time.
    State.counters["ProcessCpuMs"] = 1000.0 * (ProcessCpuSeconds() - CpuBefore) / static_cast<double>(std::max<int64_t>(State.iterations(), 1));
    const FRenderStats& Stats = Renderer.GetStats();
    State.counters["MeshesDrawn"] = Stats.MeshesDrawn;
    State.counters["SkeletalMeshesDrawn"] = Stats.SkeletalMeshesDrawn;
    State.counters["PointLightsUsed"] = Stats.PointLightsUsed;
    State.counters["VolumesDrawn"] = Stats.VolumesDrawn;
}

void OverworldFrame(benchmark::State& State)
{
    const FTestTempDir SavedDir;
    FEngineLoop Loop;
    if (OpenOverworld(Loop, SavedDir, State))
    {
        RunFrames(Loop, State);
        Loop.Exit();
    }
}

// The local player and three more characters of its class, taken into one trip from the gateway
// nearest the player (Stonegate, by the start) and stood at the corridor's start, looking along it.
bool EnterCorridorAsPartyOfFour(UWorld& World)
{
    APlayerController* Player = World.GetFirstPlayerController();
    ACharacter* Leader = Player ? Cast<ACharacter>(Player->GetPawn()) : nullptr;
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(&World);
    if (!Leader || !Travel)
    {
        return false;
    }
    std::vector<ACharacter*> Party{Leader};
    FActorSpawnParameters Params;
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    for (int Number = 1; Number < 4; ++Number)
    {
        const FVector Beside = Leader->GetActorLocation() + FVector(0.0, 150.0 * Number, 0.0);
        ACharacter* Mate = World.SpawnActor<ACharacter>(Leader->GetClass(), FTransform(Beside), Params);
        AController* Controller = World.SpawnActor<AController>();
        APlayerState* State = Player->PlayerState
                                  ? World.SpawnActor<APlayerState>(Player->PlayerState->GetClass(), FTransform::Identity, Params)
                                  : nullptr;
        if (!Mate || !Controller || !State)
        {
            return false;
        }
        // A player state of its own gives each mate a player's body, as other players' characters have.
        State->SetPlayerId(APlayerState::TakeNextPlayerId());
        Controller->PlayerState = State;
        Controller->Possess(Mate);
        Party.push_back(Mate);
    }
    Travel->AddTripMembers(Party);
    const AVNPathway* Pathway = Travel->FindTrip(Leader);
    if (!Pathway)
    {
        return false;
    }
    for (size_t Index = 0; Index < Party.size(); ++Index)
    {
        const FVector Spot = Pathway->StartPoint() + FVector(160.0 * static_cast<double>(Index / 2), (Index % 2 == 0 ? -1.0 : 1.0) * 120.0, 0.0);
        Party[Index]->TeleportTo(Spot + FVector(0.0, 0.0, 100.0), FRotator());
    }
    Player->SetControlRotation(FRotator(-10.0, 0.0, 0.0));
    return true;
}

void CorridorFrame(benchmark::State& State)
{
    UVNPathwaySettings* Pathway = GetMutableDefault<UVNPathwaySettings>();
    const bool bKeptCreatures = Pathway->bSpawnCreatures;
    const bool bKeptBarriers = Pathway->bBarriers;
    const FTestTempDir SavedDir;
    FEngineLoop Loop;
    if (OpenOverworld(Loop, SavedDir, State))
    {
        Pathway->bSpawnCreatures = false;
        Pathway->bBarriers = false;
        UWorld* World = FEngineLoop::GetPrimaryWorld();
        if (World && EnterCorridorAsPartyOfFour(*World))
        {
            RunFrames(Loop, State);
        }
        else
        {
            State.SkipWithError("no trip for the party");
        }
        Loop.Exit();
    }
    Pathway->bSpawnCreatures = bKeptCreatures;
    Pathway->bBarriers = bKeptBarriers;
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

BENCHMARK(OverworldFrame)->Args({1280, 720})->Args({640, 360})->Iterations(TimedFrames())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CorridorFrame)->Args({1280, 720})->Iterations(TimedFrames())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GatewayCubeCapture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GatherManyBoxes)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);
