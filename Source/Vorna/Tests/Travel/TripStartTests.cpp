// Starting trips: the refusals in their order, gathers and their call-offs,
// who goes along and who is told why not, lanes, places in the corridor and
// corridor seeds.
#include "TripTestWorld.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "World/World.h"

#include <functional>

namespace
{
// One row of the refusal table. Arrange runs after both players are placed and before the attempt,
// so it can change settings, move or seal players, or start a trip of its own. Expected is
// compared whole, including any seconds and names in it.
struct FStartCase
{
    const char* What;
    // Arranges the refusal; returns the gateway to use and may change the destination.
    std::function<AVNGateway*(FTripTest&, AVNCharacter* Ann, AVNCharacter* Bob, AVNGateway*& Destination)> Arrange;
    std::string Expected;
};
} // namespace

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class FTripStartTest : public FTripTest
{
};

TEST_F(FTripStartTest, EachRefusalIsAnsweredInItsOrder)
{
    // Some rows set up two refusals at once to fix which one wins. The client row also switches
    // gateways off, the gateways-off row also passes no gateway, and the sealed row also puts Ann
    // in combat; in each, the earlier check must give the answer.
    const std::vector<FStartCase> Cases = {
        {"on a client", [](FTripTest& T, AVNCharacter*, AVNCharacter*, AVNGateway*&) { T.World->SetNetMode(ENetMode::Client); T.Gateways().bGateways = false; return T.Near; },
         "Only the server starts trips."},
        {"gateways off", [](FTripTest& T, AVNCharacter*, AVNCharacter*, AVNGateway*&) { T.Gateways().bGateways = false; return static_cast<AVNGateway*>(nullptr); },
         "Gateways are switched off (Project Settings > Vorna > Gateways)."},
        {"no gateway", [](FTripTest&, AVNCharacter*, AVNCharacter*, AVNGateway*&) { return static_cast<AVNGateway*>(nullptr); },
         "Nothing to travel with."},
        {"already inside", [](FTripTest& T, AVNCharacter* Ann, AVNCharacter*, AVNGateway*&) { T.StartTrip(Ann); return T.Near; },
         "Already in the pathway."},
        {"sealed beats combat, rounded up", [](FTripTest& T, AVNCharacter* Ann, AVNCharacter*, AVNGateway*&) {
             // 2.1 s left must read as 3 s. Rounding down would tell the player 2 s, and a try
             // after that would still be refused.
             Ann->TravelComp->Shown.Edit().SealedUntil = Ann->TravelComp->WorldSeconds() + 2.1;
             Ann->TravelComp->MarkInCombat();
             return T.Near; },
         "The gateways are sealed for 3 s."},
        {"in combat", [](FTripTest& T, AVNCharacter* Ann, AVNCharacter*, AVNGateway*&) { Ann->TravelComp->MarkInCombat(); return T.Near; },
         "In combat: the gateways won't open for 6 s."},
        {"another zone", [](FTripTest& T, AVNCharacter*, AVNCharacter*, AVNGateway*&) {
             T.Near->RemoteDestination.Zone = FName("North");
             T.Near->RemoteDestination.Gateway = FName("Harbour");
             return T.Near; },
         "This gateway leads to North/Harbour, in another part of the world: not open yet."},
        {"undiscovered destination", [](FTripTest& T, AVNCharacter*, AVNCharacter*, AVNGateway*&) { T.Gateways().bDiscovery = true; return T.Near; },
         "You haven't discovered Far Gate yet: walk there first."},
        {"the gateway itself", [](FTripTest& T, AVNCharacter*, AVNCharacter*, AVNGateway*& Destination) { Destination = T.Near; return T.Near; },
         "You haven't discovered Near Gate yet: walk there first."},
        {"nowhere discovered", [](FTripTest& T, AVNCharacter*, AVNCharacter*, AVNGateway*& Destination) {
             // With no destination given, the subsystem looks for one itself. Others exist but Ann
             // has discovered none, so the answer tells her to walk to one.
             T.Gateways().bDiscovery = true;
             Destination = nullptr;
             return T.Near; },
         "This gateway can't take you anywhere yet: walk to another gateway to discover it."},
        {"nowhere at all", [](FTripTest& T, AVNCharacter*, AVNCharacter*, AVNGateway*& Destination) {
             // Here no other gateway is left in the world, which gets a different answer from
             // having discovered none.
             T.Far->Destroy();
             T.Other->Destroy();
             Destination = nullptr;
             return T.Near; },
         "This gateway leads nowhere."},
        {"party inside", [](FTripTest& T, AVNCharacter* Ann, AVNCharacter* Bob, AVNGateway*&) {
             // The gather rule leaves Ann behind: she is moved 50 m off before Bob starts, so he
             // goes in alone and her own attempt meets a party already inside.
             T.Gateways().bPartyMustGather = true;
             Ann->SetActorLocation(FVector(0.0, 5000.0, 100.0));
             T.StartTrip(Bob);
             return T.Near; },
         "Your party is in the pathway: wait for them to come out."},
        {"party gathering", [](FTripTest& T, AVNCharacter*, AVNCharacter* Bob, AVNGateway*&) {
             // With the countdown on, Bob's call opens a gather at Other Gate instead of a trip,
             // so Ann's use of Near Gate is sent there.
             T.Gateways().bGatherCountdown = true;
             T.Travel->TryStartTrip(Bob, T.Other, nullptr, T.Far);
             return T.Near; },
         "Your party is gathering at Other Gate: step into the ring."},
    };
    for (const FStartCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        TearDown();
        SetUp();
        AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
        AVNCharacter* Bob = AddPlayer("Bob", FVector(300.0, 300.0, 0.0), 1);
        AVNGateway* Destination = Far;
        // Destination goes in by reference, so a row can replace Far with another gateway or with
        // null.
        AVNGateway* Gateway = Case.Arrange(*this, Ann, Bob, Destination);
        // Counted after Arrange because two rows start a trip of their own; a refusal must add
        // none to whatever is there.
        const size_t TripsBefore = Travel->GetTrips().size();
        std::string Why;
        EXPECT_FALSE(Travel->TryStartTrip(Ann, Gateway, &Why, Destination));
        EXPECT_EQ(Why, Case.Expected);
        EXPECT_EQ(Travel->GetTrips().size(), TripsBefore);
        // Undoes the client row before the world is torn down for the next case.
        World->SetNetMode(ENetMode::Standalone);
    }
}

