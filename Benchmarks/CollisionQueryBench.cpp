// Collision queries against 1,000 boxes on a floor: line traces (aim-like,
// 20 m across the field, and straight down onto it) and capsule sweeps of a
// character's size (a few metres across, and short floor-finding sweeps down).
// CrowdMoves: a server's frame of collision work for crowds of capsules in
// clusters, each making a swept move and a floor search, as walking characters do.
#include "BoxFieldScene.h"

#include "Physics/CapsuleComponent.h"

#include "World/CollisionQueryParams.h"

#include "World/CollisionScene.h"

#include <benchmark/benchmark.h>

namespace
{
struct FSegment
{
    FVector Start;
    FVector End;
};

// The seed is fixed, so every run gets the same segments. RunTraces and RunSweeps wrap their index
// with & 1023, so the 1024 here must stay a power of two and change together with those masks.
std::vector<FSegment> MakeSegments(double Length, bool bDown)
{
    FRandomStream Stream(99);
    std::vector<FSegment> Out;
    for (int32 I = 0; I < 1024; ++I)
    {
        const FVector Start(Stream.FRandRange(-2800.0f, 2800.0f), Stream.FRandRange(-2800.0f, 2800.0f), Stream.FRandRange(30.0f, 150.0f));
        // Drawn for downward segments too, though they don't use it, so both kinds take the same
        // numbers from the stream and share starting points.
        const double Angle = Stream.FRandRange(0.0f, 6.2831853f);
        const FVector Direction = bDown ? FVector(0.0, 0.0, -1.0) : FVector(std::cos(Angle), std::sin(Angle), 0.0);
        // Only the start is raised, so a downward segment is Length + 200 long. With Length 300, a
        // start drawn at 30 runs from 230 to -270, through the floor's top at 0.
        Out.push_back({Start + FVector(0.0, 0.0, bDown ? 200.0 : 0.0), Start + Direction * Length});
    }
    return Out;
}

// Each registered case has its own fixture object, so the world sits in static members: the first
// SetUp builds it and later ones reuse it. No case moves or adds anything, so all four meet the
// same boxes.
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

// Callers build the segments as an argument, before the timed loop, so only the traces are
// measured.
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
    // A share from 0 to 1, so runs of different lengths compare.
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
        // Keeps level sweeps off the floor: the lowest start, 30, puts the centre at 120 and the
        // bottom of the 88 half height 32 cm clear.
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

namespace
{
constexpr int32 CrowdClusters = 16;

// Has its own world because its capsules move, which would change what the fixture's cases meet.
// Positions carry over between iterations.
void CrowdMoves(benchmark::State& State)
{
    UWorld* World = MakeBenchWorld(true);
    const UCollisionScene* Scene = UCollisionScene::Get(World);
    const int32 Count = static_cast<int32>(State.range(0));
    FRandomStream Stream(7);
    std::vector<UCapsuleComponent*> Capsules;
    for (int32 I = 0; I < Count; ++I)
    {
        // Clusters 12 m apart, a few metres across: the crowds of the parties' trips.
        const int32 Cluster = I % CrowdClusters;
        // Cluster 6 is column 2, row 1, so its middle is (0, -1200). At height 89 the capsule's
        // bottom starts 1 cm above the floor.
        const FVector Centre(-2400.0 + (Cluster % 4) * 1200.0, -2400.0 + (Cluster / 4) * 1200.0, 89.0);
        AActor* Actor = World->SpawnActor<AActor>();
        UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>(Actor);
        Capsule->SetCapsuleSize(34.0, 88.0);
        Capsule->SetCollisionProfileName(FCollisionProfiles::Pawn());
        Capsule->SetWorldLocation(Centre + FVector(Stream.FRandRange(-400.0f, 400.0f), Stream.FRandRange(-400.0f, 400.0f), 0.0));
        Capsule->RegisterComponent();
        Capsules.push_back(Capsule);
    }
    const FCollisionShape Shape = FCollisionShape::MakeCapsule(34.0, 88.0);
    int64 Frame = 0;
    for (auto _ : State)
    {
        for (size_t I = 0; I < Capsules.size(); ++I)
        {
            UCapsuleComponent* Capsule = Capsules[I];
            // Neighbouring indices head different ways, and each heading turns full circle in
            // about 90 frames. With 12 cm steps an unblocked capsule walks a loop of about 1.7 m
            // radius, staying near its cluster.
            const double Angle = static_cast<double>(I) * 2.4 + static_cast<double>(Frame) * 0.07;
            const FVector Delta(std::cos(Angle) * 12.0, std::sin(Angle) * 12.0, 0.0);
            FHitResult Hit;
            Capsule->MoveComponent(Delta, FQuat(FVector(0.0, 0.0, 1.0), Angle), true, &Hit);
            FCollisionQueryParams Params;
            FCollisionResponseParams Response;
            Capsule->InitQueryParams(Params, Response);
            // Read after the move, which a hit may cut short, so the floor search starts where the
            // capsule ended up.
            const FVector At = Capsule->GetComponentLocation();
            FHitResult Floor;
            Scene->SweepSingleByChannel(Floor, At, At - FVector(0.0, 0.0, 40.0), FQuat::Identity, ECollisionChannel::Pawn, Shape, Params,
                                        Response);
            benchmark::DoNotOptimize(Floor);
        }
        ++Frame;
    }
    // Items are capsule moves, not frames, so the item rate compares crowd sizes while the time
    // covers the whole crowd.
    State.SetItemsProcessed(State.iterations() * Count);
    World->DestroyWorld();
}
} // namespace

BENCHMARK(CrowdMoves)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
