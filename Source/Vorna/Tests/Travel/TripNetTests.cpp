// Trips across the loopback network, on the Overworld with its gateways: a
// server and three clients. A party of two gathers, goes in together while a
// third player stays, walks out at the far end and arrives; each player's own
// machine sees its view, nobody else's; a member who disconnects mid-trip is
// ended cleanly while the other goes on.
#include "Characters/CharacterTestWorld.h"
#include "Characters/GameLoopbackSetup.h"

#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "Core/NetworkVersion.h"

namespace
{
class FTripNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scope = StartLoopbackGameSettings();
        UVNGatewaySettings* Gateways = GetMutableDefault<UVNGatewaySettings>();
        Gateways->GatherSeconds = 1.0f;
        UVNPathwaySettings* Pathways = GetMutableDefault<UVNPathwaySettings>();
        Pathways->bSpawnCreatures = false;
        Pathways->bBarriers = false;
        Pathways->bWallTouch = false;
        Harness = std::make_unique<FNetTestHarness>(WorldGameHarnessOptions());
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        for (const char* Name : {"?Name=Ann", "?Name=Bob", "?Name=Cid"})
        {
            Harness->AddClient(Name);
        }
        ASSERT_TRUE(Harness->StepUntilJoined());
        ASSERT_TRUE(Harness->StepUntil([&] { return Own(0) && Own(1) && Own(2); }));
        Travel = UVNTravelSubsystem::Get(Harness->ServerWorld());
        Travel->SeedRandom(3);
        From = UVNTravelSubsystem::FindGatewayByName(Harness->ServerWorld(), "Stonegate");
        To = UVNTravelSubsystem::FindGatewayByName(Harness->ServerWorld(), "Old Mill");
        ASSERT_TRUE(From && To);
        // Ann and Bob are one party; Cid plays alone.
        Cast<AVNPlayerState>(Harness->ServerControllerOf(1)->PlayerState)->JoinParty(Cast<AVNPlayerState>(Harness->ServerControllerOf(0)->PlayerState));
    }

    void TearDown() override
    {
        Harness.reset();
        FNetworkVersion::ResetForTests();
        Scope.reset();
    }

    AVNCharacter* Server(int32 Player) const { return Cast<AVNCharacter>(Harness->ServerControllerOf(Player)->GetPawn()); }
    // The player's own character on its own machine.
    AVNCharacter* Own(int32 Player) const
    {
        APlayerController* Controller = Harness->ClientController(Player);
        return Controller ? Cast<AVNCharacter>(Controller->GetPawn()) : nullptr;
    }
    // Player's character as Viewer's machine sees it, found by its player's name.
    AVNCharacter* CopyOn(int32 Viewer, int32 Player) const
    {
        const std::string Name = Harness->ServerControllerOf(Player)->PlayerState->GetPlayerName();
        for (AVNCharacter* Copy : Harness->ClientWorld(Viewer)->GetActorsOfClass<AVNCharacter>())
        {
            if (Copy->GetPlayerState() && Copy->GetPlayerState()->GetPlayerName() == Name)
            {
                return Copy;
            }
        }
        return nullptr;
    }
    const FVNTravelView& OwnView(int32 Player) const { return Own(Player)->TravelComp->Shown; }
    void StandBefore(int32 Player, const AVNGateway* Gateway, double Side)
    {
        Server(Player)->TeleportTo(Gateway->ExitPoint() + FVector(0.0, Side, 120.0), FRotator(0.0, 0.0, 0.0));
    }
    // Ann and Bob discover the destination on foot and come back to the first gateway with Cid.
    void GatherAtFrom()
    {
        StandBefore(0, To, 0.0);
        StandBefore(1, To, 200.0);
        ASSERT_TRUE(Harness->StepUntil([&] { return Server(0)->TravelComp->HasDiscovered(To) && Server(1)->TravelComp->HasDiscovered(To); }));
        ASSERT_TRUE(Harness->StepUntil([&] { return !Own(0)->TravelComp->Discovered.empty(); }));
        for (int32 Player = 0; Player < 3; ++Player)
        {
            StandBefore(Player, From, Player * 200.0 - 200.0);
        }
        Harness->Step(5);
        std::string Why;
        ASSERT_TRUE(Travel->TryStartTrip(Server(0), From, &Why, To)) << Why;
    }
    void WalkToTheExit(int32 Player)
    {
        const AVNPathway* Pathway = Travel->FindTrip(Server(Player));
        ASSERT_NE(Pathway, nullptr);
        Server(Player)->TeleportTo(Pathway->GetActorTransform().TransformPosition(
                                       FVector(Pathway->GetBuiltLength() - 80.0, Player * 150.0 - 75.0, 150.0)),
                                   FRotator(0.0, 0.0, 0.0));
    }

    std::unique_ptr<FSettingsDefaultsScope> Scope;
    std::unique_ptr<FNetTestHarness> Harness;
    UVNTravelSubsystem* Travel = nullptr;
    AVNGateway* From = nullptr;
    AVNGateway* To = nullptr;
};
} // namespace