TEST_F(FTripStartTest, TheLeaderUsingTheGatewayAgainCallsTheGatherOffForEveryone)
{
    Gateways().bGatherCountdown = true;
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    AVNCharacter* Bob = AddPlayer("Bob", FVector(300.0, 300.0, 0.0), 1);
    // True here means that the gather was opened; no trip exists until the countdown ends.
    ASSERT_TRUE(Travel->TryStartTrip(Ann, Near, nullptr, Far));
    EXPECT_GT(Bob->TravelComp->Shown->GatherUntil, 0.0);
    EXPECT_EQ(Bob->TravelComp->Shown->GatherTo, "Far Gate");
    std::string Why;
    // The one refusal that changes something: the countdown ends.
    EXPECT_FALSE(Travel->TryStartTrip(Ann, Near, &Why, Far));
    EXPECT_EQ(Why, "Trip called off.");
    EXPECT_EQ(MessageOf(Bob), "Ann called off the trip.");
    // The leader and the mate must both lose the countdown; GatherUntil at 0 means that none is
    // shown.
    for (const AVNCharacter* Member : {Ann, Bob})
    {
        EXPECT_EQ(Member->TravelComp->Shown->GatherUntil, 0.0);
        EXPECT_TRUE(Member->TravelComp->Shown->GatherAt.empty());
    }
    // Runs past the time at which the gather would have ended, to show that it can't still start a
    // trip.
    StepSeconds(Gateways().GatherSeconds + 0.5);
    EXPECT_TRUE(Travel->GetTrips().empty());
}

TEST_F(FTripStartTest, AGatherTakesThePartyInTogetherAndLeavesOthersOut)
{
    Gateways().bGatherCountdown = true;
    Gateways().bPartyMustGather = true;
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    // Bob is in Ann's party but 50 m away, while Cid stands close by in party 2. Between them they
    // show that both party and place decide who goes in.
    AVNCharacter* Bob = AddPlayer("Bob", FVector(0.0, 5000.0, 0.0), 1);
    AVNCharacter* Cid = AddPlayer("Cid", FVector(300.0, -300.0, 0.0), 2);
    ASSERT_TRUE(Travel->TryStartTrip(Ann, Near, nullptr, Far));
    EXPECT_TRUE(Travel->GetTrips().empty());
    StepSeconds(1.0);
    // Bob walks up during the countdown.
    Bob->SetActorLocation(FVector(300.0, 300.0, 100.0));
    // One second has already gone by, so a full GatherSeconds more ends about a second after the
    // countdown.
    StepSeconds(Gateways().GatherSeconds);
    const FVNTrip* Trip = Travel->IsTravelling(Ann);
    ASSERT_NE(Trip, nullptr);
    // The same pointer, so Bob is in Ann's trip and not in a second one of his own.
    EXPECT_EQ(Travel->IsTravelling(Bob), Trip);
    EXPECT_EQ(Travel->IsTravelling(Cid), nullptr);
    EXPECT_EQ(Ann->TravelComp->Shown->Inside, 2);
    EXPECT_EQ(Bob->TravelComp->Shown->GatherUntil, 0.0);
    // More than 500 m below the world's origin, where the corridors lie: Ann was moved as well as
    // listed.
    EXPECT_LT(Ann->GetActorLocation().Z, -50000.0);
}

