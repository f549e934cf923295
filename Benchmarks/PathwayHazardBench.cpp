// The server's hazard work per frame: the motion, tile and wave arming, creature
// removal, the blade, bar and rift sweeps and the plates, for one 3 km corridor of
// hazard pieces with four members standing along it, and for 16 such corridors side
// by side (every corridor's arming looks at every member of every trip).
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "World/World.h"

#include "Object/Class.h"
#include "Object/DeveloperSettings.h"
#include "Object/Property.h"

#include "CorridorBenchSettings.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Times TickHazards on corridors made of flat and hazard pieces, with characters standing in them.
// PinSettings puts in a single recipe and fixed hazard values, which have to be in place before
// FHazardWorld builds its corridors. FHazardWorld then spawns pathways in parallel lanes, four
// characters to each, and turns off their own ticks. Frame steps every pathway by hand and the
// world isn't ticked after setup, so the hazard work is all that gets timed.
void PinSettings()
{
    UVNGenerationSettings* Generation = PinCorridorBenchSettings();
    FVNCorridorRecipe Hazards;
    Hazards.Name = "hazards";
    Hazards.bChaseWave = true;
    Hazards.Modules = {{EVNModule::Flat, 1.0f}, {EVNModule::SwingingBlades, 2.0f}, {EVNModule::SpinningBar, 2.0f},
        {EVNModule::CrumblingPath, 2.0f}, {EVNModule::PressurePlates, 1.0f}, {EVNModule::LowRift, 2.0f}};
    Generation->Recipes = {Hazards};
    Generation->bCollapseWave = true;
    Generation->BladeDamage = 10.0f;
    Generation->SpinDamage = 5.0f;
    Generation->RiftDamage = 7.0f;
    Generation->CrumbleBackSeconds = 3.0f;
    Generation->PlateHoldSeconds = 2.0f;
    Generation->WaveSpeed = 4.0f;
}

struct FHazardWorld
{
    explicit FHazardWorld(int32 Corridors)
    {
        PinSettings();
        World = UWorld::CreateWorld("PathwayHazardBench", ENetMode::DedicatedServer, nullptr);
        World->BeginPlay();
        for (int32 Lane = 0; Lane < Corridors; ++Lane)
        {
            // Lanes lie 20000 apart along Y, so the last of 16 starts at Y = 300000, and all of
            // them run along X.
            const FVector Origin(0.0, Lane * 20000.0, -100000.0);
            AVNPathway* Pathway = World->SpawnActor<AVNPathway>(FTransform(Origin));
            FVNCorridorRequest Request;
            // Each lane has its own seed, 4242 to 4257 for 16 lanes, so the lanes aren't bound to
            // one layout.
            Request.Seed = 4242 + Lane;
            Request.TripDistance = 3000.0f;
            Pathway->BuildCorridor(300000.0f, 4, Request);
            Pathway->SetActorTickEnabled(false);
            Pathways.push_back(Pathway);
            for (int32 Member = 0; Member < 4; ++Member)
            {
                // The four stand at 20000, 80000, 140000 and 200000 along a corridor 300000 long.
                const float Along = 20000.0f + Member * 60000.0f;
                float Floor = 0.0f;
                Pathway->FloorAt(Along, Floor);
                // The height from FloorAt is added to Origin, so it counts as relative to the
                // pathway; the extra 92 raises the character above that floor.
                AVNCharacter* Body = World->SpawnActor<AVNCharacter>(FTransform(Origin + FVector(Along, 0.0, Floor + 92.0)));
                Body->SetActorTickEnabled(false);
            }
        }
    }
    ~FHazardWorld() { World->DestroyWorld(); }
    void Frame() const
    {
        for (AVNPathway* Pathway : Pathways)
        {
            // The step is fixed, so the hazards advance by the same time in each iteration however
            // long the real frame takes.
            Pathway->TickHazards(1.0f / 60.0f);
        }
    }
    UWorld* World = nullptr;
    std::vector<AVNPathway*> Pathways;
};

void BM_HazardFrame(benchmark::State& State)
{
    const FHazardWorld Bench(static_cast<int32>(State.range(0)));
    for (auto _ : State)
    {
        Bench.Frame();
    }
    // These counts describe the first lane alone, built from seed 4242, so they are per corridor
    // and not totals. front() needs at least one lane, which both registered arguments give.
    const AVNPathway& First = *Bench.Pathways.front();
    State.counters["Blades"] = static_cast<double>(First.BladeMeshes.size());
    State.counters["Bars"] = static_cast<double>(First.SpinMeshes.size());
    State.counters["Rifts"] = static_cast<double>(First.RiftBars.size());
    State.counters["Tiles"] = static_cast<double>(First.TileMeshes.size());
    State.counters["Gates"] = static_cast<double>(First.GateWalls.size());
    State.counters["Waves"] = static_cast<double>(First.WaveRuns.size());
}
BENCHMARK(BM_HazardFrame)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
} // namespace
