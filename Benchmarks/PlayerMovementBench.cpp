// One server frame of 64 player characters at 60 Hz with the shipped game
// settings: each walks or sprints its own circle (jumping now and then) on a
// flat floor, and the whole world ticks — the player movement, then every
// character's own frame (stamina, speed, holders, zones, the camera arm).
// Reported per frame and per character. The predicted variant runs the same
// players as owning clients' predictions, so every move is also saved for a
// replay.
#include "ShippedSettings.h"
#include "BoxFieldScene.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/VNMovementComponent.h"



#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int32 Characters = 64;
constexpr double CircleRadius = 600.0;

FVector CircleCentre(int32 Index)
{
    return FVector(-2400.0 + (Index % 8) * 700.0, -2400.0 + (Index / 8) * 700.0, 0.0);
}

void PlayersOneFrame(benchmark::State& State, bool bPredicted)
{
    LoadShippedGameSettings();
    UWorld* World = MakeBenchWorld(false);
    if (bPredicted)
    {
        World->SetNetMode(ENetMode::Client);
    }
    std::vector<AVNCharacter*> Players;
    for (int32 Index = 0; Index < Characters; ++Index)
    {
        const FVector Start = CircleCentre(Index) + FVector(CircleRadius, 0.0, 95.0);
        AVNCharacter* Player = World->SpawnActor<AVNCharacter>(FTransform(Start));
        if (bPredicted)
        {
            Player->SetRole(ENetRole::AutonomousProxy);
        }
        Player->GetVNMovement()->SetSprintHeld(Index % 2 == 0);
        Players.push_back(Player);
    }
    int64 Frame = 0;
    double Travelled = 0.0;
    for (auto _ : State)
    {
        const double Angle = static_cast<double>(Frame) * FrameTime * 0.8;
        for (int32 Index = 0; Index < Characters; ++Index)
        {
            AVNCharacter* Player = Players[static_cast<size_t>(Index)];
            Player->AddMovementInput(FVector(-std::sin(Angle + Index), std::cos(Angle + Index), 0.0));
            if ((Frame + Index) % 90 == 0)
            {
                Player->GetVNMovement()->SetJumpHeld(true);
                Player->Jump();
            }
        }
        const FVector Before = Players.front()->GetActorLocation();
        World->Tick(FrameTime);
        Travelled += FVector::Dist2D(Players.front()->GetActorLocation(), Before);
        ++Frame;
    }
    State.SetItemsProcessed(State.iterations() * Characters);
    State.counters["characters"] = Characters;
    // The first player's ground covered per frame, to show they really move.
    State.counters["cm_per_frame"] = Travelled / static_cast<double>(State.iterations());
    World->DestroyWorld();
}

void PlayersOneServerFrame(benchmark::State& State)
{
    PlayersOneFrame(State, false);
}

void PlayersOnePredictedFrame(benchmark::State& State)
{
    PlayersOneFrame(State, true);
}
} // namespace

BENCHMARK(PlayersOneServerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlayersOnePredictedFrame)->Unit(benchmark::kMicrosecond);
