// Replication on the loopback, as a dedicated server runs it at 30 frames a
// second: the bytes each client receives for 16 moving actors, beside a naive
// full snapshot of the same actors at the same rate (the ratio is the figure
// that matters), and the server's replication work per frame for 8 and 64
// clients (its net driver's tick: receiving, relevancy, deltas, sending).
#include "StartedHarness.h"

#include "Framework/PlayerController.h"

#include "Net/NetClassInfo.h"
#include "Net/NetDriver.h"
#include "Net/NetReplication.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Log.h"

#include "ReplicationFrame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

VN_ENUM(EBenchMood, uint8, Calm, Hunting, Fleeing)

class ABenchMover : public AActor
{
    VN_CLASS(ABenchMover, AActor)
public:
    ABenchMover()
    {
        bReplicates = true;
        bReplicateMovement = true;
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    }
    float Health = 100.0f;
    EBenchMood Mood = EBenchMood::Calm;
    int32 Kills = 0;
    std::string Label = "Grunt";
};

VN_IMPLEMENT_CLASS(ABenchMover)
VN_REPLICATION(ABenchMover, VN_REP(Health), VN_REP(Mood), VN_REP(Kills), VN_REP(Label))

namespace
{
constexpr int32 MoverCount = 16;
constexpr float FrameSeconds = 1.0f / 30.0f;

struct FBenchWorld
{
    std::unique_ptr<FNetTestHarness> Harness;
    std::vector<ABenchMover*> Movers;
    double Time = 0.0;

    explicit FBenchWorld(int32 Clients)
    {
        FLog::SetConsoleOutput(false);
        FNetTestHarnessOptions Options;
        Options.FixedDeltaSeconds = FrameSeconds;
        // No engine ini is loaded here, so there is no default map to fall back on.
        Options.Map = "Overworld";
        Harness = StartHarness(Options);
        for (int32 Index = 0; Index < MoverCount; ++Index)
        {
            Movers.push_back(Harness->ServerWorld()->SpawnActor<ABenchMover>());
        }
        for (int32 Index = 0; Index < Clients; ++Index)
        {
            Harness->AddClient("?Name=Bench" + std::to_string(Index));
        }
        Harness->StepUntilJoined(600);
        Harness->Step(30);
    }

    // Each actor runs round its own circle at about 6 m/s, facing where it goes; now and then one
    // takes damage.
    void Move()
    {
        Time += FrameSeconds;
        for (int32 Index = 0; Index < MoverCount; ++Index)
        {
            const double Angle = Time * 1.2 + Index;
            const FVector Centre(Index * 1000.0, 0.0, 100.0);
            Movers[Index]->SetActorLocationAndRotation(
                Centre + FVector(std::cos(Angle) * 500.0, std::sin(Angle) * 500.0, 0.0),
                FRotator(0.0, Angle * 57.29577951308232 + 90.0, 0.0));
        }
        const int32 Hit = static_cast<int32>(Time * 30.0) % 45;
        if (Hit < MoverCount)
        {
            Movers[Hit]->Health -= 1.0f;
        }
    }
};

// What a naive server would send every frame: each actor's id, full transform and every property.
size_t NaiveSnapshotBytes(const std::vector<ABenchMover*>& Movers)
{
    struct FNoReferences : INetReferenceMap
    {
        void WriteReference(FNetWriter& Writer, const UObject*) override { Writer.WriteByte(0); }
        bool ReadReference(FNetReader&, UObject**) override { return true; }
    } References;
    FNetWriter Snapshot;
    for (const ABenchMover* Mover : Movers)
    {
        Snapshot.WriteUInt32(static_cast<uint32>(Mover->GetUniqueID()));
        const FVector Location = Mover->GetActorLocation();
        const FRotator Rotation = Mover->GetActorRotation();
        for (double Value : {Location.X, Location.Y, Location.Z, Rotation.Pitch, Rotation.Yaw, Rotation.Roll})
        {
            Snapshot.WriteDouble(Value);
        }
        for (const FRepProperty* Property : FNetClassInfo::Get(Mover->GetClass()).GetProperties())
        {
            VNNetCodec::Write(Snapshot, Property->Value.Property, Property->Value.Options,
                              Property->Value.Property.ContainerPtrToValuePtr(Mover), References);
        }
    }
    return Snapshot.Num();
}

void BM_BytesPerClientForSixteenMovingActors(benchmark::State& State)
{
    FBenchWorld World(1);
    uint64 Received = 0;
    uint64 Naive = 0;
    uint64 Frames = 0;
    World.Harness->Network().Tap = [&](int32 From, int32, ENetLane, std::span<const uint8> Data) {
        if (From == 7777)
        {
            Received += Data.size();
        }
    };
    for (auto _ : State)
    {
        World.Move();
        World.Harness->Step();
        Naive += NaiveSnapshotBytes(World.Movers);
        ++Frames;
    }
    World.Harness->Network().Tap = nullptr;
    const double Seconds = static_cast<double>(Frames) * FrameSeconds;
    State.counters["BytesPerSecondPerClient"] = static_cast<double>(Received) / Seconds;
    State.counters["NaiveBytesPerSecond"] = static_cast<double>(Naive) / Seconds;
    State.counters["Ratio"] = static_cast<double>(Received) / static_cast<double>(Naive);
}
BENCHMARK(BM_BytesPerClientForSixteenMovingActors)->Iterations(900)->Unit(benchmark::kMicrosecond);

void BM_ServerReplicationPerFrame(benchmark::State& State)
{
    const int32 Clients = static_cast<int32>(State.range(0));
    FBenchWorld World(Clients);
    FNetTestHarness& Harness = *World.Harness;
    for (auto _ : State)
    {
        World.Move();
        State.SetIterationTime(TimeServerReplicationFrame(Harness, Clients, FrameSeconds));
    }
    State.counters["Clients"] = Clients;
}
BENCHMARK(BM_ServerReplicationPerFrame)->Arg(8)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
