// What creatures and trips keep on the character: attack slots, holders,
// downing and its reset, god mode, and death outside and inside a trip.
#include "CharacterTestWorld.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/PlayerController.h"
#include "Framework/PlayerStart.h"
#include "Framework/PlayerState.h"
#include "Physics/CapsuleComponent.h"

#include "Core/Log.h"

// Puts one character and a pack of four creatures into a test world and drives the character's
// combat and health components directly. Attack slots and holders are ordered lists on the combat
// component, so the tests check their order as well as their size. A lethal hit is settled inside
// ApplyDamage: outside a trip the character is healed and moved to a gateway if there is one,
// while in a trip it is downed or marked dead. Falling out of the world and bHeldShown are checked
// after a Step. The settings are shared default objects, which a test changes in place.
class FCharacterCombatTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the spawning below needs its world.
        FCharacterTest::SetUp();
        Creatures = GetMutableDefault<UVNCreatureSettings>();
        // Set before each test, so a test that switches the slots off does not change the next
        // one. The limits of 2 and 1 are what the counts in the slot tests rest on.
        Creatures->bAttackSlots = true;
        Creatures->MeleeSlots = 2;
        Creatures->RangedSlots = 1;
        Character = SpawnCharacter();
        for (int32 Index = 0; Index < 4; ++Index)
        {
            Pack.push_back(World->SpawnActor<AVNCreature>(FTransform(FVector(300.0 * (Index + 1), 3000.0, 200.0))));
        }
    }

    // The yaw decides where the exit lies: at 0 it is off along X, at 90 along Y.
    AVNGateway* AddGateway(const FVector& Location, double Yaw)
    {
        return World->SpawnActor<AVNGateway>(FTransform(FRotator(0.0, Yaw, 0.0), Location));
    }

    UVNCreatureSettings* Creatures = nullptr;
    AVNCharacter* Character = nullptr;
    std::vector<AVNCreature*> Pack;
};

TEST_F(FCharacterCombatTest, MeleeSlotsAreLimitedAndAHolderIsAlwaysLetInAgain)
{
    EXPECT_TRUE(Character->CombatComp->TryTakeAttackSlot(Pack[0], EVNAttackSlot::Melee));
    EXPECT_TRUE(Character->CombatComp->TryTakeAttackSlot(Pack[1], EVNAttackSlot::Melee));
    EXPECT_FALSE(Character->CombatComp->HasFreeAttackSlot(Pack[2], EVNAttackSlot::Melee));
    EXPECT_FALSE(Character->CombatComp->TryTakeAttackSlot(Pack[2], EVNAttackSlot::Melee));
    // The list is full, yet a creature already in it is told there is room, so it can go on
    // attacking. Its repeated take adds no second entry: the size is still 2 below.
    EXPECT_TRUE(Character->CombatComp->HasFreeAttackSlot(Pack[0], EVNAttackSlot::Melee));
    EXPECT_TRUE(Character->CombatComp->TryTakeAttackSlot(Pack[1], EVNAttackSlot::Melee));
    // The ranged list is separate.
    EXPECT_TRUE(Character->CombatComp->TryTakeAttackSlot(Pack[2], EVNAttackSlot::Ranged));
    // Pack[2] holds the single ranged slot, although it was refused a melee one.
    EXPECT_FALSE(Character->CombatComp->TryTakeAttackSlot(Pack[3], EVNAttackSlot::Ranged));
    EXPECT_EQ(Character->CombatComp->GetAttackSlots(EVNAttackSlot::Melee).size(), 2u);

    // The turn passes on: a released slot goes to the next creature, in order.
    Character->CombatComp->ReleaseAttackSlots(Pack[0]);
    // Releasing Pack[0] leaves Pack[1] at the front, and the newcomer goes to the back: the list
    // reads 1, 2.
    EXPECT_TRUE(Character->CombatComp->TryTakeAttackSlot(Pack[2], EVNAttackSlot::Melee));
    ASSERT_EQ(Character->CombatComp->GetAttackSlots(EVNAttackSlot::Melee).size(), 2u);
    EXPECT_EQ(Character->CombatComp->GetAttackSlots(EVNAttackSlot::Melee)[0].Get(), Pack[1]);
    EXPECT_EQ(Character->CombatComp->GetAttackSlots(EVNAttackSlot::Melee)[1].Get(), Pack[2]);
    // Released from both lists.
    Character->CombatComp->ReleaseAttackSlots(Pack[2]);
    // Pack[2] held a slot of each kind, and the one release gave up both.
    EXPECT_TRUE(Character->CombatComp->GetAttackSlots(EVNAttackSlot::Ranged).empty());
}

