// Frames of a world of plain actors that do not tick: an idle frame, a frame
// that destroys a tenth of them (or fifty, whatever the size), and a frame
// that destroys a tenth and spawns as many; and the travel subsystem's frame
// on a server whose players are in trips among those actors. The game is
// linked, so every world also carries the game's subsystems; a frame should
// cost what it does, not how many actors stand around.
#include "ShippedSettings.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "World/Actor.h"
#include "World/SceneComponent.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/RandomStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// Three components, as a modest placed actor has: a root and two without a place.
class AChurnActor : public AActor
{
    VN_CLASS(AChurnActor, AActor)
public:
    AChurnActor()
    {
        CreateDefaultSubobject<USceneComponent>("Root");
        CreateDefaultSubobject<UActorComponent>("Stats");
        CreateDefaultSubobject<UActorComponent>("Inventory");
    }
};

constexpr float FrameSeconds = 1.0f / 60.0f;

// A playing world of Count actors; Live holds them in no particular order.
class FChurnWorld
{
public:
    explicit FChurnWorld(int64 Count) : World(UWorld::CreateWorld("ChurnBench", ENetMode::Standalone, nullptr))
    {
        World->BeginPlay();
        for (int64 Index = 0; Index < Count; ++Index)
        {
            SpawnOne();
        }
        World->Tick(FrameSeconds);
    }
    ~FChurnWorld() { World->DestroyWorld(); }
    FChurnWorld(const FChurnWorld&) = delete;
    FChurnWorld& operator=(const FChurnWorld&) = delete;

    void SpawnOne() { Live.push_back(World->SpawnActor<AChurnActor>()); }

    // Destroys actors picked at random across the world, as deaths and pick-ups happen.
    void DestroySome(int64 Count)
    {
        for (int64 Index = 0; Index < Count && !Live.empty(); ++Index)
        {
            const size_t Picked = static_cast<size_t>(Random.RandRange(0, static_cast<int32>(Live.size()) - 1));
            Live[Picked]->Destroy();
            Live[Picked] = Live.back();
            Live.pop_back();
        }
    }

    void Tick() { World->Tick(FrameSeconds); }
    UWorld* Get() const { return World; }

private:
    UWorld* World;
    std::vector<AActor*> Live;
    FRandomStream Random{1234};
};

void BM_IdleFrame(benchmark::State& State)
{
    FChurnWorld World(State.range(0));
    for (auto _ : State)
    {
        World.Tick();
    }
}

void BM_DestroyATenthInOneFrame(benchmark::State& State)
{
    const int64 Tenth = State.range(0) / 10;
    FChurnWorld World(State.range(0));
    for (auto _ : State)
    {
        World.DestroySome(Tenth);
        World.Tick();
        State.PauseTiming();
        for (int64 Index = 0; Index < Tenth; ++Index)
        {
            World.SpawnOne();
        }
        World.Tick();
        State.ResumeTiming();
    }
}

// The same work whatever the world's size: what it costs should not follow the actor count.
void BM_DestroyFiftyInOneFrame(benchmark::State& State)
{
    constexpr int64 Fifty = 50;
    FChurnWorld World(State.range(0));
    for (auto _ : State)
    {
        World.DestroySome(Fifty);
        World.Tick();
        State.PauseTiming();
        for (int64 Index = 0; Index < Fifty; ++Index)
        {
            World.SpawnOne();
        }
        World.Tick();
        State.ResumeTiming();
    }
}

void BM_SpawnAndDestroyATenthEachFrame(benchmark::State& State)
{
    const int64 Tenth = State.range(0) / 10;
    FChurnWorld World(State.range(0));
    for (auto _ : State)
    {
        World.DestroySome(Tenth);
        for (int64 Index = 0; Index < Tenth; ++Index)
        {
            World.SpawnOne();
        }
        World.Tick();
    }
}

// Players in parties of four, each party in a trip of its own from one gateway to another, with
// discovery on and one more player just out of a trip and sealed (so kept seals are held too).
class FTravellingServer
{
public:
    FTravellingServer(UWorld& InWorld, int32 Members) : World(InWorld), Travel(*UVNTravelSubsystem::Get(&InWorld))
    {
        Travel.SeedRandom(5);
        Travel.Hooks.PartyKeyOf = [this](const APlayerState& PlayerState) { return Parties[&PlayerState]; };
        From = World.SpawnActor<AVNGateway>(FTransform(FVector(0.0, 0.0, 0.0)));
        To = World.SpawnActor<AVNGateway>(FTransform(FVector(60000.0, 0.0, 0.0)));
        for (int32 Party = 0; Party * 4 < Members; ++Party)
        {
            std::vector<AVNCharacter*> Goers;
            for (int32 Member = Party * 4; Member < std::min(Members, Party * 4 + 4); ++Member)
            {
                Goers.push_back(AddPlayer(Party + 1, Member));
            }
            Start(Goers.front());
        }
        AVNCharacter* Out = AddPlayer(-1, Members);
        Start(Out);
        Travel.DropOut(Out, EVNTripEnd::Aborted);
    }

    void Tick() { Travel.Tick(FrameSeconds); }
    std::string Error;

private:
    void Start(AVNCharacter* Leader)
    {
        std::string Why;
        if (!Travel.TryStartTrip(Leader, From, Why, To) && Error.empty())
        {
            Error = Why;
        }
    }

    AVNCharacter* AddPlayer(int64 Party, int32 Index)
    {
        AVNCharacter* Character = World.SpawnActor<AVNCharacter>(FTransform(FVector(400.0, Index * 150.0, 95.0)));
        APlayerController* Player = World.SpawnActor<APlayerController>();
        Player->PlayerState = World.SpawnActor<APlayerState>();
        Player->PlayerState->SetPlayerName("Player" + std::to_string(Index));
        Player->Possess(Character);
        Parties[Player->PlayerState] = Party;
        Character->TravelComp->Discover(To);
        return Character;
    }

    UWorld& World;
    UVNTravelSubsystem& Travel;
    AVNGateway* From = nullptr;
    AVNGateway* To = nullptr;
    std::map<const APlayerState*, int64> Parties;
};

void BM_TravelFrameAmongActors(benchmark::State& State)
{
    LoadShippedGameSettings();
    UVNGatewaySettings* Gateways = GetMutableDefault<UVNGatewaySettings>();
    Gateways->bGatherCountdown = false;
    Gateways->bPartyMustGather = false;
    UVNPathwaySettings* Pathways = GetMutableDefault<UVNPathwaySettings>();
    Pathways->bSpawnCreatures = false;
    Pathways->bBarriers = false;
    FChurnWorld World(State.range(0));
    FTravellingServer Server(*World.Get(), static_cast<int32>(State.range(1)));
    if (!Server.Error.empty())
    {
        State.SkipWithError(Server.Error.c_str());
        return;
    }
    for (auto _ : State)
    {
        Server.Tick();
    }
}
} // namespace

VN_IMPLEMENT_CLASS(AChurnActor)

BENCHMARK(BM_IdleFrame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyATenthInOneFrame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyFiftyInOneFrame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnAndDestroyATenthEachFrame)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
// Actors around the players, then the players in trips.
BENCHMARK(BM_TravelFrameAmongActors)
    ->Args({500, 4})
    ->Args({8000, 4})
    ->Args({32000, 4})
    ->Args({500, 32})
    ->Args({8000, 32})
    ->Args({32000, 32})
    ->Unit(benchmark::kMicrosecond);
