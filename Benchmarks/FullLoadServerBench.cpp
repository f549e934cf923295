// The dedicated server at full load, in one process: players joined over the
// in-process loopback (each client walks its own pawn in small circles and sends
// its moves as a real client does), one trip's corridor for every four of them,
// side by side, each a pathway with blades, spinning bars, rift bars and
// pressure gates ticking, and creatures of the six kinds chasing them.
// FullLoadServerFrame/<players>/<creatures>: 64/300 is a full server; the rows
// from 8 to 128 players (about 4.7 creatures each) show how the frame grows. No travel
// subsystem places the corridors, but they lie as far apart as its lanes do, so
// each player receives its own corridor only, as on a trip. Blades leave creatures unhurt here, so
// all 300 stay alive through the run.
// A frame is the server's world tick and its net driver's (taking the moves in,
// replicating out), timed as the thread's CPU (p50/p99 beside the mean), with
// the frame stats' shares in wall-clock microseconds per frame, and the bytes a
// second per player the loopback carried in (to the server) and out, and how far the clients'
// own pawns stand from the server's (the farthest each frame: its mean and its maximum).
#include "StartedHarness.h"
#include "ShippedSettings.h"
#include "CorridorBenchSettings.h"
#include "FrameShares.h"
#include "TestTempDir.h"
#include "ThreadClock.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Game/VNGameMode.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Framework/PlayerController.h"

#include "Net/NetDriver.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include "Core/Log.h"
#include "Core/Paths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int32 PlayersPerCorridor = 4;
constexpr float CorridorLength = 10000.0f;

void LoadSettings()
{
    LoadShippedGameSettings();
    UVNOnlineSettings* Online = GetMutableDefault<UVNOnlineSettings>();
    Online->bAccountsOnServer = false;
    Online->bSavePlayers = false;
    GetMutableDefault<UVNGatewaySettings>()->bDiscovery = false;
    GetMutableDefault<UVNCreatureSettings>()->BladeDamageToCreatures = 0.0f;
    // Hazards that keep everyone on the floor: no crumbling tiles or collapse waves to fall through.
    UVNGenerationSettings* Generation = PinCorridorBenchSettings();
    FVNCorridorRecipe Hazards;
    Hazards.Name = "hazards";
    Hazards.Modules = {{EVNModule::Flat, 1.0f}, {EVNModule::SwingingBlades, 2.0f}, {EVNModule::SpinningBar, 2.0f},
        {EVNModule::PressurePlates, 1.0f}, {EVNModule::LowRift, 2.0f}};
    Generation->Recipes = {Hazards};
    Generation->bCollapseWave = false;
}

struct FFullLoadServer
{
    const int32 PlayerCount;
    const int32 CreatureCount;
    const int32 Corridors;
    std::unique_ptr<FNetTestHarness> Harness;
    std::vector<AVNPathway*> Pathways;
    std::vector<ACharacter*> ClientPawns;
    int32 ServerPort = 0;
    int64 Frame = 0;
    uint64 BytesIn = 0;
    uint64 BytesOut = 0;
    // The newest spawn serial the frame dump has seen.
    uint64 NewestSpawn = 0;

    FFullLoadServer(int32 InPlayers, int32 InCreatures)
        : PlayerCount(InPlayers), CreatureCount(InCreatures), Corridors(std::max(1, InPlayers / PlayersPerCorridor))
    {
        FLog::SetConsoleOutput(false);
        static const FTestTempDir SavedFolder;
        FPaths::Initialize(std::nullopt, SavedFolder.Get());
        LoadSettings();
        FNetTestHarnessOptions Options;
        Options.FixedDeltaSeconds = FrameTime;
        Options.Map = "MainMenu";
        Options.GameModeClass = AVNGameMode::StaticClass();
        Harness = StartHarness(Options);
        ServerPort = Harness->ServerDriver() ? Harness->ServerDriver()->GetListenPort() : 0;
        BuildCorridors();
        for (int32 Index = 0; Index < PlayerCount; ++Index)
        {
            Harness->AddClient("?Name=Bench" + std::to_string(Index));
        }
        Harness->StepUntilJoined(1200);
        const std::vector<AVNCharacter*> Players = PlacePlayers();
        SpawnCreatures(Players);
        Harness->Network().Tap = [this](int32 From, int32 To, ENetLane, std::span<const uint8> Data) {
            BytesOut += From == ServerPort ? Data.size() : 0;
            BytesIn += To == ServerPort ? Data.size() : 0;
        };
    }
    ~FFullLoadServer() { Harness->Network().Tap = nullptr; }

    FVector CorridorOrigin(int32 Corridor) const
    {
        return FVector(0.0, (Corridor - Corridors / 2) * UVNTravelSubsystem::LaneSpacing, 0.0);
    }

    // A point of the corridor Along cm in and Across cm off its middle, Up cm over its floor.
    FVector OnFloor(const AVNPathway& Pathway, int32 Corridor, double Along, double Across, double Up) const
    {
        float Floor = 0.0f;
        Pathway.FloorAt(static_cast<float>(Along), Floor);
        return CorridorOrigin(Corridor) + FVector(Along, Across, Floor + Up);
    }