TEST_F(FCharacterCombatTest, ADeadCreaturesSlotIsFreedByTheNextTake)
{
    Character->CombatComp->TryTakeAttackSlot(Pack[0], EVNAttackSlot::Melee);
    Character->CombatComp->TryTakeAttackSlot(Pack[1], EVNAttackSlot::Melee);
    // Destroyed without releasing its slot, so the list still has an entry for it when the next
    // creature asks.
    Pack[0]->Destroy();
    EXPECT_TRUE(Character->CombatComp->HasFreeAttackSlot(Pack[2], EVNAttackSlot::Melee));
    EXPECT_TRUE(Character->CombatComp->TryTakeAttackSlot(Pack[2], EVNAttackSlot::Melee));
    // Two, not three: the take dropped the destroyed creature's entry before adding Pack[2].
    EXPECT_EQ(Character->CombatComp->GetAttackSlots(EVNAttackSlot::Melee).size(), 2u);
}

TEST_F(FCharacterCombatTest, WithoutSlotsEveryoneAttacksAndNothingIsRecorded)
{
    Creatures->bAttackSlots = false;
    // Four creatures against a limit of two: with the slots off, the limit is not applied and the
    // list stays empty.
    for (AVNCreature* Creature : Pack)
    {
        EXPECT_TRUE(Character->CombatComp->TryTakeAttackSlot(Creature, EVNAttackSlot::Melee));
    }
    EXPECT_TRUE(Character->CombatComp->GetAttackSlots(EVNAttackSlot::Melee).empty());
    // Even a null attacker gets a yes, so the switch is answered before the attacker is looked at.
    EXPECT_TRUE(Character->CombatComp->TryTakeAttackSlot(nullptr, EVNAttackSlot::Melee));
}

TEST_F(FCharacterCombatTest, AnUnknownSlotKindIsRefusedWithAWarning)
{
    // Made before the calls, so that it is listening when the warning is written.
    FLogCapture Log;
    // The values 2 and -1 lie on either side of the kinds in use; both must be refused rather than
    // used to pick a list.
    EXPECT_FALSE(Character->CombatComp->HasFreeAttackSlot(Pack[0], static_cast<EVNAttackSlot>(2)));
    EXPECT_FALSE(Character->CombatComp->TryTakeAttackSlot(Pack[0], static_cast<EVNAttackSlot>(-1)));
    EXPECT_TRUE(Log.ContainsFragment("LogVornaCreature", "Attack slot kind 2"));
}

TEST_F(FCharacterCombatTest, ACreatureThatChangesTargetGivesItsSlotBack)
{
    // The character has to be the target first, so that clearing it is a real change. The creature
    // then gives the slot back itself, with no call to ReleaseAttackSlots here.
    Pack[0]->SetTarget(Character);
    Character->CombatComp->TryTakeAttackSlot(Pack[0], EVNAttackSlot::Melee);
    Pack[0]->SetTarget(nullptr);
    EXPECT_TRUE(Character->CombatComp->GetAttackSlots(EVNAttackSlot::Melee).empty());
}

