// What one player receives during a trip on the Overworld: a party of four in
// a corridor with its creatures and barriers (spawned as the shipped settings
// say; a plain corridor), walking forward at 4 m/s, measured in bytes a second to the first
// client beside a naive full snapshot of the same actors (the ratio matters).
#include "StartedHarness.h"
#include "ShippedSettings.h"
#include "NaiveSnapshot.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Game/VNGameMode.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Framework/PlayerController.h"

#include "Object/DeveloperSettings.h"

#include "Core/Log.h"
#include "Core/Paths.h"

#include "TestTempDir.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr float FrameSeconds = 1.0f / 30.0f;
constexpr int32 PartySize = 4;

void LoadShippedSettings()
{
    LoadShippedGameSettings();
    UVNOnlineSettings* Online = GetMutableDefault<UVNOnlineSettings>();
    Online->bAccountsOnServer = false;
    Online->bSavePlayers = false;
    UVNGatewaySettings* Gateways = GetMutableDefault<UVNGatewaySettings>();
    Gateways->bGatherCountdown = false;
    Gateways->bDiscovery = false;
    Gateways->bPartyMustGather = false;
    Gateways->bDowned = false;
    Gateways->bDeathPenalty = false;
    // A plain corridor: the party walks its length without falling into a gap.
    GetMutableDefault<UVNGenerationSettings>()->bGenerate = false;
}

void BM_TripBytesPerPlayer(benchmark::State& State)
{
    // The Overworld's navigation cache goes to a folder of this run, removed at exit.
    static const FTestTempDir Saved;
    FPaths::Initialize(std::nullopt, Saved.Get());
    FLog::SetConsoleOutput(false);
    LoadShippedSettings();
    FNetTestHarnessOptions Options;
    Options.FixedDeltaSeconds = FrameSeconds;
    Options.Map = "Overworld";
    Options.GameModeClass = AVNGameMode::StaticClass();
    const std::unique_ptr<FNetTestHarness> Started = StartHarness(Options);
    FNetTestHarness& Harness = *Started;
    for (int32 Index = 0; Index < PartySize; ++Index)
    {
        Harness.AddClient("?Name=Bench" + std::to_string(Index));
    }
    Harness.StepUntilJoined(1200);
    std::vector<AVNCharacter*> Party;
    for (int32 Index = 0; Index < PartySize; ++Index)
    {
        APlayerController* Controller = Harness.ServerControllerOf(Index);
        Party.push_back(Cast<AVNCharacter>(Controller->GetPawn()));
        if (Index > 0)
        {
            Cast<AVNPlayerState>(Controller->PlayerState)->JoinParty(Cast<AVNPlayerState>(Harness.ServerControllerOf(0)->PlayerState));
        }
    }
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(Harness.ServerWorld());
    Travel->SeedRandom(5);
    std::string Why;
    if (!Party[0] || !Travel->TryStartTrip(Party[0], UVNTravelSubsystem::FindGatewayByName(Harness.ServerWorld(), "Stonegate"), &Why, UVNTravelSubsystem::FindGatewayByName(Harness.ServerWorld(), "Ridge Watch")))
    {
        State.SkipWithError(("no trip: " + Why).c_str());
        return;
    }
    Harness.Step(30);
    uint64 Received = 0;
    uint64 Naive = 0;
    uint64 Frames = 0;
    int32 WatchedPort = 0;
    Harness.Network().Tap = [&](int32 From, int32 To, ENetLane, std::span<const uint8> Data) {
        WatchedPort = (From == 7777 && WatchedPort == 0) ? To : WatchedPort;
        Received += (From == 7777 && To == WatchedPort) ? Data.size() : 0;
    };
    for (auto _ : State)
    {
        for (AVNCharacter* Member : Party)
        {
            if (Travel->IsTravelling(Member))
            {
                Member->SetActorLocation(Member->GetActorLocation() + FVector(400.0 * FrameSeconds, 0.0, 0.0));
            }
        }
        Harness.Step();
        Naive += NaiveSnapshotBytes(*Harness.ClientWorld(0));
        ++Frames;
    }
    Harness.Network().Tap = nullptr;
    const double Seconds = static_cast<double>(Frames) * FrameSeconds;
    State.counters["BytesPerSecond"] = static_cast<double>(Received) / Seconds;
    State.counters["NaiveBytesPerSecond"] = static_cast<double>(Naive) / Seconds;
    State.counters["Ratio"] = static_cast<double>(Received) / static_cast<double>(std::max<uint64>(Naive, 1));
    State.counters["StillInside"] = Travel->IsTravelling(Party[0]) ? 1.0 : 0.0;
    AVNPathway* Pathway = Travel->FindTrip(Party[0]);
    State.counters["Creatures"] = Pathway ? static_cast<double>(Pathway->CountAliveCreatures()) : 0.0;
}
BENCHMARK(BM_TripBytesPerPlayer)->Iterations(300)->Unit(benchmark::kMicrosecond);
} // namespace
