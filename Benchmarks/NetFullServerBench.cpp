// A full server's replication load on the loopback at 30 frames a second: 64
// pawns (the clients' own, the rest stand-in bots), 300 creatures wandering a
// square kilometre and 64 other actors whose properties change now and then.
// Measured side by side for 8, 32 and 64 clients: the server's net driver tick
// per frame, and the bytes one client receives beside a naive full snapshot of
// the actors it has (the figure that matters is the ratio).
#include "StartedHarness.h"
#include "NaiveSnapshot.h"
#include "TestTempDir.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include "Net/NetClassInfo.h"
#include "Net/NetDriver.h"
#include "Net/NetReplication.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Log.h"
#include "Core/Paths.h"

#include "ReplicationFrame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

class AFullServerCreature : public AActor
{
    VN_CLASS(AFullServerCreature, AActor)
public:
    AFullServerCreature()
    {
        bReplicates = true;
        bReplicateMovement = true;
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    }
    float Health = 100.0f;
    uint8 Mood = 0;
};

VN_IMPLEMENT_CLASS(AFullServerCreature)
VN_REPLICATION(AFullServerCreature, VN_REP(Health), VN_REP(Mood))

// A barrier, a hazard or a missile launcher: it stands still and its state changes now and then.
class AFullServerProp : public AActor
{
    VN_CLASS(AFullServerProp, AActor)
public:
    AFullServerProp()
    {
        bReplicates = true;
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    }
    int32 Charge = 0;
    bool bActive = false;
    std::string Label = "Barrier";
};

VN_IMPLEMENT_CLASS(AFullServerProp)
VN_REPLICATION(AFullServerProp, VN_REP(Charge), VN_REP(bActive), VN_REP(Label))

namespace
{
constexpr int32 PawnCount = 64;
constexpr int32 CreatureCount = 300;
constexpr int32 PropCount = 64;
constexpr double FieldSize = 100000.0;
constexpr float FrameSeconds = 1.0f / 30.0f;

FVector SpreadOver(int32 Index, int32 Count)
{
    const int32 Side = static_cast<int32>(std::ceil(std::sqrt(static_cast<double>(Count))));
    const double Step = FieldSize / Side;
    return FVector((Index % Side + 0.5) * Step, (Index / Side + 0.5) * Step, 100.0);
}

struct FFullServer
{
    std::unique_ptr<FNetTestHarness> Harness;
    std::vector<AActor*> Pawns;
    std::vector<AFullServerCreature*> Creatures;
    std::vector<AFullServerProp*> Props;
    double Time = 0.0;
    int32 Frame = 0;

    explicit FFullServer(int32 Clients)
    {
        FLog::SetConsoleOutput(false);
        // The map's navigation mesh is cached under Saved: a folder of the run's own keeps it out of the project.
        static const FTestTempDir SavedFolder;
        FPaths::Initialize(std::nullopt, SavedFolder.Get());
        FNetTestHarnessOptions Options;
        Options.FixedDeltaSeconds = FrameSeconds;
        // No engine ini is loaded here, so there is no default map to fall back on.
        Options.Map = "Overworld";
        Harness = StartHarness(Options);
        UWorld* World = Harness->ServerWorld();
        for (int32 Index = 0; Index < Clients; ++Index)
        {
            Harness->AddClient("?Name=Bench" + std::to_string(Index));
        }
        Harness->StepUntilJoined(1200);
        for (int32 Index = 0; Index < Clients; ++Index)
        {
            if (APlayerController* Controller = Harness->ServerControllerOf(Index); Controller && Controller->GetPawn())
            {
                Pawns.push_back(Controller->GetPawn());
            }
        }
        while (static_cast<int32>(Pawns.size()) < PawnCount)
        {
            AFullServerCreature* Bot = World->SpawnActor<AFullServerCreature>();
            Bot->bAlwaysRelevant = false;
            Pawns.push_back(Bot);
        }
        for (int32 Index = 0; Index < CreatureCount; ++Index)
        {
            Creatures.push_back(World->SpawnActor<AFullServerCreature>());
        }
        for (int32 Index = 0; Index < PropCount; ++Index)
        {
            AFullServerProp* Prop = World->SpawnActor<AFullServerProp>();
            Prop->SetActorLocation(SpreadOver(Index, PropCount));
            Props.push_back(Prop);
        }
        Move();
        Harness->Step(60);
    }