TEST_F(FCharacterCombatTest, HoldersAreKeptOnceAndRemovedKeepingTheOrder)
{
    Character->CombatComp->AddHolder(Pack[0]);
    Character->CombatComp->AddHolder(Pack[1]);
    Character->CombatComp->AddHolder(Pack[0]);
    Character->CombatComp->AddHolder(nullptr);
    // Four adds give two holders: the second Pack[0] and the null are dropped.
    ASSERT_EQ(Character->CombatComp->GetHolders().size(), 2u);
    Character->CombatComp->AddHolder(Pack[2]);
    Character->CombatComp->RemoveHolder(Pack[1]);
    ASSERT_EQ(Character->CombatComp->GetHolders().size(), 2u);
    // Removing the middle one of 0, 1, 2 leaves 0, 2; the last is not moved into the gap out of
    // order.
    EXPECT_EQ(Character->CombatComp->GetHolders()[0].Get(), Pack[0]);
    EXPECT_EQ(Character->CombatComp->GetHolders()[1].Get(), Pack[2]);
    Step(1);
    EXPECT_TRUE(Character->CombatComp->bHeldShown);
}

TEST_F(FCharacterCombatTest, DowningLetsGoOfHoldersKeepsSlotsAndTheResetClearsEverything)
{
    Character->CombatComp->TryTakeAttackSlot(Pack[0], EVNAttackSlot::Melee);
    Character->CombatComp->AddHolder(Pack[1]);
    Character->CombatComp->SlowLeft = 0.4f;
    // Half a revive from before; a new downing must start again from 0.
    Character->CombatComp->ReviveShare = 0.5f;
    Character->CombatComp->SetDownedUntil(42.0);
    EXPECT_TRUE(Character->CombatComp->bDowned);
    EXPECT_EQ(Character->CombatComp->DownedUntil, 42.0);
    EXPECT_EQ(Character->CombatComp->ReviveShare, 0.0f);
    EXPECT_TRUE(Character->CombatComp->GetHolders().empty());
    // The attacker keeps its slot through the downing; only the full reset takes it away.
    EXPECT_EQ(Character->CombatComp->GetAttackSlots(EVNAttackSlot::Melee).size(), 1u);

    // The downing let the holder go, so one is added again and a frame is run, to give the reset a
    // holder and a shown hold to clear.
    Character->CombatComp->AddHolder(Pack[1]);
    Step(1);
    Character->CombatComp->ResetCombatState();
    EXPECT_FALSE(Character->CombatComp->bDowned);
    EXPECT_EQ(Character->CombatComp->DownedUntil, 0.0);
    EXPECT_FALSE(Character->CombatComp->bHeldShown);
    EXPECT_TRUE(Character->CombatComp->GetHolders().empty());
    EXPECT_TRUE(Character->CombatComp->GetAttackSlots(EVNAttackSlot::Melee).empty());
    EXPECT_EQ(Character->CombatComp->SlowLeft, 0.0f);
}

TEST_F(FCharacterCombatTest, GodModeTakesNoDamage)
{
    Step(1);
    const float Full = Character->HealthComp->Current;
    Character->SetGodMode(true);
    // ApplyDamage returns the damage that was taken, so god mode shows both in the 0 returned and
    // in the unchanged health.
    EXPECT_EQ(Character->HealthComp->ApplyDamage(30.0f, Pack[0]), 0.0f);
    EXPECT_EQ(Character->HealthComp->Current, Full);
    Character->SetGodMode(false);
    EXPECT_GT(Character->HealthComp->ApplyDamage(30.0f, Pack[0]), 0.0f);
}

TEST_F(FCharacterCombatTest, DyingOutsideATripHealsAndPutsTheCharacterAboveTheNearestGatewaysExit)
{
    // Nearness is measured across the ground: the gateway overhead wins over the one in a straight line nearer.
    AddGateway(FVector(-800.0, 0.0, 0.0), 0.0);
    // Seen from the origin, this gateway is 100 cm away across the ground but about 1204 cm in a
    // straight line, against 800 cm for the first one. A distance that counted height would pick
    // the first.
    AVNGateway* Near = AddGateway(FVector(100.0, 0.0, 1200.0), 90.0);
    AddGateway(FVector(3000.0, 0.0, 0.0), 0.0);
    Step(2);
    // Far more than the character's health, so one hit kills. No frame is run before the checks:
    // the heal and the move happen within this call.
    Character->HealthComp->ApplyDamage(1.0e6f, Pack[0]);
    const FVector Exit = Near->ExitPoint();
    // The yaw of 90 turns the exit to +Y, and the gateway stands at Y = 0, so the exit's Y is the
    // whole distance. The setting is in metres, hence the 100.
    EXPECT_NEAR(Exit.Y, GetDefault<UVNGatewaySettings>()->ExitDistance * 100.0, 1e-6);
    const double HalfHeight = Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    // An actor's location is the centre of its capsule, so half its height brings the feet to the
    // exit and the other 50 cm lift them clear of the ground.
    EXPECT_NEAR(FVector::Dist(Character->GetActorLocation(), Exit + FVector(0.0, 0.0, HalfHeight + 50.0)), 0.0, 0.01)
        << Character->GetActorLocation().ToString() << " exit " << Exit.ToString();
    EXPECT_EQ(Character->HealthComp->Current, Settings().MaxHealth);
    EXPECT_TRUE(Character->GetVelocity().IsNearlyZero());
}

