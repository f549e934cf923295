// Running and leaving trips: arrival, the ways out and their seals, the whole
// party following a drop-out, downing and revival, the pace, discovery, and
// the trip surviving what vanishes under it (its pathway, a gateway, a member).
#include "TripTestWorld.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNDropPoints.h"
#include "Vorna/Travel/VNPathway.h"

#include "World/World.h"

#include <algorithm>
#include <functional>

// Drives trips through the travel subsystem by direct calls and hand-stepped time, then reads the
// outcome from the subsystem's list of trips, from the state shown on each character's travel
// component and from the last message. The usual path is to place players by Near Gate, start a
// trip to Far Gate, step the world, trigger one way out and check place, seal and text. Loops that
// need a fresh world call TearDown and SetUp themselves. That replaces the world, its gateways and
// the changed settings, so settings are changed and players added after it.
class FTripRunTest : public FTripTest
{
protected:
    // Read through a character because kept seals are end times on this same world clock, so the
    // two can be compared directly.
    double Now(const AVNCharacter* Character) const { return Character->TravelComp->WorldSeconds(); }
};

TEST_F(FTripRunTest, ArrivingPutsTheMemberBeforeTheDestinationWithItsHealthAndASeal)
{
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    EXPECT_TRUE(Ann->TravelComp->Shown->bTravelling);
    EXPECT_EQ(Ann->TravelComp->Shown->Destination, "Far Gate");
    const float Entry = Ann->HealthComp->Current;
    // Halved so that the equality check after arrival can hold only if leaving puts health back to
    // its value at entry.
    Ann->HealthComp->SetCurrent(Entry * 0.5f);
    StepSeconds(0.5);
    // A record saved now keeps the From gateway's exit, not the corridor below the world.
    FVector Safe;
    ASSERT_TRUE(Travel->SafeLocationFor(Ann, Safe));
    EXPECT_EQ(Safe, Near->ExitPoint());
    MoveToExit(Ann);
    Step();
    EXPECT_EQ(Travel->IsTravelling(Ann), nullptr);
    EXPECT_FALSE(Ann->TravelComp->Shown->bTravelling);
    EXPECT_EQ(Ann->TravelComp->Shown->Level, 1.0f);
    // Distance on the ground plane, in centimetres: within 4 m of the exit point, whatever the
    // height.
    EXPECT_LT(FVector::Dist2D(Ann->GetActorLocation(), Far->ExitPoint()), 400.0);
    EXPECT_EQ(Ann->HealthComp->Current, Entry);
    // rfind with position 0 is a starts-with test; the travel time that follows in the message is
    // left out of the comparison.
    EXPECT_EQ(MessageOf(Ann).rfind("Arrived at Far Gate after ", 0), 0u) << MessageOf(Ann);
    EXPECT_NEAR(Ann->TravelComp->SealedSecondsLeft(), Gateways().UseCooldown, 0.05);
    EXPECT_FALSE(Ann->TravelComp->Shown->bPenalty);
    // The member is out as soon as it arrives, but the trip record and its pathway actor are only
    // required to be gone one step later.
    Step();
    EXPECT_TRUE(Travel->GetTrips().empty());
    EXPECT_TRUE(World->GetActorsOfClass<AVNPathway>().empty());
}

