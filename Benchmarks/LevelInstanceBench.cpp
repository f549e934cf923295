// A test course streamed into a running world: the whole movement course loaded
// at once (what one frame would carry if the load blocked) beside the same load
// over frames, where counter "LongestStepMs" is the most one frame carried (the
// mean over the loads). The course is one grey-box actor of about a hundred pieces
// with its ground and exit.
#include "Vorna/Settings/VornaLog.h"

#include "Framework/LevelStreamingDynamic.h"

#include "World/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
const char* const CourseMap = "/Game/TestCourses/L_MovementCourse.L_MovementCourse";

ULevelStreamingDynamic* StartLoad(UWorld* World)
{
    bool bSuccess = false;
    return ULevelStreamingDynamic::LoadLevelInstance(World, CourseMap, FVector(100000.0, 0.0, 0.0), FRotator(),
                                                     bSuccess, "BenchCourse");
}

UWorld* PlayingWorld()
{
    // Each load builds its grey boxes at the start of play and says so; that line is not measured.
    LogVornaGreyBox.SetVerbosity(ELogVerbosity::Warning);
    UWorld* World = UWorld::CreateWorld("LevelInstanceBench", ENetMode::DedicatedServer, nullptr);
    World->BeginPlay();
    return World;
}

void BM_CourseLoadedAtOnce(benchmark::State& State)
{
    for (auto _ : State)
    {
        State.PauseTiming();
        UWorld* World = PlayingWorld();
        State.ResumeTiming();
        ULevelStreamingDynamic* Instance = StartLoad(World);
        Instance->BlockTillLoaded();
        benchmark::DoNotOptimize(Instance->GetLoadedActors().size());
        State.PauseTiming();
        World->DestroyWorld();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_CourseLoadedAtOnce)->Unit(benchmark::kMillisecond);

void BM_CourseLoadedOverFrames(benchmark::State& State)
{
    double LongestSum = 0.0;
    int64 Steps = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        UWorld* World = PlayingWorld();
        State.ResumeTiming();
        ULevelStreamingDynamic* Instance = StartLoad(World);
        double Longest = 0.0;
        while (!Instance->IsFinished())
        {
            const auto Start = std::chrono::steady_clock::now();
            Instance->Update();
            const std::chrono::duration<double, std::milli> Took = std::chrono::steady_clock::now() - Start;
            Longest = std::max(Longest, Took.count());
            ++Steps;
        }
        LongestSum += Longest;
        State.PauseTiming();
        World->DestroyWorld();
        State.ResumeTiming();
    }
    State.counters["LongestStepMs"] = benchmark::Counter(LongestSum, benchmark::Counter::kAvgIterations);
    State.counters["Steps"] = benchmark::Counter(static_cast<double>(Steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CourseLoadedOverFrames)->Unit(benchmark::kMillisecond);
} // namespace