    // Everything that moves runs round its own circle at about 6 m/s; a few props change each frame.
    void Move()
    {
        Time += FrameSeconds;
        ++Frame;
        auto Circle = [this](AActor* Actor, int32 Index, int32 Count) {
            const double Angle = Time * 1.2 + Index;
            Actor->SetActorLocationAndRotation(
                SpreadOver(Index, Count) + FVector(std::cos(Angle) * 500.0, std::sin(Angle) * 500.0, 0.0),
                FRotator(0.0, Angle * 57.29577951308232 + 90.0, 0.0));
        };
        for (int32 Index = 0; Index < PawnCount; ++Index)
        {
            Circle(Pawns[Index], Index, PawnCount);
        }
        for (int32 Index = 0; Index < CreatureCount; ++Index)
        {
            Circle(Creatures[Index], Index, CreatureCount);
        }
        for (int32 Index = Frame % 8; Index < PropCount; Index += 8)
        {
            Props[Index]->Charge += 1;
            Props[Index]->bActive = (Props[Index]->Charge / 10) % 2 == 1;
        }
        Creatures[Frame % CreatureCount]->Health -= 1.0f;
    }
};

void BM_FullServerReplicationPerFrame(benchmark::State& State)
{
    const int32 Clients = static_cast<int32>(State.range(0));
    FFullServer Scene(Clients);
    FNetTestHarness& Harness = *Scene.Harness;
    for (auto _ : State)
    {
        Scene.Move();
        State.SetIterationTime(TimeServerReplicationFrame(Harness, Clients, FrameSeconds));
    }
    State.counters["Clients"] = Clients;
    State.counters["ActorsOnServer"] = static_cast<double>(Harness.ServerWorld()->GetActors().size());
}
BENCHMARK(BM_FullServerReplicationPerFrame)
    ->Arg(8)
    ->Arg(32)
    ->Arg(64)
    ->Iterations(150)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_FullServerBytesPerClient(benchmark::State& State)
{
    const int32 Clients = static_cast<int32>(State.range(0));
    FFullServer Scene(Clients);
    FNetTestHarness& Harness = *Scene.Harness;
    uint64 Received = 0;
    uint64 Naive = 0;
    uint64 Frames = 0;
    // One client's share: the packets to the first port the server sends to.
    int32 WatchedPort = 0;
    Harness.Network().Tap = [&](int32 From, int32 To, ENetLane, std::span<const uint8> Data) {
        if (From == 7777 && WatchedPort == 0)
        {
            WatchedPort = To;
        }
        if (From == 7777 && To == WatchedPort)
        {
            Received += Data.size();
        }
    };
    for (auto _ : State)
    {
        Scene.Move();
        Harness.Step();
        Naive += NaiveSnapshotBytes(*Harness.ClientWorld(0));
        ++Frames;
    }
    Harness.Network().Tap = nullptr;
    const double Seconds = static_cast<double>(Frames) * FrameSeconds;
    State.counters["BytesPerSecondPerClient"] = static_cast<double>(Received) / Seconds;
    State.counters["NaiveBytesPerSecond"] = static_cast<double>(Naive) / Seconds;
    State.counters["Ratio"] = static_cast<double>(Received) / static_cast<double>(Naive);
}
BENCHMARK(BM_FullServerBytesPerClient)->Arg(8)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The same scene with every client's rate set to the argument (bytes a second): what one client
// receives stays under it, and the actors wait their turn by priority.
void BM_FullServerBytesPerClientUnderBudget(benchmark::State& State)
{
    const int32 Rate = static_cast<int32>(State.range(0));
    FFullServer Scene(8);
    FNetTestHarness& Harness = *Scene.Harness;
    for (UNetConnection* Connection : Harness.ServerDriver()->GetClientConnections())
    {
        Connection->NetSpeed = Rate;
    }
    Harness.Step(30);
    UNetConnection* Watched = Harness.ServerDriver()->GetClientConnections()[0];
    const uint64 SentBefore = Watched->GetStats().BytesSent;
    uint64 Frames = 0;
    for (auto _ : State)
    {
        Scene.Move();
        Harness.Step();
        ++Frames;
    }
    const double Seconds = static_cast<double>(Frames) * FrameSeconds;
    State.counters["Budget"] = Rate;
    State.counters["BytesPerSecondPerClient"] = static_cast<double>(Watched->GetStats().BytesSent - SentBefore) / Seconds;
}
BENCHMARK(BM_FullServerBytesPerClientUnderBudget)->Arg(1500)->Arg(4000)->Iterations(300)->Unit(benchmark::kMicrosecond);
} // namespace
