// Client prediction's cost with the shipped game settings at 60 Hz: the
// server performing one received move, an owning client taking a correction
// and performing 30 saved moves again, and a whole server frame of 64 remote
// players whose moves arrive as the client sends them (each packet repeats the
// two moves before it), with the world's tick. The frame reports its mean and
// p99 and the share the received moves take of it. The wire figures: the bytes
// of one move and the upstream bytes a second of one walking client, as the
// moves travel now (tenths) beside plain doubles.
#include "ShippedSettings.h"
#include "BoxFieldScene.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/VNMovementComponent.h"


#include "Net/NetBuffer.h"
#include "Net/NetValueCodec.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr float FrameTime = 1.0f / 60.0f;

// A remote player's character on the server: it moves only by the moves it receives.
AVNCharacter* SpawnRemotePlayer(UWorld* World, const FVector& Location)
{
    AVNCharacter* Player = World->SpawnActor<AVNCharacter>(FTransform(Location));
    Player->GetVNMovement()->bRunPhysicsWithNoController = false;
    return Player;
}

// Walking a circle, a move a frame.
FCharacterNetworkMove CircleMove(int64 Frame, int32 Player)
{
    const double Angle = static_cast<double>(Frame) * FrameTime * 0.8 + Player;
    const float TimeStamp = static_cast<float>(Frame + 1) * FrameTime;
    return {TimeStamp, FVector(-std::sin(Angle), std::cos(Angle), 0.0) * 4000.0, FVector(0.0, 0.0, 0.0), 0,
            PackMovementMode(MOVE_Walking, 0)};
}

void ServerPerformsOneMove(benchmark::State& State)
{
    LoadShippedGameSettings();
    UWorld* World = MakeBenchWorld(false);
    AVNCharacter* Player = SpawnRemotePlayer(World, FVector(0.0, 0.0, 95.0));
    World->Tick(FrameTime);
    UVNMovementComponent* Movement = Player->GetVNMovement();
    int64 Frame = 0;
    for (auto _ : State)
    {
        Movement->GetPredictionData_Server()->TimeBudget = FrameTime;
        benchmark::DoNotOptimize(Movement->ServerPerformMove(CircleMove(Frame++, 0)));
    }
    State.SetItemsProcessed(State.iterations());
    World->DestroyWorld();
}

void ClientReplaysThirtyMoves(benchmark::State& State)
{
    LoadShippedGameSettings();
    UWorld* World = MakeBenchWorld(false);
    World->SetNetMode(ENetMode::Client);
    AVNCharacter* Player = World->SpawnActor<AVNCharacter>(FTransform(FVector(0.0, 0.0, 95.0)));
    Player->SetRole(ENetRole::AutonomousProxy);
    UVNMovementComponent* Movement = Player->GetVNMovement();
    Movement->SetSprintHeld(true);
    for (int32 Frame = 0; Frame < 31; ++Frame)
    {
        Player->AddMovementInput(FVector(std::cos(Frame * 0.05), std::sin(Frame * 0.05), 0.0));
        World->Tick(FrameTime);
    }
    FNetworkPredictionData_Client_Character* ClientData = Movement->GetPredictionData_Client();
    const std::vector<FSavedMovePtr> Saved = ClientData->SavedMoves;
    const FSavedMove_Character& First = *Saved.front();
    for (auto _ : State)
    {
        State.PauseTiming();
        ClientData->SavedMoves = Saved;
        ClientData->LastAckedTimeStamp = 0.0f;
        State.ResumeTiming();
        Movement->ClientAdjustPosition(First.TimeStamp, First.SavedLocation + FVector(0.0, 20.0, 0.0), First.SavedVelocity,
                                       First.EndPackedMovementMode);
    }
    State.counters["replayed_moves"] = static_cast<double>(Saved.size() - 1);
    World->DestroyWorld();
}