TEST_F(FTripStartTest, AGatherEndsWhenItsLeaderWalksAwayOrVanishes)
{
    Gateways().bGatherCountdown = true;
    for (const bool bVanish : {false, true})
    {
        SCOPED_TRACE(bVanish ? "vanishes" : "walks away");
        TearDown();
        SetUp();
        // Set again after SetUp, which brings the settings back to the fixture's own.
        Gateways().bGatherCountdown = true;
        AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
        AVNCharacter* Bob = AddPlayer("Bob", FVector(300.0, 300.0, 0.0), 1);
        ASSERT_TRUE(Travel->TryStartTrip(Ann, Near, nullptr, Far));
        if (bVanish)
        {
            Ann->Destroy();
        }
        else
        {
            Ann->SetActorLocation(FVector(0.0, 20000.0, 100.0));
        }
        Step(2);
        EXPECT_TRUE(Travel->GetGathers().empty());
        // The mate's screen no longer counts down.
        EXPECT_EQ(Bob->TravelComp->Shown->GatherUntil, 0.0);
        // A leader who walks away is named in the message; one who has vanished is not.
        EXPECT_EQ(MessageOf(Bob), bVanish ? "The trip was called off." : "Ann walked away from the gateway: trip called off.");
    }
}

TEST_F(FTripStartTest, MatesLeftBehindAreToldWhyOnceTheTripExists)
{
    struct FLeftCase
    {
        const char* What;
        std::function<void(FTripTest&, AVNCharacter* Mate)> Arrange;
        std::string Expected;
    };
    // Each row bars only the mate. The distance row needs bPartyMustGather for distance to count,
    // and the last row clears what Bob has discovered once discovery is switched on.
    const std::vector<FLeftCase> Cases = {
        {"sealed", [](FTripTest&, AVNCharacter* Mate) { Mate->TravelComp->Shown.Edit().SealedUntil = Mate->TravelComp->WorldSeconds() + 10.0; },
         "Your party went into the pathway without you: the gateways are sealed for you."},
        {"in combat", [](FTripTest&, AVNCharacter* Mate) { Mate->TravelComp->MarkInCombat(); },
         "Your party went into the pathway without you: you are in combat."},
        {"far away", [](FTripTest& T, AVNCharacter* Mate) { T.Gateways().bPartyMustGather = true; Mate->SetActorLocation(FVector(0.0, 10000.0, 100.0)); },
         "Your party went into the pathway from Near Gate without you: stand by the gateway to go along."},
        {"never been there", [](FTripTest& T, AVNCharacter* Mate) { T.Gateways().bDiscovery = true; Mate->TravelComp->Discovered.Edit().clear(); },
         "Your party went to Far Gate without you: you haven't been there on foot yet, so the gateways can't take you."},
    };
    for (const FLeftCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        TearDown();
        SetUp();
        AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
        AVNCharacter* Bob = AddPlayer("Bob", FVector(300.0, 300.0, 0.0), 1);
        // Needed for the last row: with discovery on, Ann herself would be refused at Far Gate and
        // there would be no trip to leave Bob out of.
        Ann->TravelComp->Discover(Far);
        Case.Arrange(*this, Bob);
        const FVNTrip* Trip = StartTrip(Ann);
        ASSERT_NE(Trip, nullptr);
        EXPECT_FALSE(Trip->Holds(Bob));
        EXPECT_EQ(MessageOf(Bob), Case.Expected);
    }
}

