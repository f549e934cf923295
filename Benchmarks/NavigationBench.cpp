// Navigation on the shipped Overworld: a cold mesh build and a load from the
// cache; our route query beside raw Detour findPath + findStraightPath on the
// same mesh and gateway pairs; and PickDropPoint with the shipped budgets and
// the largest allowed, with the per-call p99 as a counter.
// Run with VORNA_PROJECT_DIR set to the project.
#include "ThreadClock.h"

#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Travel/VNDropPoints.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNWalkingRoute.h"

#include "Framework/MapLoader.h"
#include "Navigation/NavigationSystem.h"

#include "World/World.h"

#include "TestTempDir.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace
{
// One fresh folder for the run's caches, removed at exit: every run builds its cache anew.
std::string CacheFolder()
{
    // Built on the first call and kept until the process exits, so every world in the run shares
    // one folder and a mesh saved by one benchmark can be loaded by another.
    static const FTestTempDir Folder;
    return Folder.Get();
}

// Loads the map but builds no mesh, so each caller decides whether Build falls inside its timed
// loop. A failed load aborts the whole run, so callers get a loaded world without checking.
UWorld* LoadOverworld()
{
    UWorld* World = UWorld::CreateWorld("Overworld", ENetMode::Standalone, nullptr);
    std::string GameMode;
    std::string Error;
    if (!VNMaps::LoadMapIntoWorld(*World, "Overworld", GameMode, Error))
    {
        std::fprintf(stderr, "Overworld: %s\n", Error.c_str());
        std::abort();
    }
    // Must come before the first Build, which then reads and writes its cache in the run's own
    // folder.
    UNavigationSystemV1::Get(World)->CacheFolder = CacheFolder();
    return World;
}

// One world for the queries, built (or loaded) once.
UWorld* QueryWorld()
{
    // The lambda runs only on the first call, which the callers make before their timed loops, so
    // the build is not counted. The world is shared and stays alive between benchmarks: a caller
    // must not destroy it.
    static UWorld* World = [] {
        UWorld* Made = LoadOverworld();
        UNavigationSystemV1::Get(Made)->Build();
        return Made;
    }();
    return World;
}

// Lists ordered pairs, so each route is queried in both directions: 3 gateways give 3 * 2 = 6
// pairs. Callers take their index modulo the list's size, so the map needs at least two gateways.
std::vector<std::pair<FVector, FVector>> GatewayPairs(UWorld* World)
{
    std::vector<std::pair<FVector, FVector>> Pairs;
    const std::vector<AVNGateway*> Gateways = World->GetActorsOfClass<AVNGateway>();
    for (const AVNGateway* From : Gateways)
    {
        for (const AVNGateway* To : Gateways)
        {
            if (From != To)
            {
                Pairs.emplace_back(From->ExitPoint(), To->ExitPoint());
            }
        }
    }
    return Pairs;
}

void BM_NavBuildCold(benchmark::State& State)
{
    UWorld* World = LoadOverworld();
    UNavigationSystemV1* Nav = UNavigationSystemV1::Get(World);
    // Drops the folder that LoadOverworld set, so these builds stay apart from the cache the other
    // benchmarks share.
    Nav->CacheFolder.clear();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Nav->Build());
    }
    State.counters["tiles"] = Nav->GetBuildStats().Tiles;
    World->DestroyWorld();
}
// The count is fixed, so the library does not repeat a slow build until it has enough timing.
BENCHMARK(BM_NavBuildCold)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NavLoadCached(benchmark::State& State)
{
    UWorld* World = LoadOverworld();
    UNavigationSystemV1* Nav = UNavigationSystemV1::Get(World);
    Nav->Build(); // writes the cache when it is missing
    for (auto _ : State)
    {
        Nav->Build();
        // A build that missed the cache would be timed as if it were a load, so the run is
        // reported as an error instead.
        if (!Nav->GetBuildStats().bLoadedFromCache)
        {
            State.SkipWithError("not loaded from the cache");
        }
    }
    World->DestroyWorld();
}
BENCHMARK(BM_NavLoadCached)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RouteOurs(benchmark::State& State)
{
    UWorld* World = QueryWorld();
    const auto Pairs = GatewayPairs(World);
    size_t Next = 0;
    for (auto _ : State)
    {
        // Takes the pairs in turn and wraps round: with 6 pairs, the seventh call uses the first
        // again. The raw Detour benchmark walks the same list in the same order, which keeps the
        // two comparable.
        const auto& [From, To] = Pairs[Next++ % Pairs.size()];
        benchmark::DoNotOptimize(FVNWalkingRoute::Find(World, From, To));
    }
}
BENCHMARK(BM_RouteOurs)->Unit(benchmark::kMicrosecond);

