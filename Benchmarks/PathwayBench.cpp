// The pathway actor: a dedicated server's build of a 3 km corridor (boxes and lights,
// no visuals) on a new actor and again on the same one, a client's build of the same from what the server sent (also with
// its cloud tunnel), clearing it,
// and the heap one built corridor holds (counter "HeapBytes", from mallinfo2).
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "Render/AnimatedVolumeTexture.h"
#include "Render/Material.h"

#include "World/World.h"

#include "Core/Paths.h"

#include "Object/Class.h"
#include "Object/DeveloperSettings.h"
#include "Object/Property.h"

#include "CorridorBenchSettings.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
// Times AVNPathway building, rebuilding and clearing one fixed corridor, and measures the heap
// that corridor takes. Every benchmark makes an FBenchWorld, which pins the settings, starts a
// world in the given net mode and spawns a pathway; all builds then use the same request. The
// server cases call BuildCorridor inside the loop, while the client cases call it once beforehand
// and then trigger the replication callback by hand. Where spawning, building or tidying up is not
// part of the figure, the timer is paused around it.
FVNCorridorRecipe Recipe(const char* Name, std::vector<FVNModuleChoice> Entries)
{
    FVNCorridorRecipe Out;
    Out.Name = Name;
    Out.Modules = std::move(Entries);
    return Out;
}

// Assigning the whole list replaces what an earlier FBenchWorld left, so repeated calls don't add
// up. FBenchWorld calls this before it makes its world, which puts the recipes in place for every
// build.
void PinSettings()
{
    UVNGenerationSettings* Generation = PinCorridorBenchSettings();
    Generation->Recipes = {
        Recipe("ground", {{EVNModule::Flat, 2.0f}, {EVNModule::Gap, 2.0f}, {EVNModule::RampUp, 1.5f},
                             {EVNModule::RampDown, 1.5f}, {EVNModule::StepUp, 1.0f}, {EVNModule::Pillars, 1.0f}}),
        Recipe("depths", {{EVNModule::Flat, 1.0f}, {EVNModule::ShaftDown, 2.0f}, {EVNModule::FloatingStones, 2.0f}}),
    };
}

// The fixed seed and distance keep builds comparable between iterations and benchmarks.
// TripDistance is 3000 m, the same 3 km that callers pass to BuildCorridor as 300000 cm.
FVNCorridorRequest Request3km()
{
    FVNCorridorRequest Request;
    Request.Seed = 4242;
    Request.TripDistance = 3000.0f;
    return Request;
}

// The world owns the pathway, so Pathway is a plain pointer that is good only until the destructor
// destroys the world.
struct FBenchWorld
{
    FBenchWorld(ENetMode Mode)
    {
        PinSettings();
        World = UWorld::CreateWorld("PathwayBench", Mode, nullptr);
        World->BeginPlay();
        Pathway = World->SpawnActor<AVNPathway>(FTransform(FVector(0, 0, 0)));
    }
    ~FBenchWorld() { World->DestroyWorld(); }
    UWorld* World = nullptr;
    AVNPathway* Pathway = nullptr;
};

// A trip's pathway is a new actor: the build starts from nothing.
void BM_ServerBuild3km(benchmark::State& State)
{
    FBenchWorld Bench(ENetMode::DedicatedServer);
    double Parts = 0.0;
    for (auto _ : State)
    {
        // Spawning is left out, so BuildCorridor is the only call on the clock.
        State.PauseTiming();
        AVNPathway* Fresh = Bench.World->SpawnActor<AVNPathway>(FTransform(FVector(0, 0, 0)));
        State.ResumeTiming();
        Fresh->BuildCorridor(300000.0f, 4, Request3km());
        State.PauseTiming();
        // Read before Destroy; the counter reports the last iteration's value.
        Parts = static_cast<double>(Fresh->GetParts().size());
        // Destroying the actor and ticking the world off the clock keeps finished corridors from
        // piling up over the iterations.
        Fresh->Destroy();
        Bench.World->Tick(0.0f);
        State.ResumeTiming();
    }
    State.counters["Parts"] = Parts;
}
BENCHMARK(BM_ServerBuild3km)->Unit(benchmark::kMillisecond);

// The same actor built again: the old parts go first.
void BM_ServerRebuild3km(benchmark::State& State)
{
    FBenchWorld Bench(ENetMode::DedicatedServer);
    for (auto _ : State)
    {
        // The first pass of a run finds no old parts, since Bench.Pathway starts unbuilt; each
        // later pass replaces the corridor of the one before.
        Bench.Pathway->BuildCorridor(300000.0f, 4, Request3km());
        Bench.World->Tick(0.0f);
    }
}
BENCHMARK(BM_ServerRebuild3km)->Unit(benchmark::kMillisecond);