// The heal does not depend on the move: health is full again even with nowhere to go.
TEST_F(FCharacterCombatTest, WithoutAGatewayADeathLeavesTheCharacterWhereItIs)
{
    Step(2);
    const FVector Before = Character->GetActorLocation();
    Character->HealthComp->ApplyDamage(1.0e6f, Pack[0]);
    EXPECT_EQ(Character->HealthComp->Current, Settings().MaxHealth);
    EXPECT_NEAR(FVector::Dist(Character->GetActorLocation(), Before), 0.0, 0.01);
}

TEST_F(FCharacterCombatTest, FallingOutOfTheWorldIsADeath)
{
    AVNGateway* Gateway = AddGateway(FVector(0.0, 2000.0, 0.0), 0.0);
    Step(1);
    // Some health is lost first, so that full health at the end proves a heal.
    Character->HealthComp->ApplyDamage(20.0f, Pack[0]);
    // 10 cm below the world's floor; the frame that follows notices it and treats it as a death.
    Character->TeleportTo(FVector(0.0, 0.0, FWorldFloor::Default - 10.0), FRotator(0.0, 0.0, 0.0));
    Step(1);
    // The 90 is half the capsule's height and the 50 the gap above the exit, as after a death by
    // damage.
    EXPECT_NEAR(Character->GetActorLocation().Z, Gateway->ExitPoint().Z + 90.0 + 50.0, 0.01);
    EXPECT_EQ(Character->HealthComp->Current, Settings().MaxHealth);
}

TEST_F(FCharacterCombatTest, WithoutAGatewayAFallOutStartsAgainAtThePlayerStart)
{
    World->SpawnActor<APlayerStart>(FTransform(FVector(500.0, 500.0, 200.0)));
    Character->TeleportTo(FVector(0.0, 0.0, FWorldFloor::Default - 10.0), FRotator(0.0, 0.0, 0.0));
    Step(1);
    EXPECT_GT(Character->GetActorLocation().Z, 0.0);
    // Checked again sixty frames later, so that the restart has to last and not merely hold for
    // one frame.
    Step(60);
    EXPECT_GT(Character->GetActorLocation().Z, 0.0);
}

