// The travel subsystem's frame on a busy dedicated server: 16 trips of 4
// members with 20 creatures each (standing in the corridors), the walls and
// the catch-up on, spawning and barriers off so the load stays the same each
// frame. One iteration is one subsystem tick at 30 frames a second; members
// shuffle forward a little each frame as players do.
#include "ShippedSettings.h"
#include "BoxFieldScene.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "Object/DeveloperSettings.h"


#include <benchmark/benchmark.h>

#include <map>

namespace
{
// Times the travel subsystem's tick under a fixed load. The shipped values are loaded first and
// the pinned ones written over them, before the world and its trips are made. Each party's trip is
// started and given its creatures before the next party spawns. The loop ticks the subsystem by
// itself, so the world's own tick stays out of the figure.
void LoadShippedSettings()
{
    LoadShippedGameSettings();
    UVNGatewaySettings* Gateways = GetMutableDefault<UVNGatewaySettings>();
    Gateways->bGatherCountdown = false;
    Gateways->bDiscovery = false;
    Gateways->bPartyMustGather = false;
    UVNPathwaySettings* Pathways = GetMutableDefault<UVNPathwaySettings>();
    Pathways->bSpawnCreatures = false;
    Pathways->bBarriers = false;
    Pathways->bDespawnBehind = false;
    GetMutableDefault<UVNGenerationSettings>()->bGenerate = true;
}

void TravelTick(benchmark::State& State)
{
    constexpr int32 TripCount = 16;
    constexpr int32 MembersPerTrip = 4;
    constexpr int32 CreaturesPerTrip = 20;
    LoadShippedSettings();
    UWorld* World = MakeBenchWorld(false);
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(World);
    Travel->SeedRandom(11);
    std::map<const APlayerState*, int64> Parties;
    // Holds Parties by reference, so the map has to outlive the world's use of the hook. Looking
    // up an unlisted player state adds it with key 0, which is why parties are numbered from 1.
    Travel->Hooks.PartyKeyOf = [&Parties](const APlayerState& PlayerState) { return Parties[&PlayerState]; };
    AVNGateway* From = World->SpawnActor<AVNGateway>(FTransform(FVector(0.0, 0.0, 0.0)));
    AVNGateway* To = World->SpawnActor<AVNGateway>(FTransform(FVector(60000.0, 0.0, 0.0)));
    std::vector<AVNCharacter*> Members;
    for (int32 Trip = 0; Trip < TripCount; ++Trip)
    {
        std::vector<AVNCharacter*> Party;
        for (int32 Member = 0; Member < MembersPerTrip; ++Member)
        {
            AVNCharacter* Character = World->SpawnActor<AVNCharacter>(FTransform(FVector(400.0, Member * 150.0, 95.0)));
            APlayerController* Player = World->SpawnActor<APlayerController>();
            Player->PlayerState = World->SpawnActor<APlayerState>();
            Player->Possess(Character);
            // Filed after Possess, because the player state is read through the character, and
            // before TryStartTrip, which is handed only the party's first member.
            Parties[Character->PlayerState] = Trip + 1;
            Party.push_back(Character);
        }
        std::string Why;
        if (!Travel->TryStartTrip(Party[0], From, &Why, To))
        {
            State.SkipWithError(Why.c_str());
            return;
        }
        AVNPathway* Pathway = Travel->FindTrip(Party[0]);
        for (int32 Creature = 0; Creature < CreaturesPerTrip; ++Creature)
        {
            // Creature 4 stands 1000 + 4 * 300 = 2200 along X and, as 4 % 3 - 1 = 0, on the middle
            // row; the last one, 19, stands at 6700.
            const FVector Where = Pathway->StartPoint() + FVector(1000.0 + Creature * 300.0, (Creature % 3 - 1) * 100.0, 100.0);
            Pathway->AddCreature(World->SpawnActor<AVNCreature>(FTransform(Where)));
        }
        Members.insert(Members.end(), Party.begin(), Party.end());
    }
    int64 Frame = 0;
    for (auto _ : State)
    {
        for (AVNCharacter* Member : Members)
        {
            // Thirty frames of +10, then thirty of -10: these steps carry a member at most 300
            // forward and cancel out every 60 frames, however long the run. The moves are timed
            // along with the tick.
            Member->SetActorLocation(Member->GetActorLocation() + FVector((Frame % 60 < 30) ? 10.0 : -10.0, 0.0, 0.0));
        }
        Travel->Tick(1.0f / 30.0f);
        ++Frame;
    }
    // Read after the loop: fewer than 16 means trips ended during the run and later frames carried
    // less load.
    State.counters["trips"] = static_cast<double>(Travel->GetTrips().size());
    World->DestroyWorld();
}
BENCHMARK(TravelTick)->Unit(benchmark::kMicrosecond);
} // namespace
