// Draw rates of the seeded random stream: corridor building and creature
// spawning take thousands of draws per level.
#include "Core/RandomStream.h"

#include <benchmark/benchmark.h>

// Each benchmark here builds one stream from the fixed seed 42 before its timed loop and then
// keeps drawing from it, so the loop measures draws and not construction, and repeated runs start
// from the same state. DoNotOptimize stops the compiler from dropping a draw whose result nobody
// reads. The item count is the iteration count, which turns the time into draws per second.
static void BM_RandomStreamGetFraction(benchmark::State& State)
{
    FRandomStream Stream(42);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Stream.GetFraction());
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RandomStreamGetFraction);

static void BM_RandomStreamFRandRange(benchmark::State& State)
{
    FRandomStream Stream(42);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Stream.FRandRange(-250.0f, 750.0f));
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RandomStreamFRandRange);

static void BM_RandomStreamRandRange(benchmark::State& State)
{
    FRandomStream Stream(42);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Stream.RandRange(-100, 100));
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RandomStreamRandRange);

static void BM_RandomStreamVRand(benchmark::State& State)
{
    FRandomStream Stream(42);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Stream.VRand());
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RandomStreamVRand);