TEST_F(FCharacterCombatTest, ACorridorFarBelowSinksTheFloorUnderItselfOnly)
{
    // Deeper than the world's own floor: travellers in it must not count as fallen out.
    const double Depth = 15000.0 * 100.0;
    AVNPathway* Pathway = World->SpawnActor<AVNPathway>(FTransform(FVector(0.0, 0.0, -Depth)));
    FVNCorridorRequest Request;
    Request.Seed = 23;
    Request.TripDistance = 800.0f;
    Pathway->BuildCorridor(15000.0f, 1, Request);
    FBox Corridor;
    ASSERT_TRUE(FWorldFloor::CollisionBounds(*Pathway, Corridor));
    const FWorldFloor& Floor = World->GetFloor();
    // The floor must lie below the corridor's lowest point, or a traveller standing on its ground
    // would count as fallen out.
    EXPECT_LT(Floor.GetZAt(Corridor.GetCenter()), Corridor.Min.Z);
    // Two margins past the corridor's edge the usual floor holds again, so falling out elsewhere
    // is still noticed.
    EXPECT_EQ(Floor.GetZAt(FVector(Corridor.Max.X + 2.0 * FWorldFloor::Margin, 0.0, 0.0)), FWorldFloor::Default);
    // A traveller standing in it stays where it is.
    Character->TeleportTo(Corridor.GetCenter(), FRotator(0.0, 0.0, 0.0));
    const FVector InCorridor = Character->GetActorLocation();
    Step(1);
    EXPECT_FALSE(Character->HasFallenOutOfTheWorld());
    // Measured across the ground, because a traveller put at the corridor's centre may drop
    // towards its floor during the frame.
    EXPECT_LT(FVector::Dist2D(Character->GetActorLocation(), InCorridor), 1.0);
    // Once the corridor has gone, the ground under it is out of the world again.
    Pathway->Destroy();
    // Read with no frame in between: destroying the corridor must take its sunken floor away at
    // once.
    EXPECT_EQ(Floor.GetZAt(Corridor.GetCenter()), FWorldFloor::Default);
}

TEST_F(FCharacterCombatTest, DyingInATripIsLeftToTheTripAndDownsWhenSomeoneCanRevive)
{
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(World);
    ASSERT_NE(Travel, nullptr);
    AVNCharacter* Friend = SpawnCharacter(FVector(300.0, 0.0, 0.0));
    AVNGateway* From = AddGateway(FVector(-1500.0, 0.0, 0.0), 0.0);
    AVNGateway* To = AddGateway(FVector(40000.0, 0.0, 0.0), 0.0);
    // One party of two players, straight in.
    for (AVNCharacter* Member : {Character, Friend})
    {
        APlayerController* Player = World->SpawnActor<APlayerController>();
        // The party key is asked of a player state, so each member needs one before the trip
        // starts.
        Player->PlayerState = World->SpawnActor<APlayerState>();
        Player->Possess(Member);
    }
    // The same key for everyone makes the two players one party, so each can count as a possible
    // reviver of the other.
    Travel->Hooks.PartyKeyOf = [](const APlayerState&) { return int64(1); };
    UVNGatewaySettings* Gateways = GetMutableDefault<UVNGatewaySettings>();
    // The countdown, discovery and gathering rules are switched off, so that TryStartTrip can
    // succeed at once.
    Gateways->bGatherCountdown = false;
    Gateways->bDiscovery = false;
    Gateways->bPartyMustGather = false;
    ASSERT_TRUE(Travel->TryStartTrip(Character, From, nullptr, To));
    Step(2);
    const FVector Before = Character->GetActorLocation();
    Character->HealthComp->ApplyDamage(1.0e6f, Pack[0]);
    EXPECT_TRUE(Character->CombatComp->bDowned);
    // DownedUntil is a moment on the world's clock, not a length: downed at 10 s with a setting of
    // 30, it would read 40.
    EXPECT_NEAR(Character->CombatComp->DownedUntil - Character->TravelComp->WorldSeconds(), GetDefault<UVNGatewaySettings>()->DownedSeconds, 1e-6);
    // Neither healed nor moved, unlike a death outside a trip, although gateways stand in this
    // world too.
    EXPECT_EQ(Character->HealthComp->Current, 0.0f);
    EXPECT_NEAR(FVector::Dist(Character->GetActorLocation(), Before), 0.0, 0.01);
    EXPECT_EQ(Friend->TravelComp->Shown->Message, "A party member is down: hold E beside them to revive them.");

    // The last one standing has nobody to revive it: its trip ends as a death.
    Friend->HealthComp->ApplyDamage(1.0e6f, Pack[0]);
    // The same hit downs nobody this time, since the other member of the party is already down.
    EXPECT_FALSE(Friend->CombatComp->bDowned);
    const FVNTrip* Trip = Travel->IsTravelling(Friend);
    ASSERT_NE(Trip, nullptr);
    // The subsystem still lists the trip after the death, with the mark on this traveller's own
    // entry.
    EXPECT_TRUE(Trip->Find(Friend)->bDied);
}