void BM_ClientBuild3km(benchmark::State& State)
{
    FBenchWorld Bench(ENetMode::Client);
    // One untimed build fills in the state the callback below works from. It comes before the role
    // change, so it runs under the role the actor was spawned with.
    Bench.Pathway->BuildCorridor(300000.0f, 4, Request3km());
    Bench.Pathway->SetRole(ENetRole::SimulatedProxy);
    for (auto _ : State)
    {
        // Imitates the arrival of another server build: the count moves on, so the stamp differs
        // from the last pass, and the callback is called directly because no network is involved.
        Bench.Pathway->BuildStamp.Edit().BuildCount += 1;
        Bench.Pathway->OnRep_BuiltSize();
        Bench.World->Tick(0.0f);
    }
}
BENCHMARK(BM_ClientBuild3km)->Unit(benchmark::kMillisecond);

// The client build with its cloud tunnel: our own clouds (0) or the shipped pack clouds (1).
void BM_ClientBuild3kmWithClouds(benchmark::State& State)
{
    const char* Path = "/Game/Bench/M_Clouds.M_Clouds";
    UMaterial* Clouds = NewObject<UMaterial>();
    // Argument 1 gives the material a Drift volume loaded from disk, argument 0 a Hollow scalar of
    // 0.35. Either way this is done before the timed loop.
    if (State.range(0) == 1)
    {
        std::string Error;
        Clouds->Defaults.SetVolumeTexture(FName("Drift"), UAnimatedVolumeTexture::LoadPackFile(
            FPaths::ProjectContentDir() + "Clouds/PathwayDrift.vnvol", Error));
    }
    else
    {
        Clouds->Defaults.SetScalar(FName("Hollow"), 0.35f);
    }
    // The material exists only in memory, so it is registered under Path, the same path
    // CloudMaterial is given below.
    UMaterial::RegisterMaterial(Path, Clouds);
    UVNPathwaySettings* Settings = GetMutableDefault<UVNPathwaySettings>();
    // The settings are the shared class default, so the old material path is kept and put back at
    // the end.
    const FSoftObjectPath Was = Settings->CloudMaterial;
    Settings->bClouds = true;
    Settings->CloudMaterial = FSoftObjectPath(Path);
    // The shipped game ini's cloud tuning.
    Settings->CloudSectionLength = 40.0f;
    Settings->CloudWidth = 16.0f;
    Settings->CloudVoxelSize = 20.0f;
    Settings->CloudScale = 17.6f;
    Settings->CloudOverlap = 0.15f;
    {
        // The enclosing block destroys this world before the material is unregistered and the old
        // path put back, so the pathway doesn't outlive its cloud material.
        FBenchWorld Bench(ENetMode::Client);
        Bench.Pathway->BuildCorridor(300000.0f, 4, Request3km());
        Bench.Pathway->SetRole(ENetRole::SimulatedProxy);
        for (auto _ : State)
        {
            Bench.Pathway->BuildStamp.Edit().BuildCount += 1;
            Bench.Pathway->OnRep_BuiltSize();
            Bench.World->Tick(0.0f);
        }
        State.counters["CloudSections"] = static_cast<double>(Bench.Pathway->GetCloudPivots().size());
    }
    Settings->CloudMaterial = Was;
    UMaterial::RegisterMaterial(Path, nullptr);
}
BENCHMARK(BM_ClientBuild3kmWithClouds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Clear3km(benchmark::State& State)
{
    FBenchWorld Bench(ENetMode::DedicatedServer);
    for (auto _ : State)
    {
        State.PauseTiming();
        // Each pass needs a full corridor to clear, so one is built off the clock; the clearing
        // and the tick after it are both timed.
        Bench.Pathway->BuildCorridor(300000.0f, 4, Request3km());
        State.ResumeTiming();
        Bench.Pathway->ClearCorridor();
        Bench.World->Tick(0.0f);
    }
}
BENCHMARK(BM_Clear3km)->Unit(benchmark::kMillisecond);

void BM_Memory3km(benchmark::State& State)
{
    FBenchWorld Bench(ENetMode::DedicatedServer);
    double Bytes = 0.0;
    for (auto _ : State)
    {
        // Removes the previous pass's corridor before the first reading, so that the difference
        // covers a single build.
        Bench.Pathway->ClearCorridor();
        Bench.World->Tick(0.0f);
        const size_t Before = mallinfo2().uordblks;
        Bench.Pathway->BuildCorridor(300000.0f, 4, Request3km());
        // Both readings become double before the subtraction, as unsigned values would wrap if the
        // heap had shrunk. Each pass overwrites Bytes, so the last of the three is reported.
        Bytes = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(Before);
    }
    State.counters["HeapBytes"] = Bytes;
}
BENCHMARK(BM_Memory3km)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