TEST_F(FTripStartTest, NewTripsTakeTheSmallestFreeLaneFarFromEachOther)
{
    std::vector<AVNCharacter*> Solo;
    for (int32 Index = 0; Index < 3; ++Index)
    {
        // Party numbers 10, 11 and 12 keep the players apart, so each start makes its own trip, in
        // lanes 0, 1 and 2.
        Solo.push_back(AddPlayer("P" + std::to_string(Index), FVector(300.0, 200.0 * Index, 0.0), 10 + Index));
        ASSERT_NE(StartTrip(Solo.back()), nullptr);
        EXPECT_EQ(Travel->IsTravelling(Solo.back())->Lane, Index);
    }
    // Twice the 400 m within which creatures and barriers reach clients: no party receives another's.
    EXPECT_GE(FVector::Dist(Travel->FindTrip(Solo[0])->GetActorLocation(), Travel->FindTrip(Solo[1])->GetActorLocation()), 80000.0);
    Travel->DropOut(Solo[1], EVNTripEnd::Aborted);
    // The ended trip is cleared away in a step; until then it could still hold its lane.
    Step();
    AVNCharacter* Late = AddPlayer("Late", FVector(300.0, -300.0, 0.0), 20);
    ASSERT_NE(StartTrip(Late), nullptr);
    // Lanes 0 and 2 are still taken, so the freed lane 1 is used again rather than a new lane 3.
    EXPECT_EQ(Travel->IsTravelling(Late)->Lane, 1);
}

TEST_F(FTripStartTest, APartyOfFourStandsInRowsInsideTheWalls)
{
    // Holds the width at 6.4 m whatever the party's size: nothing is added per extra member and
    // the maximum is the same, which gives the 640 cm checked below.
    Pathways().Width = 6.4f;
    Pathways().WidthPerExtraMember = 0.0f;
    Pathways().MaxWidth = 6.4f;
    std::vector<AVNCharacter*> Party;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Party.push_back(AddPlayer("P" + std::to_string(Index), FVector(300.0, 150.0 * Index, 0.0), 1));
    }
    ASSERT_NE(StartTrip(Party[0]), nullptr);
    const AVNPathway* Pathway = Travel->FindTrip(Party[0]);
    ASSERT_NEAR(Pathway->GetBuiltWidth(), 640.0f, 0.5f);
    const FVector Start = Pathway->StartPoint();
    // Offsets from the start point in centimetres: three abreast at -160, 0 and 160, then the
    // fourth alone in the middle of a second row 160 further along. With walls 320 either side of
    // the middle, the outer two keep 160 to the wall.
    const std::vector<FVector> Expected = {{0.0, -160.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 160.0, 0.0}, {160.0, 0.0, 0.0}};
    for (size_t Index = 0; Index < Party.size(); ++Index)
    {
        const FVector Offset = Party[Index]->GetActorLocation() - Start;
        EXPECT_NEAR(Offset.X, Expected[Index].X, 0.5) << Index;
        EXPECT_NEAR(Offset.Y, Expected[Index].Y, 0.5) << Index;
    }
    // Both searches must give the same position, so the first mention of the party, if there is
    // one, has to be the whole sentence.
    EXPECT_EQ(MessageOf(Party[3]).find("Your party is with you."), MessageOf(Party[3]).find("Your party"));
}

TEST_F(FTripStartTest, CorridorSeedsAreNeverZeroAndGatewaysWithoutIdsGetTheirOwn)
{
    UVNGenerationSettings* Generation = GetMutableDefault<UVNGenerationSettings>();
    Generation->bGenerate = true;
    Generation->SeedSource = EVNSeedSource::Route;
    // With all three ids empty, seeds built from ids alone would be equal for both routes; the
    // check below wants Far and Other told apart all the same.
    Near->GatewayId = FName();
    Far->GatewayId = FName();
    Other->GatewayId = FName();
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    // Party 2, so Bob isn't taken along by Ann and can start his own trip to Other.
    AVNCharacter* Bob = AddPlayer("Bob", FVector(300.0, 200.0, 0.0), 2);
    ASSERT_NE(StartTrip(Ann, Near, Far), nullptr);
    ASSERT_NE(StartTrip(Bob, Near, Other), nullptr);
    const int32 ToFar = Travel->FindTrip(Ann)->BuiltRequest->Seed;
    EXPECT_NE(ToFar, 0);
    // Both trips leave from Near, so the destination alone has to make the seeds differ.
    EXPECT_NE(ToFar, Travel->FindTrip(Bob)->BuiltRequest->Seed);

    Generation->SeedSource = EVNSeedSource::PerTrip;
    // An arrival seals for UseCooldown, so 0 lets Ann start her second trip straight away.
    Gateways().UseCooldown = 0.0f;
    Travel->DropOut(Ann, EVNTripEnd::Arrived);
    // Fixes the subsystem's random numbers, so the per-trip seed is the same on every run of the
    // test.
    Travel->SeedRandom(0);
    Step();
    ASSERT_NE(StartTrip(Ann, Far, Near), nullptr);
    // At least 1 rules out negative seeds as well as zero.
    EXPECT_GE(Travel->FindTrip(Ann)->BuiltRequest->Seed, 1);
}