    void BuildCorridors()
    {
        UWorld* World = Harness->ServerWorld();
        for (int32 Corridor = 0; Corridor < Corridors; ++Corridor)
        {
            AVNPathway* Pathway = World->SpawnActor<AVNPathway>(FTransform(CorridorOrigin(Corridor)));
            FVNCorridorRequest Request;
            // Two layouts taken in turn, so that every row has the same hazards per player.
            Request.Seed = 4242 + Corridor % 2;
            Request.TripDistance = 3000.0f;
            Pathway->BuildCorridor(CorridorLength, PlayersPerCorridor, Request);
            Pathways.push_back(Pathway);
        }
    }

    // The game mode spawned every pawn at the map's start; each goes to its corridor.
    std::vector<AVNCharacter*> PlacePlayers()
    {
        std::vector<AVNCharacter*> Players;
        for (int32 Index = 0; Index < Harness->NumClients(); ++Index)
        {
            APlayerController* Controller = Harness->ServerControllerOf(Index);
            auto* Player = Controller ? Cast<AVNCharacter>(Controller->GetPawn()) : nullptr;
            APlayerController* Own = Harness->ClientController(Index);
            auto* Pawn = Own ? Cast<ACharacter>(Own->GetPawn()) : nullptr;
            if (!Player || !Pawn)
            {
                continue;
            }
            const int32 Corridor = std::min(Index / PlayersPerCorridor, Corridors - 1);
            const double Along = 2000.0 + (Index % PlayersPerCorridor) * 1000.0;
            Player->TeleportTo(OnFloor(*Pathways[Corridor], Corridor, Along, 0.0, 95.0), Player->GetActorRotation());
            Player->HealthComp->SetMax(1.0e9f);
            Players.push_back(Player);
            ClientPawns.push_back(Pawn);
        }
        return Players;
    }

    void SpawnCreatures(const std::vector<AVNCharacter*>& Players)
    {
        UWorld* World = Harness->ServerWorld();
        const int32 Kinds = static_cast<int32>(GetDefault<UVNCreatureSettings>()->Kinds.size());
        for (int32 Index = 0; Index < CreatureCount && !Players.empty(); ++Index)
        {
            const int32 Corridor = Index % Corridors;
            const double Along = 500.0 + (Index / Corridors) * 380.0;
            const double Across = ((Index * 7) % 9 - 4) * 120.0;
            const FTransform Where(OnFloor(*Pathways[Corridor], Corridor, Along, Across, 200.0));
            FActorSpawnParameters Params;
            Params.bDeferConstruction = true;
            Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
            AVNCreature* Creature = World->SpawnActor<AVNCreature>(Where, Params);
            Creature->SetKind(Index % Kinds);
            World->FinishSpawning(Creature, Where);
            const size_t Target = static_cast<size_t>(Corridor * PlayersPerCorridor + Index % PlayersPerCorridor);
            Creature->SetTarget(Players[Target % Players.size()]);
        }
    }

    // Each client's own pawn walks its circle; the server only sees the moves.
    void WalkPlayers()
    {
        const double Angle = static_cast<double>(Frame) * FrameTime * 0.8;
        for (size_t Index = 0; Index < ClientPawns.size(); ++Index)
        {
            ClientPawns[Index]->AddMovementInput(FVector(-std::sin(Angle + Index), std::cos(Angle + Index), 0.0), 0.5f);
        }
    }

    // Its own function so that a profile can keep the server's frame apart from the clients'.
    [[gnu::noinline]] void TickServer()
    {
        Harness->ServerWorld()->Tick(FrameTime);
        Harness->ServerDriver()->Tick(FrameTime);
        asm volatile(""); // no tail call: the driver's tick stays under this frame
    }