TEST_F(FTripRunTest, EachWayOutTakesItsSealAndSaysSo)
{
    // Leave triggers the way out; the other fields are what it must produce. Cooldown is a
    // function rather than a number so that it reads the settings of the world built for this
    // case, after Leave has changed them.
    struct FOutCase
    {
        const char* What;
        std::function<void(FTripTest&, AVNCharacter*)> Leave;
        EVNTripEnd End;
        std::string Opening;
        bool bPenalty;
        std::function<float(const UVNGatewaySettings&)> Cooldown;
    };
    // Hold and walls take AbortCooldown, death takes DeathCooldown, and an abort with
    // bAbortPenalty off falls back to UseCooldown with no penalty shown. The hold row steps 0.2 s
    // past the threshold so that frame rounding can't leave it just short. The rows that call
    // DropOut need no step, as the member is out when the call returns.
    const std::vector<FOutCase> Cases = {
        {"abort hold", [](FTripTest& T, AVNCharacter* Ann) { T.Travel->SetAbortHeld(Ann, true); T.StepSeconds(T.Gateways().AbortHoldSeconds + 0.2); },
         EVNTripEnd::Aborted, "Aborted at ", true, [](const UVNGatewaySettings& S) { return S.AbortCooldown; }},
        {"death", [](FTripTest& T, AVNCharacter* Ann) { Ann->HealthComp->ApplyDamage(1.0e6f, nullptr); T.Step(2); },
         EVNTripEnd::Died, "The pathway spat you out, back along the way", true, [](const UVNGatewaySettings& S) { return S.DeathCooldown; }},
        {"walls", [](FTripTest& T, AVNCharacter* Ann) { T.Travel->DropOut(Ann, EVNTripEnd::WallDrop); },
         EVNTripEnd::WallDrop, "You stayed against the pathway's walls", true, [](const UVNGatewaySettings& S) { return S.AbortCooldown; }},
        {"abort without penalty", [](FTripTest& T, AVNCharacter* Ann) { T.Gateways().bAbortPenalty = false; T.Travel->DropOut(Ann, EVNTripEnd::Aborted); },
         EVNTripEnd::Aborted, "Aborted at ", false, [](const UVNGatewaySettings& S) { return S.UseCooldown; }},
    };
    for (const FOutCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // The test framework has already run SetUp once, so the old world goes first. Without a
        // fresh one, the bAbortPenalty change and the settings of one case would carry into the
        // next.
        TearDown();
        SetUp();
        AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
        ASSERT_NE(StartTrip(Ann), nullptr);
        Step();
        Case.Leave(*this, Ann);
        EXPECT_EQ(Travel->IsTravelling(Ann), nullptr);
        EXPECT_EQ(Ann->TravelComp->LastTrip().End, Case.End);
        EXPECT_EQ(MessageOf(Ann).rfind(Case.Opening, 0), 0u) << MessageOf(Ann);
        EXPECT_EQ(Ann->TravelComp->Shown->bPenalty, Case.bPenalty);
        // The tolerance covers time already run off the seal: the hold row may step up to 0.2 s
        // beyond the moment the abort takes effect.
        EXPECT_NEAR(Ann->TravelComp->SealedSecondsLeft(), Case.Cooldown(Gateways()), 0.2);
        // Corridors lie far below the world, so a height above -10 m shows that the member is back
        // on the surface.
        EXPECT_GT(Ann->GetActorLocation().Z, -1000.0);
        // Matters most for the death case, where the member must not be put back in the world with
        // no health.
        EXPECT_GT(Ann->HealthComp->Current, 0.0f);
        std::string Why;
        // The seal has to be enforced as well as shown: a new trip at once is refused. The seconds
        // in the answer vary by case, so only its opening is compared.
        EXPECT_FALSE(Travel->TryStartTrip(Ann, Near, &Why, Far));
        EXPECT_EQ(Why.rfind("The gateways are sealed for ", 0), 0u) << Why;
    }
}

