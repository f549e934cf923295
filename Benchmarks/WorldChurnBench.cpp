// Frames of a world of plain actors that do not tick: an idle frame, a frame
// that destroys a tenth of them (or fifty, whatever the size), and a frame
// that destroys a tenth and spawns as many. Only World, Object and Core are linked, so the world holds these
// actors and nothing else; a frame should cost what it does, not how many
// actors stand around.
#include "World/Actor.h"
#include "World/SceneComponent.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/RandomStream.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Three components, as a modest placed actor has: a root and two without a place.
class AChurnActor : public AActor
{
    VN_CLASS(AChurnActor, AActor)
public:
    AChurnActor()
    {
        CreateDefaultSubobject<USceneComponent>("Root");
        CreateDefaultSubobject<UActorComponent>("Stats");
        CreateDefaultSubobject<UActorComponent>("Inventory");
    }
};

constexpr float FrameSeconds = 1.0f / 60.0f;

// A playing world of Count actors; Live holds them in no particular order.
class FChurnWorld
{
public:
    explicit FChurnWorld(int64 Count) : World(UWorld::CreateWorld("ChurnBench", ENetMode::Standalone, nullptr))
    {
        World->BeginPlay();
        for (int64 Index = 0; Index < Count; ++Index)
        {
            SpawnOne();
        }
        World->Tick(FrameSeconds);
    }
    ~FChurnWorld() { World->DestroyWorld(); }
    FChurnWorld(const FChurnWorld&) = delete;
    FChurnWorld& operator=(const FChurnWorld&) = delete;

    void SpawnOne() { Live.push_back(World->SpawnActor<AChurnActor>()); }

    // Destroys actors picked at random across the world, as deaths and pick-ups happen.
    void DestroySome(int64 Count)
    {
        for (int64 Index = 0; Index < Count && !Live.empty(); ++Index)
        {
            const size_t Picked = static_cast<size_t>(Random.RandRange(0, static_cast<int32>(Live.size()) - 1));
            Live[Picked]->Destroy();
            Live[Picked] = Live.back();
            Live.pop_back();
        }
    }

    void Tick() { World->Tick(FrameSeconds); }

private:
    UWorld* World;
    std::vector<AActor*> Live;
    FRandomStream Random{1234};
};

void BM_IdleFrame(benchmark::State& State)
{
    FChurnWorld World(State.range(0));
    for (auto _ : State)
    {
        World.Tick();
    }
}

void BM_DestroyATenthInOneFrame(benchmark::State& State)
{
    const int64 Tenth = State.range(0) / 10;
    FChurnWorld World(State.range(0));
    for (auto _ : State)
    {
        World.DestroySome(Tenth);
        World.Tick();
        State.PauseTiming();
        for (int64 Index = 0; Index < Tenth; ++Index)
        {
            World.SpawnOne();
        }
        World.Tick();
        State.ResumeTiming();
    }
}

// The same work whatever the world's size: what it costs should not follow the actor count.
void BM_DestroyFiftyInOneFrame(benchmark::State& State)
{
    constexpr int64 Fifty = 50;
    FChurnWorld World(State.range(0));
    for (auto _ : State)
    {
        World.DestroySome(Fifty);
        World.Tick();
        State.PauseTiming();
        for (int64 Index = 0; Index < Fifty; ++Index)
        {
            World.SpawnOne();
        }
        World.Tick();
        State.ResumeTiming();
    }
}

void BM_SpawnAndDestroyATenthEachFrame(benchmark::State& State)
{
    const int64 Tenth = State.range(0) / 10;
    FChurnWorld World(State.range(0));
    for (auto _ : State)
    {
        World.DestroySome(Tenth);
        for (int64 Index = 0; Index < Tenth; ++Index)
        {
            World.SpawnOne();
        }
        World.Tick();
    }
}
} // namespace

VN_IMPLEMENT_CLASS(AChurnActor)

BENCHMARK(BM_IdleFrame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyATenthInOneFrame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyFiftyInOneFrame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnAndDestroyATenthEachFrame)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
