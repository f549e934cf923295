// Collision queries against 1,000 boxes on a floor: line traces (aim-like,
// 20 m across the field, and straight down onto it) and capsule sweeps of a
// character's size (a few metres across, and short floor-finding sweeps down).
#include "BoxFieldScene.h"

#include "World/CollisionScene.h"

#include <benchmark/benchmark.h>

namespace
{
struct FSegment
{
    FVector Start;
    FVector End;
};

std::vector<FSegment> MakeSegments(double Length, bool bDown)
{
    FRandomStream Stream(99);
    std::vector<FSegment> Out;
    for (int32 I = 0; I < 1024; ++I)
    {
        const FVector Start(Stream.FRandRange(-2800.0f, 2800.0f), Stream.FRandRange(-2800.0f, 2800.0f), Stream.FRandRange(30.0f, 150.0f));
        const double Angle = Stream.FRandRange(0.0f, 6.2831853f);
        const FVector Direction = bDown ? FVector(0.0, 0.0, -1.0) : FVector(std::cos(Angle), std::sin(Angle), 0.0);
        Out.push_back({Start + FVector(0.0, 0.0, bDown ? 200.0 : 0.0), Start + Direction * Length});
    }
    return Out;
}

class FFieldFixture : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        if (!World)
        {
            World = MakeBenchWorld(true);
            Scene = UCollisionScene::Get(World);
        }
    }
    static inline UWorld* World = nullptr;
    static inline UCollisionScene* Scene = nullptr;
};

void RunTraces(benchmark::State& State, UCollisionScene* Scene, const std::vector<FSegment>& Segments)
{
    size_t Index = 0;
    int64 Blocked = 0;
    for (auto _ : State)
    {
        const FSegment& Segment = Segments[Index++ & 1023];
        FHitResult Hit;
        Blocked += Scene->LineTraceSingleByChannel(Hit, Segment.Start, Segment.End, ECollisionChannel::Visibility) ? 1 : 0;
        benchmark::DoNotOptimize(Hit);
    }
    State.SetItemsProcessed(State.iterations());
    State.counters["blocked"] = benchmark::Counter(static_cast<double>(Blocked) / static_cast<double>(State.iterations()));
}

void RunSweeps(benchmark::State& State, UCollisionScene* Scene, const std::vector<FSegment>& Segments)
{
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(34.0, 88.0);
    size_t Index = 0;
    int64 Blocked = 0;
    for (auto _ : State)
    {
        const FSegment& Segment = Segments[Index++ & 1023];
        const FVector Lift(0.0, 0.0, 90.0);
        FHitResult Hit;
        Blocked += Scene->SweepSingleByChannel(Hit, Segment.Start + Lift, Segment.End + Lift, FQuat::Identity, ECollisionChannel::Pawn, Capsule) ? 1 : 0;
        benchmark::DoNotOptimize(Hit);
    }
    State.SetItemsProcessed(State.iterations());
    State.counters["blocked"] = benchmark::Counter(static_cast<double>(Blocked) / static_cast<double>(State.iterations()));
}
} // namespace

BENCHMARK_DEFINE_F(FFieldFixture, LineTrace20mAcross)(benchmark::State& State)
{
    RunTraces(State, Scene, MakeSegments(2000.0, false));
}
BENCHMARK_REGISTER_F(FFieldFixture, LineTrace20mAcross);

BENCHMARK_DEFINE_F(FFieldFixture, LineTraceDown)(benchmark::State& State)
{
    RunTraces(State, Scene, MakeSegments(300.0, true));
}
BENCHMARK_REGISTER_F(FFieldFixture, LineTraceDown);

BENCHMARK_DEFINE_F(FFieldFixture, CapsuleSweep3mAcross)(benchmark::State& State)
{
    RunSweeps(State, Scene, MakeSegments(300.0, false));
}
BENCHMARK_REGISTER_F(FFieldFixture, CapsuleSweep3mAcross);

BENCHMARK_DEFINE_F(FFieldFixture, CapsuleSweepFloorFind)(benchmark::State& State)
{
    RunSweeps(State, Scene, MakeSegments(50.0, true));
}
BENCHMARK_REGISTER_F(FFieldFixture, CapsuleSweepFloorFind);