    // One frame of every machine; only the server's part is timed and its shares recorded.
    void Step(FFrameTimes* Times = nullptr, FShareTotals* Shares = nullptr, bool bColdCache = false, FFrameDump* Dump = nullptr)
    {
        ++Frame;
        WalkPlayers();
        Harness->Network().Advance(FrameTime);
        if (bColdCache)
        {
            EvictCaches();
        }
        {
            const FFrameStatsRecording Recording;
            const auto WallStart = std::chrono::steady_clock::now();
            const double CpuStart = ThreadSeconds();
            TickServer();
            const double Cpu = ThreadSeconds() - CpuStart;
            if (Times && Shares)
            {
                Times->WallMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - WallStart).count());
                Times->CpuMicros.push_back(Cpu * 1e6);
                Shares->Add(Recording);
            }
            if (Dump)
            {
                // Spawns and destroys set the slow frames of a quiet machine: the actors' count, and
                // how far the newest actor's spawn serial moved on (0 also when the newest went, and at the first).
                const std::vector<AActor*>& Actors = Harness->ServerWorld()->GetActors();
                const uint64 Newest = Actors.empty() ? 0 : Actors.back()->GetSpawnSerial();
                const double Spawned = NewestSpawn != 0 && Newest > NewestSpawn ? static_cast<double>(Newest - NewestSpawn) : 0.0;
                NewestSpawn = std::max(NewestSpawn, Newest);
                Dump->Add(Frame, Cpu * 1e6, Times ? Times->WallMicros.back() : 0.0, Recording,
                          {{"actors", static_cast<double>(Actors.size())}, {"spawned", Spawned}});
            }
        }
        for (int32 Index = 0; Index < Harness->NumClients(); ++Index)
        {
            Harness->ClientWorld(Index)->Tick(FrameTime);
            Harness->ClientDriver(Index)->Tick(FrameTime);
        }
    }

    // Writes a buffer twice the size of the last-level cache, so that the server's frame finds none of
    // its own data cached, whatever the number of clients ticked in between.
    static void EvictCaches()
    {
        static std::vector<uint64> Buffer(8u << 20);
        for (size_t Index = 0; Index < Buffer.size(); Index += 8)
        {
            ++Buffer[Index];
        }
        benchmark::ClobberMemory();
    }

    double FarthestClientFromServer() const
    {
        double Farthest = 0.0;
        for (int32 Index = 0; Index < Harness->NumClients() && Index < static_cast<int32>(ClientPawns.size()); ++Index)
        {
            const APlayerController* Controller = Harness->ServerControllerOf(Index);
            const APawn* Server = Controller ? Controller->GetPawn() : nullptr;
            if (Server)
            {
                Farthest = std::max(Farthest, (Server->GetActorLocation() - ClientPawns[Index]->GetActorLocation()).Size());
            }
        }
        return Farthest;
    }
};

void RunFullLoadServer(benchmark::State& State, bool bColdCache)
{
    FFullLoadServer Scene(static_cast<int32>(State.range(0)), static_cast<int32>(State.range(1)));
    // Past the joins' first corrections and the creatures' first rush.
    for (int32 Warm = 0; Warm < 300; ++Warm)
    {
        Scene.Step();
    }
    Scene.BytesIn = 0;
    Scene.BytesOut = 0;
    FFrameTimes Times;
    FShareTotals Shares;
    FFrameDump Dump(std::string(bColdCache ? "cold_" : "") + std::to_string(State.range(0)) + "_" + std::to_string(State.range(1)));
    // How far the farthest client's own pawn stands from the server's, frame by frame (the client
    // runs ahead by its moves in flight; corrections and lost moves add to it).
    double OffSum = 0.0;
    double OffMost = 0.0;
    for (auto _ : State)
    {
        Scene.Step(&Times, &Shares, bColdCache, &Dump);
        State.SetIterationTime(Times.CpuMicros.back() * 1e-6);
        const double Off = Scene.FarthestClientFromServer();
        OffSum += Off;
        OffMost = std::max(OffMost, Off);
    }
    Times.Report(State, [&Shares](const std::string& Name) { return Shares.Of(Name); });
    const double Seconds = Times.Frames() * FrameTime;
    const double Players = static_cast<double>(Scene.ClientPawns.size());
    State.counters["players"] = Players;
    State.counters["in_bytes_per_s_per_player"] = static_cast<double>(Scene.BytesIn) / Seconds / std::max(Players, 1.0);
    State.counters["out_bytes_per_s_per_player"] = static_cast<double>(Scene.BytesOut) / Seconds / std::max(Players, 1.0);
    State.counters["client_off_server_cm"] = OffSum / std::max(1.0, static_cast<double>(Times.Frames()));
    State.counters["client_off_server_max_cm"] = OffMost;
    UWorld* World = Scene.Harness->ServerWorld();
    State.counters["creatures"] = static_cast<double>(World->GetActorsOfClass<AVNCreature>().size());
    State.counters["blades"] = 0.0;
    for (const AVNPathway* Pathway : Scene.Pathways)
    {
        State.counters["blades"] += static_cast<double>(Pathway->BladeMeshes.size() + Pathway->SpinMeshes.size() + Pathway->RiftBars.size());
    }
}

void FullLoadServerFrame(benchmark::State& State)
{
    RunFullLoadServer(State, false);
}

// The same frame with nothing of the server's cached when it starts. In one process the clients'
// worlds tick between server frames: a few small ones leave the server's data in the cache, a hundred
// evict it. From a cold cache every row pays the same for memory, and rows compare on work alone.
void FullLoadServerFrameFromColdCache(benchmark::State& State)
{
    RunFullLoadServer(State, true);
}
} // namespace

// The time shown is the server's thread CPU time per frame.
BENCHMARK(FullLoadServerFrame)
    ->Args({8, 38})
    ->Args({16, 75})
    ->Args({32, 150})
    ->Args({64, 300})
    ->Args({128, 600})
    // Ten seconds of play for every row: the accuracy counters follow the play, not the run's length.
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(FullLoadServerFrameFromColdCache)
    ->Args({8, 38})
    ->Args({32, 150})
    ->Args({128, 600})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