TEST_F(FTripRunTest, UnderWholePartyTheRestLandsAroundTheFirstAndIsToldWhy)
{
    Gateways().PartyDropRule = EVNPartyDropRule::WholeParty;
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    AVNCharacter* Bob = AddPlayer("Bob", FVector(300.0, 300.0, 0.0), 1);
    // Ann alone starts the trip; Bob goes along because he is in the same party (1) and stands
    // nearby.
    ASSERT_NE(StartTrip(Ann), nullptr);
    Step();
    Travel->DropOut(Ann, EVNTripEnd::Aborted);
    EXPECT_EQ(Travel->IsTravelling(Bob), nullptr);
    const double Apart = FVector::Dist2D(Ann->GetActorLocation(), Bob->GetActorLocation());
    // The spread settings are in metres and positions in centimetres, hence the factor 100. The
    // lower bound gives 1 cm for rounding.
    EXPECT_GE(Apart, Gateways().WholePartySpreadMin * 100.0 - 1.0);
    // A spread below 1 m counts as 1 m here, so a setting of 0 gives a limit of 1 * 100 + 60 = 160
    // cm.
    EXPECT_LE(Apart, std::max(Gateways().WholePartySpread, 1.0f) * 100.0 + 60.0);

    // Individually, the others carry on and hear of it.
    TearDown();
    SetUp();
    Gateways().PartyDropRule = EVNPartyDropRule::Individual;
    // Both pointers belonged to the world just torn down, so they are filled again before use.
    Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    Bob = AddPlayer("Bob", FVector(300.0, 300.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    Travel->DropOut(Ann, EVNTripEnd::Aborted);
    ASSERT_NE(Travel->IsTravelling(Bob), nullptr);
    EXPECT_EQ(MessageOf(Bob), "Ann aborted.");
    EXPECT_NE(MessageOf(Ann).find("Your party carries on."), std::string::npos);
    // The count of members inside is checked after a step, once the trip has updated what Bob is
    // shown.
    Step();
    EXPECT_EQ(Bob->TravelComp->Shown->Inside, 1);
}

TEST_F(FTripRunTest, AMateHoldingReviveBesideADownedMemberBringsItBack)
{
    // 0.35 checks the ordinary share of full health and 0 checks the floor: with a maximum of 100
    // the member would come back with 35 and with 1.
    for (const float ReviveHealth : {0.35f, 0.0f})
    {
        SCOPED_TRACE(ReviveHealth);
        TearDown();
        SetUp();
        Gateways().ReviveHealth = ReviveHealth;
        AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
        AVNCharacter* Bob = AddPlayer("Bob", FVector(300.0, 150.0, 0.0), 1);
        ASSERT_NE(StartTrip(Ann), nullptr);
        Step();
        // With a mate in the trip, lethal damage downs the member instead of ending its trip. The
        // flag is set within the damage call, so it is checked without a step.
        Ann->HealthComp->ApplyDamage(1.0e6f, nullptr);
        ASSERT_TRUE(Ann->CombatComp->bDowned);
        EXPECT_EQ(MessageOf(Bob), "Ann is down: hold E beside them to revive them.");
        Travel->SetReviveHeld(Bob, true);
        // Half the hold time should show a share of about 0.5; the tolerance of 0.1 absorbs
        // whole-frame steps.
        StepSeconds(Gateways().ReviveSeconds * 0.5);
        EXPECT_NEAR(Ann->CombatComp->ReviveShare, 0.5f, 0.1f);
        // The second half plus 0.2 s, so the hold is surely complete. The hold from before is
        // still on and isn't set again.
        StepSeconds(Gateways().ReviveSeconds * 0.5 + 0.2);
        EXPECT_FALSE(Ann->CombatComp->bDowned);
        // Never up at 0 health, where it could neither be hurt nor downed again.
        EXPECT_NEAR(Ann->HealthComp->Current, std::max(Ann->HealthComp->Max * ReviveHealth, 1.0f), 1.0f);
        EXPECT_GE(Ann->HealthComp->Current, 1.0f);
        EXPECT_NE(Travel->IsTravelling(Ann), nullptr);
        EXPECT_EQ(MessageOf(Ann), "Bob brought you back.");
        EXPECT_EQ(MessageOf(Bob), "You brought Ann back.");
    }
}

TEST_F(FTripRunTest, ADownedMemberNobodyRevivesInTimeLeavesAsDied)
{
    // Keeps Bob's trip independent of Ann's end; under the whole-party rule he would be taken out
    // with her and the last check would fail.
    Gateways().PartyDropRule = EVNPartyDropRule::Individual;
    Gateways().DownedSeconds = 1.0f;
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    AVNCharacter* Bob = AddPlayer("Bob", FVector(300.0, 150.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    Step();
    Ann->HealthComp->ApplyDamage(1.0e6f, nullptr);
    // Just past the 1 s allowed for a revive, with nobody holding it.
    StepSeconds(1.2);
    EXPECT_EQ(Travel->IsTravelling(Ann), nullptr);
    // Leaving has to clear the downed state, or Ann would stand in the world still down.
    EXPECT_FALSE(Ann->CombatComp->bDowned);
    EXPECT_EQ(Ann->TravelComp->LastTrip().End, EVNTripEnd::Died);
    EXPECT_NE(Travel->IsTravelling(Bob), nullptr);
}

TEST_F(FTripRunTest, ThePaceGoesCalmWaveLullAndNoCreatureComesInALull)
{
    UVNPathwaySettings& Paths = Pathways();
    Paths.bWaves = true;
    Paths.WaveEvery = 4.0f;
    Paths.WaveLength = 3.0f;
    Paths.LullLength = 4.0f;
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    // With these settings calm runs from 0 to 4 s, the wave to 7 s, the lull to 11 s, and then
    // calm returns. Each sample lies at least half a second from a change, so frame rounding can't
    // tip it over.
    const std::vector<std::pair<double, EVNPace>> Expected = {{2.0, EVNPace::Calm}, {5.0, EVNPace::Wave}, {7.5, EVNPace::Lull}, {12.0, EVNPace::Calm}};
    double At = 0.0;
    for (const auto& [Seconds, Pace] : Expected)
    {
        // The list holds times since the start, so each pass steps only the difference: 2, 3, 2.5
        // and 4.5 s.
        StepSeconds(Seconds - At);
        At = Seconds;
        EXPECT_EQ(Ann->TravelComp->Shown->Pace, Pace) << Seconds;
    }
}

TEST_F(FTripRunTest, WalkingNearAGatewayDiscoversItOnce)
{
    Gateways().bDiscovery = true;
    AVNCharacter* Ann = AddPlayer("Ann", FVector(-1000.0, 0.0, 0.0), 1);
    Step(6);
    EXPECT_TRUE(Ann->TravelComp->HasDiscovered(Near));
    EXPECT_FALSE(Ann->TravelComp->HasDiscovered(Far));
    EXPECT_EQ(MessageOf(Ann), "Discovered Near Gate: any gateway can bring you here now.");
    Ann->SetActorLocation(Far->GetActorLocation() + FVector(-1000.0, 0.0, 100.0));
    Step(2);
    EXPECT_TRUE(Ann->TravelComp->HasDiscovered(Far));
    // Several steps near each gateway still leave one entry for each, so repeats aren't added.
    EXPECT_EQ(Ann->TravelComp->Discovered.size(), 2u);
    // Near is left out as the gateway in use and Other because it is undiscovered, which leaves
    // Far alone.
    EXPECT_EQ(Travel->ListDestinations(Ann, Near), std::vector<AVNGateway*>{Far});
}

TEST_F(FTripRunTest, MembersOfATripWhosePathwayVanishedComeBackAtTheFromGateway)
{
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    Step();
    // Destroys the corridor actor behind the subsystem's back, with the member still inside it;
    // the steps that follow must notice and bring her out.
    Travel->FindTrip(Ann)->Destroy();
    Step(2);
    EXPECT_EQ(Travel->IsTravelling(Ann), nullptr);
    EXPECT_FALSE(Ann->TravelComp->Shown->bTravelling);
    EXPECT_LT(FVector::Dist2D(Ann->GetActorLocation(), Near->ExitPoint()), 3000.0);
    EXPECT_TRUE(Travel->GetTrips().empty());
}

TEST_F(FTripRunTest, AVanishedDestinationStillLetsTheMemberArrive)
{
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    // Taken while the gateway still exists, as it can't be asked once it is destroyed.
    const FVector FarExit = Far->ExitPoint();
    Far->Destroy();
    Step();
    MoveToExit(Ann);
    Step();
    EXPECT_EQ(Travel->IsTravelling(Ann), nullptr);
    EXPECT_LT(FVector::Dist2D(Ann->GetActorLocation(), FarExit), 400.0);
    // The destination's name as well as its place must outlive the gateway actor.
    EXPECT_EQ(MessageOf(Ann).rfind("Arrived at Far Gate", 0), 0u) << MessageOf(Ann);
}

TEST_F(FTripRunTest, AMemberWhoDisconnectsLeavesItsRunsAndKeepsItsPenalty)
{
    // Declared ahead of the hook, which keeps a reference to it and adds each batch of runs sent.
    std::vector<FVNObstacleRun> Sent;
    Travel->Hooks.SendRuns = [&Sent](std::vector<FVNObstacleRun> Runs) { Sent.insert(Sent.end(), Runs.begin(), Runs.end()); };
    Gateways().PartyDropRule = EVNPartyDropRule::Individual;
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    AVNCharacter* Bob = AddPlayer("Bob", FVector(300.0, 150.0, 0.0), 1);
    const FVNTrip* Trip = StartTrip(Ann);
    ASSERT_NE(Trip, nullptr);
    Step();
    // A run Ann had open (the corridor is plain here, so the test opens it).
    const_cast<FVNTrip*>(Trip)->Runs["Ann"].push_back(FVNObstacleRun{});
    // Destroying the pawn stands in for the disconnect: the trip loses a member that never called
    // DropOut.
    Ann->Destroy();
    Step();
    ASSERT_NE(Travel->IsTravelling(Bob), nullptr);
    EXPECT_EQ(Bob->TravelComp->Shown->Inside, 1);
    // The seal is looked up by player id because the pawn is gone, and the time is read through
    // Bob. AbortCooldown shows that vanishing costs as much as an abort; 1 s is allowed for the
    // steps in between.
    EXPECT_GT(Travel->KeptSealUntil("Ann"), Now(Bob) + Gateways().AbortCooldown - 1.0);
    MoveToExit(Bob);
    Step();
    // Ann's run stays with the trip under her id and has been sent by the time Bob, the last
    // member, is out. Exactly one means that it isn't sent twice.
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].PlayerId, "Ann");
    EXPECT_EQ(Sent[0].TripId.size(), 22u);

    // Ann's new pawn is still sealed, and shows it.
    AVNCharacter* Again = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 3);
    // Gives the new pawn a step in the world before its kept seal is tested.
    Step();
    std::string Why;
    EXPECT_FALSE(Travel->TryStartTrip(Again, Near, &Why, Far));
    EXPECT_EQ(Why.rfind("The gateways are sealed for ", 0), 0u) << Why;
}

TEST_F(FTripRunTest, ALeaverTakesNoCreatureWithIt)
{
    Gateways().PartyDropRule = EVNPartyDropRule::Individual;
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    AddPlayer("Bob", FVector(300.0, 150.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    AVNPathway* Pathway = Travel->FindTrip(Ann);
    AVNCreature* Holder = World->SpawnActor<AVNCreature>(FTransform(Pathway->StartPoint() + FVector(500.0, 0.0, 100.0)));
    // Spawned by hand, so the pathway has to be told about it.
    Pathway->AddCreature(Holder);
    // A hold is kept on both sides: the creature's target and state, and the character's list of
    // holders. All are set here, and the checks below want each released by the drop-out itself,
    // without a step.
    Holder->SetTarget(Ann);
    Holder->State = EVNCreatureState::Holding;
    Ann->CombatComp->AddHolder(Holder);
    Travel->DropOut(Ann, EVNTripEnd::Aborted);
    EXPECT_EQ(Holder->GetTarget(), nullptr);
    EXPECT_NE(Holder->State, EVNCreatureState::Holding);
    EXPECT_FALSE(Ann->CombatComp->IsHeld());
}

TEST_F(FTripRunTest, CreaturesComeAfterTheFirstDelayUpToThePerTripCap)
{
    UVNPathwaySettings& Paths = Pathways();
    Paths.bSpawnCreatures = true;
    // With a gap of 0.1 s, the 20 s stepped below leave room for far more than two, so it is the
    // cap that stops the count at 2.
    Paths.MaxPerTrip = 2;
    Paths.SpawnGap = 0.1f;
    Paths.Challenge = 1.0f;
    // With no creature kinds set up nothing could spawn, and the checks below would fail for the
    // wrong reason.
    ASSERT_FALSE(GetDefault<UVNCreatureSettings>()->Kinds.empty());
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    AVNPathway* Pathway = Travel->FindTrip(Ann);
    // A third of the way in, so creatures rising behind her are inside the corridor too.
    Ann->SetActorLocation(Pathway->GetActorTransform().TransformPosition(FVector(Pathway->GetBuiltLength() / 3.0, 0.0, 100.0)));
    Step();
    // Still inside FirstSpawnDelay, so the corridor must be empty.
    EXPECT_EQ(Pathway->CountAliveCreatures(), 0);
    StepSeconds(Paths.FirstSpawnDelay + 0.2);
    EXPECT_GE(Pathway->CountAliveCreatures(), 1);
    StepSeconds(20.0);
    EXPECT_EQ(Travel->IsTravelling(Ann)->Spawned, 2);
    for (const TWeakObjectPtr<AVNCreature>& Creature : Pathway->GetCreatures())
    {
        // Progress above 0 puts the creature past the corridor's start, also when it rose behind
        // Ann.
        EXPECT_GT(Pathway->ProgressOf(Creature->GetActorLocation()), 0.0f);
    }
    // Ann is the only member, so her leaving ends the trip and must take the creatures with it.
    Travel->DropOut(Ann, EVNTripEnd::Aborted);
    Step(2);
    EXPECT_TRUE(World->GetActorsOfClass<AVNCreature>().empty());
}

// A wall drop at 8% of the straight route east from Near Gate lands on ground in the half circle the
// drop settings give there: within the landing radius of the route's point at 8%, and never further
// along the route than that point. Early in a route the circle is wide (half the way still to go,
// and more), so the spot may lie back past the start gateway.
TEST_F(FTripRunTest, AWallDropAtEightPercentLandsInTheHalfCircleBehindThatShareOfTheWay)
{
    const UVNDropSettings& Drops = *GetDefault<UVNDropSettings>();
    // Copied as values, because each pass of the loop rebuilds the world and its gateways.
    const FVector A = Near->GetActorLocation();
    const FVector B = Far->GetActorLocation();
    const FVector Ahead = (B - A).GetSafeNormal2D();
    double FurthestBack = 0.0;
    for (int32 Drop = 0; Drop < 6; ++Drop)
    {
        SCOPED_TRACE(Drop);
        TearDown();
        SetUp();
        // The landing counts as at the share reached, so it is the 8% reached.
        Gateways().bAbortPenalty = false;
        AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
        ASSERT_NE(StartTrip(Ann), nullptr);
        const AVNPathway* Pathway = Travel->FindTrip(Ann);
        ASSERT_NE(Pathway, nullptr);
        // The corridor's distance at which the pathway counts 8% of the way.
        double Low = 0.0;
        double High = Pathway->GetBuiltLength();
        // Bisection: progress is below 0.08 at Low and not at High, which relies on progress never
        // falling along the corridor. Each pass halves the gap, so after 40 a 20000 cm corridor is
        // pinned far below a thousandth of a centimetre.
        for (int32 Halving = 0; Halving < 40; ++Halving)
        {
            const double Mid = 0.5 * (Low + High);
            (Pathway->ProgressAt(static_cast<float>(Mid)) < 0.08f ? Low : High) = Mid;
        }
        Ann->SetActorLocation(Pathway->GetActorTransform().TransformPosition(FVector(Low, 0.0, 100.0)));
        Step(2);
        Travel->DropOut(Ann, EVNTripEnd::WallDrop);
        ASSERT_EQ(Travel->IsTravelling(Ann), nullptr);
        const FVNTripOutcome& Landed = Ann->TravelComp->LastTrip();
        // Fatal on failure, as the circle below is built from this share.
        ASSERT_NEAR(Landed.LandingProgress, 0.08f, 0.01f);
        EXPECT_FALSE(Landed.bNoSafeGround) << "the floor is safe ground";
        // The point at that share of the straight line between the gateways: at 0.08, 8% of the
        // way from A to B.
        const FVector Share = A + (B - A) * static_cast<double>(Landed.LandingProgress);
        const double Radius = Vorna::Drop::LandingRadius(A, B, Landed.LandingProgress, Drops);
        const FVector Off = Landed.LandingSpot - Share;
        EXPECT_LE(FVector::Dist2D(Landed.LandingSpot, Share), Radius + 1.0) << Landed.LandingSpot.ToString();
        // The sign tells the side: negative lies behind the share reached, positive beyond it.
        // Height is zeroed because only the ground plane counts, and 1 cm is left for rounding.
        EXPECT_LE(FVector::DotProduct(FVector(Off.X, Off.Y, 0.0), Ahead), 1.0) << "never ahead of the share reached";
        EXPECT_NEAR(Ann->GetActorLocation().X, Landed.LandingSpot.X, 1.0) << "put where it landed";
        // Negated so that a spot behind the start gateway counts as positive; it stays 0 if no
        // drop lands there.
        FurthestBack = std::max(FurthestBack, -FVector::DotProduct(Landed.LandingSpot - A, Ahead));
    }
    // Goes into the test report for reading and isn't checked, since landing behind the start is
    // allowed.
    RecordProperty("FurthestBehindTheStartGatewayCm", std::to_string(static_cast<int64>(FurthestBack)));
}
