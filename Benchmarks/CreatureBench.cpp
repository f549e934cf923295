// Creatures on a server at 60 Hz with the shipped settings: 16 corridors
// (12 m wide, 80 m long, side by side), 4 players walking small circles in
// each and 300 creatures of the six kinds chasing and attacking them; the whole
// world ticks (creature thinking, missiles, every character's movement and
// frame). Beside it the same world without creatures, so the creatures' share
// of the frame is the difference. And a client's frame of 300 creatures it
// only draws (their looks and clips, no thinking, no movement).
// A server frame's time is the thread's CPU time (p50 and p99 beside the
// mean), and the frame is broken down by share (movement, creatures, hazards,
// travel, replication, the rest) from the engine's frame stats, in wall-clock
// microseconds per frame. Nothing here connects: FullLoadServerBench runs
// the same frame with 64 connected players, replication and hazards in it.
#include "ShippedSettings.h"
#include "BoxFieldScene.h"
#include "FrameShares.h"
#include "ThreadClock.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Object/DeveloperSettings.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int32 Corridors = 16;
constexpr int32 PlayersPerCorridor = 4;
constexpr int32 CreatureCount = 300;
constexpr double CorridorPitch = 2000.0;
constexpr double CorridorHalfLength = 4000.0;
constexpr double CorridorHalfWidth = 600.0;

double CorridorY(int32 Corridor)
{
    return (Corridor - Corridors / 2) * CorridorPitch;
}

UWorld* MakeCorridors(ENetMode Mode)
{
    UWorld* World = UWorld::CreateWorld("CreatureBench", Mode, nullptr);
    AddBenchBox(World, FVector(0.0, 0.0, -FloorHalfThickness), FVector(CorridorHalfLength + 2000.0, CorridorPitch * Corridors, FloorHalfThickness), 0.0);
    for (int32 Corridor = 0; Corridor < Corridors; ++Corridor)
    {
        for (const double Side : {-1.0, 1.0})
        {
            AddBenchBox(World, FVector(0.0, CorridorY(Corridor) + Side * (CorridorHalfWidth + 50.0), 300.0),
                        FVector(CorridorHalfLength, 50.0, 300.0), 0.0);
        }
    }
    World->BeginPlay();
    return World;
}

std::vector<AVNCharacter*> SpawnPlayers(UWorld* World)
{
    std::vector<AVNCharacter*> Players;
    for (int32 Index = 0; Index < Corridors * PlayersPerCorridor; ++Index)
    {
        const FVector Start(-1500.0 + (Index % PlayersPerCorridor) * 1000.0, CorridorY(Index / PlayersPerCorridor), 95.0);
        AVNCharacter* Player = World->SpawnActor<AVNCharacter>(FTransform(Start));
        Player->HealthComp->SetMax(1.0e9f);
        Players.push_back(Player);
    }
    return Players;
}

void SpawnCreatures(UWorld* World, const std::vector<AVNCharacter*>& Players)
{
    const int32 Kinds = static_cast<int32>(GetDefault<UVNCreatureSettings>()->Kinds.size());
    for (int32 Index = 0; Index < CreatureCount; ++Index)
    {
        const int32 Corridor = Index % Corridors;
        const double Along = -3500.0 + (Index / Corridors) * 380.0;
        const double Across = ((Index * 7) % 9 - 4) * 120.0;
        const FTransform Where(FVector(Along, CorridorY(Corridor) + Across, 200.0));
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
        AVNCreature* Creature = World->SpawnActor<AVNCreature>(Where, Params);
        Creature->SetKind(Index % Kinds);
        World->FinishSpawning(Creature, Where);
        Creature->SetTarget(Players[static_cast<size_t>(Corridor * PlayersPerCorridor + Index % PlayersPerCorridor)]);
    }
}

void WalkPlayers(const std::vector<AVNCharacter*>& Players, int64 Frame)
{
    const double Angle = static_cast<double>(Frame) * FrameTime * 0.8;
    for (size_t Index = 0; Index < Players.size(); ++Index)
    {
        Players[Index]->AddMovementInput(FVector(-std::sin(Angle + Index), std::cos(Angle + Index), 0.0), 0.5f);
    }
}

void ServerFrame(benchmark::State& State, bool bWithCreatures)
{
    LoadShippedGameSettings();
    UWorld* World = MakeCorridors(ENetMode::DedicatedServer);
    const std::vector<AVNCharacter*> Players = SpawnPlayers(World);
    if (bWithCreatures)
    {
        SpawnCreatures(World, Players);
    }
    int64 Frame = 0;
    // Past the first rush: creatures have reached their players and take turns.
    for (; Frame < 300; ++Frame)
    {
        WalkPlayers(Players, Frame);
        World->Tick(FrameTime);
    }
    FFrameTimes Times;
    FFrameStatsRecording Recording;
    for (auto _ : State)
    {
        const auto WallStart = std::chrono::steady_clock::now();
        const double CpuStart = ThreadSeconds();
        WalkPlayers(Players, Frame++);
        World->Tick(FrameTime);
        const double Cpu = ThreadSeconds() - CpuStart;
        Times.WallMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - WallStart).count());
        Times.CpuMicros.push_back(Cpu * 1e6);
        State.SetIterationTime(Cpu);
    }
    Times.Report(State, [&Recording](const std::string& Name) { return Recording.Seconds(Name); });
    const int32 Attacking = static_cast<int32>(std::count_if(World->GetActors().begin(), World->GetActors().end(), [](AActor* Actor) {
        const auto* Creature = Cast<AVNCreature>(Actor);
        return Creature && Creature->State != EVNCreatureState::Chasing;
    }));
    State.counters["creatures"] = bWithCreatures ? CreatureCount : 0;
    State.counters["players"] = static_cast<double>(Players.size());
    State.counters["creatures_not_chasing"] = Attacking;
    World->DestroyWorld();
}

void CreaturesAndPlayersServerFrame(benchmark::State& State)
{
    ServerFrame(State, true);
}

void PlayersOnlyServerFrame(benchmark::State& State)
{
    ServerFrame(State, false);
}

// A client's copies: simulated, so only their frame's look runs (tell light, flash, clips).
void CreatureLooksClientFrame(benchmark::State& State)
{
    LoadShippedGameSettings();
    UWorld* World = MakeCorridors(ENetMode::Client);
    const int32 Kinds = static_cast<int32>(GetDefault<UVNCreatureSettings>()->Kinds.size());
    for (int32 Index = 0; Index < CreatureCount; ++Index)
    {
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        const FTransform Where(FVector(-3500.0 + (Index / Corridors) * 380.0, CorridorY(Index % Corridors), 200.0));
        AVNCreature* Creature = World->SpawnActor<AVNCreature>(Where, Params);
        Creature->SetRole(ENetRole::SimulatedProxy);
        Creature->KindIndex = Index % Kinds;
        Creature->SetKind(Index % Kinds);
        Creature->State = Index % 3 == 0 ? EVNCreatureState::WindUp : EVNCreatureState::Chasing;
        World->FinishSpawning(Creature, Where);
    }
    for (auto _ : State)
    {
        World->Tick(FrameTime);
    }
    State.SetItemsProcessed(State.iterations() * CreatureCount);
    State.counters["creatures"] = CreatureCount;
    World->DestroyWorld();
}
} // namespace

// The time shown is the thread's CPU time per frame.
BENCHMARK(CreaturesAndPlayersServerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PlayersOnlyServerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CreatureLooksClientFrame)->Unit(benchmark::kMicrosecond);
