// The server reads a replicated field again only when the field marks its
// object, so a trip's every change must mark: one made past its mark never
// reaches a client. A trip with creatures, barriers, hazards, waves, a down and
// a revival runs on the server while the audit stands in for replication.
#include "ReplicatedChangeAudit.h"
#include "TripTestWorld.h"

#include "Vorna/Abilities/VNAttributeSet.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Framework/PlayerController.h"
#include "Movement/MovementDefaults.h"
#include "World/World.h"

#include <numeric>

namespace
{
class FTripChangeMarkTest : public FTripTest
{
public:
    // A player whose state carries the game's attributes, as the game mode makes them.
    AVNCharacter* AddGamePlayer(const std::string& Name, const FVector& Feet)
    {
        const double Gap = (VNMovementDefaults::MinFloorDist + VNMovementDefaults::MaxFloorDist) * 0.5;
        AVNCharacter* Character = Game->Spawn<AVNCharacter>(FTransform(Feet + FVector(0.0, 0.0, 90.0 + Gap)));
        AVNPlayerState* State = World->SpawnActor<AVNPlayerState>();
        State->SetPlayerName(Name);
        Parties[State] = 1;
        APlayerController* Player = World->SpawnActor<APlayerController>();
        Player->PlayerState = State;
        Player->Possess(Character);
        return Character;
    }

    void Run(double Seconds)
    {
        for (int32 Frame = 0; Frame < static_cast<int32>(Seconds / FrameTime + 0.5); ++Frame)
        {
            Step();
            Audit->Look();
        }
    }

    void PlaceAt(AVNCharacter* Character, const AVNPathway& Pathway, double Share, double Side)
    {
        Character->SetActorLocation(
            Pathway.GetActorTransform().TransformPosition(FVector(Pathway.GetBuiltLength() * Share, Side, 100.0)));
    }

    std::unique_ptr<FReplicatedChangeAudit> Audit;
};
} // namespace

TEST_F(FTripChangeMarkTest, EveryFieldATripChangesMarksItsObjectAsItChanges)
{
    Gateways().bDiscovery = true;
    Gateways().bDowned = true;
    UVNPathwaySettings& Paths = Pathways();
    Paths.bSpawnCreatures = true;
    Paths.MaxPerTrip = 4;
    Paths.SpawnGap = 0.1f;
    Paths.Challenge = 1.0f;
    Paths.bBarriers = true;
    Paths.bWaves = true;
    GetMutableDefault<UVNGenerationSettings>()->bGenerate = true;
    Audit = std::make_unique<FReplicatedChangeAudit>(*World);
    AVNCharacter* Ann = AddGamePlayer("Ann", FVector(300.0, 0.0, 0.0));
    AVNCharacter* Bob = AddGamePlayer("Bob", FVector(300.0, 150.0, 0.0));
    Run(0.5);
    // Both find the far gateway first, and come back.
    for (AVNCharacter* Player : {Ann, Bob})
    {
        Player->SetActorLocation(Far->GetActorLocation() + FVector(-1000.0, Player == Bob ? 150.0 : 0.0, 100.0));
    }
    Run(0.5);
    Ann->SetActorLocation(FVector(300.0, 0.0, 100.0));
    Bob->SetActorLocation(FVector(300.0, 150.0, 100.0));
    Run(0.5);
    ASSERT_NE(StartTrip(Ann), nullptr);
    AVNPathway* Pathway = Travel->FindTrip(Ann);
    ASSERT_NE(Pathway, nullptr);
    Run(2.0);
    // Through the corridor side by side, over its tiles, plates and wave runs.
    for (double Share = 0.05; Share < 0.6; Share += 0.05)
    {
        PlaceAt(Ann, *Pathway, Share, 0.0);
        PlaceAt(Bob, *Pathway, Share, 150.0);
        Run(0.6);
    }
    Ann->HealthComp->ApplyDamage(1.0e6f, nullptr);
    Run(0.5);
    Bob->TravelComp->ServerHoldRevive(true);
    Run(GetDefault<UVNGatewaySettings>()->ReviveSeconds + 1.0);
    Bob->TravelComp->ServerHoldRevive(false);
    auto* State = Cast<AVNPlayerState>(Ann->GetPlayerState());
    ASSERT_NE(State, nullptr);
    State->SetPlayerLevel(5);
    State->GetAbilitySystemComponent()->SetNumericAttributeBase(UVNAttributeSet::GetManaAttribute(), 3.0f);
    Run(0.5);
    MoveToExit(Ann);
    MoveToExit(Bob);
    Run(2.0);

    const std::vector<std::string>& Missed = Audit->GetMissed();
    EXPECT_TRUE(Missed.empty()) << std::accumulate(Missed.begin(), Missed.end(), std::string(),
                                                   [](std::string All, const std::string& One) { return All + One + "\n"; });
    EXPECT_TRUE(Audit->GetUnmarkable().empty()) << *Audit->GetUnmarkable().begin() << " is read at every look";
    // What the trip itself changed, so the audit above looked at real changes of each.
    for (const char* Field : {"VNCombatComponent.bDowned", "VNCombatComponent.DownedUntil", "VNCombatComponent.ReviveShare",
                              "VNHealthComponent.Current", "VNAttributeSet.Mana", "VNPlayerState.Level",
                              "VNTravellerComponent.Discovered", "VNTravellerComponent.Shown"})
    {
        EXPECT_EQ(Audit->GetMarked().count(Field), 1u) << Field << " never changed on this trip";
    }
}