// Detour as its samples call it, on our mesh: the same snapping extent and buffers.
void BM_RouteRawDetour(benchmark::State& State)
{
    UWorld* World = QueryWorld();
    const auto* Nav = UNavigationSystemV1::Get(World);
    // Allocated and initialised once, outside the loop, so only the searches are timed. It is
    // freed by hand after the loop.
    dtNavMeshQuery* Query = dtAllocNavMeshQuery();
    Query->init(Nav->GetDetourNavMesh(), UNavigationSystemV1::MaxQueryNodes);
    const dtQueryFilter Filter;
    // Half sizes of the search box in Detour's axis order, where the second axis is up.
    const float Extent[3] = {Nav->Agent.QueryExtentHorizontal, Nav->Agent.QueryExtentVertical, Nav->Agent.QueryExtentHorizontal};
    const auto Pairs = GatewayPairs(World);
    std::vector<dtPolyRef> Polys(UNavigationSystemV1::MaxPathPolys);
    // Room for 2048 corners of three floats, matching the limit passed to findStraightPath; the
    // two must change together.
    std::vector<float> Corners(2048 * 3);
    size_t Next = 0;
    for (auto _ : State)
    {
        const auto& [From, To] = Pairs[Next++ % Pairs.size()];
        // Converts from Z up to Detour's Y up: (10, 20, 3) becomes (10, 3, -20). The end point
        // needs the same mapping.
        const float A[3] = {float(From.X), float(From.Z), float(-From.Y)};
        const float B[3] = {float(To.X), float(To.Z), float(-To.Y)};
        dtPolyRef StartRef = 0;
        dtPolyRef EndRef = 0;
        float SA[3];
        float SB[3];
        // If no polygon lies within the extent the reference stays 0; findPath then rejects it and
        // both counts end at 0.
        Query->findNearestPoly(A, Extent, &Filter, &StartRef, SA);
        Query->findNearestPoly(B, Extent, &Filter, &EndRef, SB);
        int NumPolys = 0;
        Query->findPath(StartRef, EndRef, SA, SB, &Filter, Polys.data(), &NumPolys, static_cast<int>(Polys.size()));
        int NumCorners = 0;
        Query->findStraightPath(SA, SB, Polys.data(), NumPolys, Corners.data(), nullptr, nullptr, &NumCorners, 2048);
        benchmark::DoNotOptimize(NumCorners);
    }
    dtFreeNavMeshQuery(Query);
}
BENCHMARK(BM_RouteRawDetour)->Unit(benchmark::kMicrosecond);

void BM_PickDropPoint(benchmark::State& State)
{
    UWorld* World = QueryWorld();
    UVNDropSettings* Settings = NewObject<UVNDropSettings>();
    // The shipped drop settings.
    Settings->RadiusShare = 0.5f;
    Settings->MinRadius = 25.0f;
    Settings->Inconvenience = 0.5f;
    Settings->InconvenientBack = 0.6f;
    Settings->InconvenientSide = 0.4f;
    Settings->InconvenientRough = 0.5f;
    Settings->InconvenientFarFromGateways = 0.7f;
    Settings->InconvenienceGrowth = 0.5f;
    // Argument 0 runs the shipped budgets of 12 candidates and 60 tries, argument 1 the largest
    // allowed.
    Settings->Candidates = State.range(0) ? Vorna::Drop::MaxCandidates : 12;
    Settings->Tries = State.range(0) ? Vorna::Drop::MaxTries : 60;
    Settings->RoughProbe = 6.0f;
    Settings->RoughSpan = 4.0f;
    Settings->FarFromGatewayDistance = 300.0f;
    Settings->MaxSlopeDegrees = 35.0f;
    Settings->TraceUp = 200.0f;
    Settings->TraceDown = 400.0f;
    Settings->ClearRadius = 0.5f;
    Settings->ClearHeight = 2.0f;
    Settings->NavReach = 2.0f;
    const auto Pairs = GatewayPairs(World);
    // The fixed seed starts every run of this function from the same random sequence.
    FRandomStream Stream(42);
    std::vector<double> Micros;
    std::vector<double> CpuMicros;
    size_t Next = 0;
    for (auto _ : State)
    {
        const auto& [From, To] = Pairs[Next++ % Pairs.size()];
        // The wall clock is read first and last, so its interval encloses the CPU one.
        const auto Started = std::chrono::steady_clock::now();
        const double CpuStarted = ThreadSeconds();
        benchmark::DoNotOptimize(Vorna::Drop::PickDropPoint(World, From, To, Stream.GetFraction(), *Settings, From, Stream, nullptr));
        CpuMicros.push_back((ThreadSeconds() - CpuStarted) * 1e6);
        Micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Started).count());
    }
    // Sorts the caller's vector in place, then picks by rank: 200 samples give index 198, the
    // second largest. With no samples it returns 0.
    const auto P99 = [](std::vector<double>& Values) {
        std::sort(Values.begin(), Values.end());
        return Values.empty() ? 0.0 : Values[std::min(Values.size() - 1, Values.size() * 99 / 100)];
    };
    // Wall time counts what the machine's other work took from the thread; the thread's CPU does not.
    State.counters["p99_us"] = P99(Micros);
    State.counters["p99_cpu_us"] = P99(CpuMicros);
    // The last element is the largest only because P99 has just sorted CpuMicros, so this line
    // must stay after that call.
    State.counters["max_cpu_us"] = CpuMicros.empty() ? 0.0 : CpuMicros.back();
}
BENCHMARK(BM_PickDropPoint)->Arg(0)->Arg(1)->ArgNames({"max_budgets"})->Unit(benchmark::kMicrosecond);
} // namespace
