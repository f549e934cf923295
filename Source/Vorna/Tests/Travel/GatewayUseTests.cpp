// A player's use of a gateway as the server takes it from the traveller: the
// refusals that leave the player where it stands, the move to the exit point
// that comes before the trip is tried, a mate brought into the gathering ring
// by it, and the gateway the move brings a player to discovered.
#include "TripTestWorld.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNGatewaySettings.h"

#include "Framework/Controller.h"
#include "World/World.h"

#include <functional>

// The helper is public because the lambdas in the case table call it through a reference to this
// class, which protected access would not allow.
class FGatewayUseTest : public FTripTest
{
public:
    // Only the players named here may use a gateway from afar, as an admin does.
    void LetUseFromAfar(const AVNCharacter* Character)
    {
        // There is one hook, so a second call takes the right from the first character and gives
        // it to the new one. A controller without a pawn doesn't match a character.
        Travel->Hooks.MayUseAnyGateway = [Character](const AController& Controller) { return Controller.GetPawn() == Character; };
    }
};

// A use ends in one of three ways here: the trip starts, it is refused before the move and the
// player stays put, or it is refused after the move and the player is left at the exit. The sealed
// case is the one of the third kind.
TEST_F(FGatewayUseTest, AUseIsRefusedWhereThePlayerStandsOrTriedFromTheGatewaysExit)
{
    struct FCase
    {
        const char* What;
        double Away; // cm in front of Near Gate
        // Runs once Ann is in the world and before her place and travelling state are noted.
        std::function<void(FGatewayUseTest&, AVNCharacter*)> Arrange;
        const char* Refusal; // empty: the trip starts
        // Read for refusals only; a case that starts a trip leaves the loop before the place is
        // checked.
        bool bMoved;
    };
    const auto Nothing = [](FGatewayUseTest&, AVNCharacter*) {};
    const std::vector<FCase> Cases = {
        {"at the gateway", 300.0, Nothing, "", true},
        {"at the edge of the client's reach, a frame ahead", 340.0, Nothing, "", true},
        {"22 m off", 2200.0, Nothing, "Move closer to the gateway.", false},
        {"22 m off with the right to use any gateway", 2200.0, [](FGatewayUseTest& T, AVNCharacter* Ann) { T.LetUseFromAfar(Ann); }, "",
         true},
        {"downed", 300.0, [](FGatewayUseTest&, AVNCharacter* Ann) { Ann->CombatComp->bDowned = true; },
         "You can't use a gateway right now.", false},
        {"held by a creature", 300.0,
         [](FGatewayUseTest& T, AVNCharacter* Ann) { Ann->CombatComp->AddHolder(T.World->SpawnActor<AVNCreature>()); },
         "You can't use a gateway right now.", false},
        {"already travelling", 300.0, [](FGatewayUseTest& T, AVNCharacter* Ann) { T.Travel->AddTripMembers({Ann}); },
         "Already in the pathway.", false},
        {"sealed", 300.0, [](FGatewayUseTest&, AVNCharacter* Ann) { Ann->TravelComp->Shown.Edit().SealedUntil = 1.0e9; },
         "The gateways are sealed for ", true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // A new world for each case, since a downed player, a holder or a running trip would
        // otherwise carry over into the next one.
        TearDown();
        SetUp();
        AVNCharacter* Ann = AddPlayer("Ann", FVector(Case.Away, 0.0, 0.0), 1);
        Case.Arrange(*this, Ann);
        // Noted after Arrange, so that nothing it does to Ann's place counts as a move made by
        // UseGateway.
        const FVector Before = Ann->GetActorLocation();
        // Ann in the "already travelling" case is refused and yet still on a trip afterwards.
        // Without this the check below would take her old trip for a new one.
        const bool bWasTravelling = Travel->IsTravelling(Ann) != nullptr;

        Travel->UseGateway(Ann, Near, Far);

        const bool bTravels = Case.Refusal[0] == '\0';
        EXPECT_EQ(Travel->IsTravelling(Ann) != nullptr, bTravels || bWasTravelling);
        if (bTravels)
        {
            // A search from the end limited to position 0 matches only at the start, so the rest
            // of the text, such as the time left on a seal, is free to vary.
            EXPECT_EQ(MessageOf(Ann).rfind("The pathway to Far Gate", 0), 0u) << MessageOf(Ann);
            continue;
        }
        EXPECT_EQ(MessageOf(Ann).rfind(Case.Refusal, 0), 0u) << MessageOf(Ann);
        // No step has run since the use, so the whole 3 seconds of the message are still ahead.
        EXPECT_NEAR(Ann->TravelComp->Shown->MessageUntil - Ann->TravelComp->WorldSeconds(), 3.0, 0.01);
        const FVector Expected = Case.bMoved ? Near->ExitPoint() + FVector(0.0, 0.0, 100.0) : Before;
        EXPECT_LT(FVector::Dist(Ann->GetActorLocation(), Expected), 1.0);
    }
    // No player: nothing happens; no gateway named: the one nearest to the player on the server.
    AVNCharacter* Ann = AddPlayer("Ann", FVector(-300.0, 0.0, 0.0), 1);
    // This Ann is a second player in the last case's world; the seal lies on the first one's
    // component and doesn't touch her. The call without a player comes first, while her message is
    // still empty.
    Travel->UseGateway(nullptr, Near, Far);
    EXPECT_EQ(MessageOf(Ann), "");
    Travel->UseGateway(Ann, nullptr, Far);
    ASSERT_NE(Travel->IsTravelling(Ann), nullptr);
    EXPECT_EQ(Travel->IsTravelling(Ann)->From.Get(), Near);
}

TEST_F(FGatewayUseTest, AMateUsingTheGatewayFromOutsideTheRingDuringAGatherIsBroughtInAndGoesAlong)
{
    for (const bool bBobUsesIt : {true, false})
    {
        SCOPED_TRACE(bBobUsesIt ? "Bob uses the gateway" : "Bob only waits");
        TearDown();
        SetUp();
        UVNGatewaySettings& Gates = Gateways();
        // The radius is in metres and places are in cm: the ring reaches 1200 from the gateway, so
        // Ann at 300 is inside and Bob at 2200 is outside.
        Gates.bGatherCountdown = true;
        Gates.GatherSeconds = 2.0f;
        Gates.bPartyMustGather = true;
        Gates.GatherRadius = 12.0f;
        AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
        AVNCharacter* Bob = AddPlayer("Bob", FVector(2200.0, 0.0, 0.0), 1);
        // Without this Bob would be told to move closer, as the case at 22 m above shows, and
        // wouldn't reach the gather.
        LetUseFromAfar(Bob);
        Travel->UseGateway(Ann, Near, Far);
        ASSERT_EQ(Travel->GetGathers().size(), 1u);
        if (bBobUsesIt)
        {
            Travel->UseGateway(Bob, Near, nullptr);
            EXPECT_EQ(MessageOf(Bob), "Your party is gathering at Near Gate: step into the ring.");
            EXPECT_LT(FVector::Dist2D(Bob->GetActorLocation(), Near->GetActorLocation()), 12.0 * 100.0);
        }
        // Just past the countdown of 2 seconds, so the party has left.
        StepSeconds(2.2);
        const FVNTrip* Trip = Travel->IsTravelling(Ann);
        ASSERT_NE(Trip, nullptr);
        // Ann's trip is known not to be null, so one comparison covers both passes: Bob shares her
        // trip if he used the gateway, and isn't on it if he only waited.
        EXPECT_EQ(Travel->IsTravelling(Bob) == Trip, bBobUsesIt);
        if (!bBobUsesIt)
        {
            EXPECT_EQ(MessageOf(Bob), "Your party went into the pathway from Near Gate without you: stand by the gateway to go along.");
        }
    }
}

TEST_F(FGatewayUseTest, ARefusedUseStillDiscoversTheGatewayItBroughtThePlayerTo)
{
    Gateways().bDiscovery = true;
    AVNCharacter* Bob = AddPlayer("Bob", FVector(-10000.0, 3000.0, 0.0), 1);
    LetUseFromAfar(Bob);
    // Gives discovery time to run where Bob first stands, so that finding Far Gate later can only
    // come from the move.
    Step(2);
    ASSERT_FALSE(Bob->TravelComp->HasDiscovered(Far));

    Travel->UseGateway(Bob, Far, nullptr);
    EXPECT_EQ(MessageOf(Bob), "This gateway can't take you anywhere yet: walk to another gateway to discover it.");
    // The use has moved Bob although it was refused; these steps let discovery notice his new
    // place.
    Step(2);
    EXPECT_TRUE(Bob->TravelComp->HasDiscovered(Far));
    EXPECT_EQ(Travel->IsTravelling(Bob), nullptr);
}