TEST_F(FTripNetTest, APartyOfTwoGathersGoesInTogetherAndArrivesWhileTheThirdStays)
{
    GatherAtFrom();
    // The countdown shows on both members' own machines, and nobody is inside yet.
    ASSERT_TRUE(Harness->StepUntil([&] { return OwnView(0).GatherUntil > 0.0 && OwnView(1).GatherUntil > 0.0; }));
    EXPECT_EQ(OwnView(1).GatherTo, "Old Mill");
    EXPECT_EQ(OwnView(2).GatherUntil, 0.0);
    EXPECT_TRUE(Travel->GetTrips().empty());

    ASSERT_TRUE(Harness->StepUntil([&] { return OwnView(0).bTravelling && OwnView(1).bTravelling; }, 200));
    ASSERT_EQ(Travel->GetTrips().size(), 1u);
    EXPECT_EQ(OwnView(0).Inside, 2);
    EXPECT_EQ(OwnView(1).GatherUntil, 0.0);
    EXPECT_FALSE(OwnView(2).bTravelling);
    EXPECT_EQ(Travel->IsTravelling(Server(2)), nullptr);
    // Each client builds the corridor its members stand in.
    ASSERT_TRUE(Harness->StepUntil([&] {
        for (AVNPathway* Copy : Harness->ClientWorld(0)->GetActorsOfClass<AVNPathway>())
        {
            return Copy->GetBuiltLength() > 0.0f;
        }
        return false;
    }));
    // Her mate's machine sees Ann inside the corridor with him.
    EXPECT_TRUE(Harness->StepUntil([&] {
        const AVNCharacter* Ann = CopyOn(1, 0);
        return Ann && Ann->GetActorLocation().Z < -50000.0;
    }));
    // And her own machine puts her there too: the server's move corrects her prediction.
    EXPECT_TRUE(Harness->StepUntil([&] { return Own(0)->GetActorLocation().Z < -50000.0; }));

    WalkToTheExit(0);
    WalkToTheExit(1);
    ASSERT_TRUE(Harness->StepUntil([&] { return !OwnView(0).bTravelling && !OwnView(1).bTravelling; }));
    for (int32 Player = 0; Player < 2; ++Player)
    {
        EXPECT_LT(FVector::Dist2D(Server(Player)->GetActorLocation(), To->ExitPoint()), 500.0) << Player;
        EXPECT_EQ(OwnView(Player).Message.rfind("Arrived at Old Mill after ", 0), 0u) << OwnView(Player).Message;
        EXPECT_GT(OwnView(Player).SealedUntil, 0.0);
    }
    ASSERT_TRUE(Harness->StepUntil([&] { return Harness->ClientWorld(0)->GetActorsOfClass<AVNPathway>().empty(); }));
    EXPECT_TRUE(Travel->GetTrips().empty());
}

TEST_F(FTripNetTest, OnlyThePlayerItselfReceivesItsViewAndDiscoveries)
{
    GatherAtFrom();
    ASSERT_TRUE(Harness->StepUntil([&] { return OwnView(0).bTravelling; }, 200));
    Harness->Step(10);
    for (AVNCharacter* Copy : Harness->ClientWorld(2)->GetActorsOfClass<AVNCharacter>())
    {
        if (Copy != Own(2))
        {
            EXPECT_FALSE(Copy->TravelComp->Shown->bTravelling);
            EXPECT_TRUE(Copy->TravelComp->Discovered.empty());
        }
    }
}

TEST_F(FTripNetTest, AMemberWhoDisconnectsIsEndedCleanlyAndTheOtherGoesOn)
{
    GetMutableDefault<UVNGatewaySettings>()->PartyDropRule = EVNPartyDropRule::Individual;
    GatherAtFrom();
    ASSERT_TRUE(Harness->StepUntil([&] { return OwnView(0).bTravelling && OwnView(1).bTravelling; }, 200));
    Harness->RemoveClient(1);
    ASSERT_TRUE(Harness->StepUntil([&] { return OwnView(0).Inside == 1; }));
    ASSERT_EQ(Travel->GetTrips().size(), 1u);
    WalkToTheExit(0);
    ASSERT_TRUE(Harness->StepUntil([&] { return !OwnView(0).bTravelling; }));
    EXPECT_TRUE(Travel->GetTrips().empty());
}