void ServerFrameOf64RemotePlayers(benchmark::State& State)
{
    constexpr int32 Players = 64;
    LoadShippedGameSettings();
    UWorld* World = MakeBenchWorld(false);
    World->SetNetMode(ENetMode::DedicatedServer);
    std::vector<AVNCharacter*> Characters;
    for (int32 Index = 0; Index < Players; ++Index)
    {
        const FVector Start(-2400.0 + (Index % 8) * 700.0, -2400.0 + (Index / 8) * 700.0, 95.0);
        Characters.push_back(SpawnRemotePlayer(World, Start));
    }
    std::vector<double> FrameSeconds;
    double MoveSeconds = 0.0;
    int64 Frame = 2;
    using FClock = std::chrono::steady_clock;
    for (auto _ : State)
    {
        const FClock::time_point Start = FClock::now();
        for (int32 Index = 0; Index < Players; ++Index)
        {
            const TArray<FCharacterNetworkMove> Packet = {CircleMove(Frame - 2, Index), CircleMove(Frame - 1, Index),
                                                          CircleMove(Frame, Index)};
            Characters[static_cast<size_t>(Index)]->GetVNMovement()->ServerMovePacked(Packet, 0.0f);
        }
        const FClock::time_point MovesDone = FClock::now();
        World->Tick(FrameTime);
        const FClock::time_point End = FClock::now();
        MoveSeconds += std::chrono::duration<double>(MovesDone - Start).count();
        FrameSeconds.push_back(std::chrono::duration<double>(End - Start).count());
        ++Frame;
    }
    std::sort(FrameSeconds.begin(), FrameSeconds.end());
    double Total = 0.0;
    for (double Seconds : FrameSeconds)
    {
        Total += Seconds;
    }
    const size_t P99 = std::min(FrameSeconds.size() - 1, static_cast<size_t>(static_cast<double>(FrameSeconds.size()) * 0.99));
    State.counters["frame_ms_p99"] = FrameSeconds[P99] * 1000.0;
    State.counters["frame_ms_mean"] = Total / static_cast<double>(FrameSeconds.size()) * 1000.0;
    State.counters["moves_share"] = MoveSeconds / Total;
    State.counters["moves_performed"] =
        static_cast<double>(Characters.front()->GetVNMovement()->GetPredictionData_Server()->MovesPerformed);
    World->DestroyWorld();
}
// Moves hold no references.
class FNoReferences final : public INetReferenceMap
{
public:
    void WriteReference(FNetWriter&, const UObject*) override {}
    bool ReadReference(FNetReader&, UObject**) override { return false; }
};

template <class TMove>
size_t WireBytes(const TMove& Move)
{
    FNoReferences References;
    FNetWriter Writer;
    for (const FProperty& Field : TMove::StaticStruct().GetProperties())
    {
        VNNetCodec::Write(Writer, Field, FNetValueOptions(), Field.ContainerPtrToValuePtr(&Move), References);
    }
    return Writer.Num();
}

// A player sprinting along a diagonal far from the origin, looking about.
FCharacterNetworkMove TypicalMove(int64 Frame)
{
    const double Angle = static_cast<double>(Frame) * 0.01;
    const FVector Location(-41234.56 + Frame * 7.0, 18765.43 + Frame * 3.0, 812.15);
    return {static_cast<float>(Frame + 1) * FrameTime, FVector(std::cos(Angle), std::sin(Angle), 0.0) * 4000.0, Location,
            0x10, PackMovementMode(MOVE_Walking, 0), FRotator(-12.5, 37.0 + Angle * 50.0, 0.0)};
}

void MoveOnTheWire(benchmark::State& State)
{
    size_t Quantized = 0;
    size_t Doubles = 0;
    int64 Frame = 0;
    for (auto _ : State)
    {
        const FCharacterNetworkMove Move = TypicalMove(Frame++ % 600);
        Doubles = WireBytes(Move);
        Quantized = WireBytes(VNNetworkMoves::Quantize(Move));
        benchmark::DoNotOptimize(Quantized);
    }
    // Each packet carries a move and repeats the two before it, 60 packets a second.
    const double PerSecond = 60.0 * VNNetworkMoves::MovesPerPacket;
    State.counters["move_bytes"] = static_cast<double>(Quantized);
    State.counters["move_bytes_doubles"] = static_cast<double>(Doubles);
    State.counters["upstream_moves_kB_per_s"] = static_cast<double>(Quantized) * PerSecond / 1000.0;
    State.counters["upstream_moves_kB_per_s_doubles"] = static_cast<double>(Doubles) * PerSecond / 1000.0;
}
} // namespace

BENCHMARK(MoveOnTheWire);
BENCHMARK(ServerPerformsOneMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClientReplaysThirtyMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(ServerFrameOf64RemotePlayers)->Unit(benchmark::kMillisecond);
