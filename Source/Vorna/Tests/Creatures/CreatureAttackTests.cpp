// The creature's state machine against a player in the corridor: every kind
// closes in and strikes with its scaled damage, the melee blow's reach, the
// grab's hold, the lunge and its cooldown, the slots that ration attackers and
// the caster's retreat.
#include "CreatureTestWorld.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Creatures/VNMissile.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"

#include "Physics/CapsuleComponent.h"
#include "World/World.h"

#include "Core/MathUtil.h"

#include <cmath>
#include <set>

// One player serves the whole table, so a case has to leave nothing behind: its damage listener,
// its creature and its missiles are removed before the next spawn.
TEST_F(FCreatureTest, EveryKindClosesInAndStrikesWithItsScaledDamage)
{
    struct FCase
    {
        const char* Kind;
        double GapMetres;
        double WithinSeconds;
    };
    // Melee kinds from 10 m; ranged ones from beyond their range, then at half (throw) and 60 % (cast) of it.
    const UVNCreatureSettings& S = Creatures();
    const FCase Cases[] = {
        {"Husk", 10.0, 6.0},
        {"Stalker", 10.0, 6.0},
        {"Clutcher", 10.0, 6.0},
        {"Brute", 10.0, 8.0},
        {"Hurler", S.ThrowRange + 4.0, 8.0},
        {"Hurler", S.ThrowRange * 0.5, 1.2 + 0.9 + 3.0},
        {"Wisp", S.CastRange + 4.0, 8.0},
        {"Wisp", S.CastRange * 0.6, 1.2 + 0.8 + 2.0},
    };
    FVNDangerScale Danger;
    Danger.Difficulty = 2.0f;
    Danger.Level = 3.0f;
    // The scale must lie above 1, or a creature that ignored it would still deal the expected
    // damage.
    const float Scale = GetDefault<UVNPathwaySettings>()->CreatureDamageScale(Danger);
    ASSERT_GT(Scale, 1.0f);
    for (const FCase& Case : Cases)
    {
        Player->HealthComp->SetMax(1000.0f);
        std::vector<float> Taken;
        // The listener writes to a vector that lives for one pass of the loop while the player
        // lives on, which is why the handle is kept and removed at the end of the pass.
        const auto Handle = Player->HealthComp->OnDamaged.AddLambda([&](float Amount, AActor*) { Taken.push_back(Amount); });
        const int32 Kind = KindNamed(Case.Kind);
        AVNCreature* Creature = SpawnAtGap(Kind, Case.GapMetres * 100.0);
        // Height is in metres, so Height * 50 is half the capsule in cm: a creature 2 m tall gets
        // a point 103 cm below its centre. The damage scale goes in here and is checked against
        // the first hit below.
        Creature->EmergeAt(Creature->GetActorLocation() - FVector(0.0, 0.0, Creature->Kind->Height * 50.0 + 3.0),
                           FVector(0.0, 0.0, 1.0), 1.0f, Scale, 1.0f);
        const double StartGap = Creature->GapToTarget();
        bool bWoundUp = false;
        // The wind-up is remembered as it is seen, because the state may have moved on by the
        // frame in which the damage arrives, above all with a missile.
        EXPECT_TRUE(StepUntil(Case.WithinSeconds, [&] {
            bWoundUp = bWoundUp || Creature->State == EVNCreatureState::WindUp;
            return !Taken.empty();
        })) << Case.Kind << " from " << Case.GapMetres << " m";
        EXPECT_TRUE(bWoundUp) << Case.Kind;
        // A failed EXPECT above does not stop the test, so reading the first hit needs its own
        // check for an empty list.
        if (!Taken.empty())
        {
            EXPECT_NEAR(Taken[0], Creature->Kind->Damage * Scale, 1e-3) << Case.Kind;
        }
        // Only cases that start out of range have to show a chase. A melee kind at 10 m (1000 cm
        // against 600) must close at least 3 m; the throw at half range and the cast at 60 % are
        // left out, since they can attack from where they stand.
        if (Case.GapMetres * 100.0 > (Creature->Kind->IsRanged() ? Creature->RangedReach() : 600.0))
        {
            EXPECT_LT(Creature->GapToTarget(), StartGap - 300.0) << Case.Kind << " chased";
        }
        Player->HealthComp->OnDamaged.Remove(Handle);
        Creature->Vanish();
        // A missile left in flight could strike during the next case and be taken for the new
        // creature's first hit.
        for (AVNMissile* Missile : World->GetActorsOfClass<AVNMissile>())
        {
            Missile->Destroy();
        }
        Step(1);
    }
}

// The creature winds up on a player in reach, then the player is moved to a chosen gap before the
// blow lands, so the distance at the strike decides the result and not the one at the start.
TEST_F(FCreatureTest, AMeleeBlowReachesAQuarterBeyondItsReachAndMissesFurther)
{
    const int32 Husk = KindNamed("Husk");
    struct FCase
    {
        double ReachShare;
        bool bHits;
    };
    for (const FCase Case : {FCase{1.15, true}, FCase{1.35, false}})
    {
        AVNCreature* Creature = SpawnAtGap(Husk, 60.0);
        ASSERT_TRUE(StepUntil(1.0, [&] { return Creature->State == EVNCreatureState::WindUp; }));
        // The player steps back during the wind-up.
        const FVector At = Creature->GetActorLocation();
        // Reach counts between the capsules' surfaces while TeleportTo places centres, so both
        // radii are added. With a reach of 2 m the two shares leave gaps of 230 and 270 cm, on
        // either side of the 250 cm limit.
        const double Centres = Creature->Kind->AttackReach * 100.0 * Case.ReachShare + Creature->GetCapsuleComponent()->GetScaledCapsuleRadius() +
                               Player->GetCapsuleComponent()->GetScaledCapsuleRadius();
        Player->TeleportTo(FVector(At.X + Centres, At.Y, Player->GetActorLocation().Z), Player->GetActorRotation());
        const float Before = Player->HealthComp->Current;
        // Recovering follows the strike, so by then the blow has either taken health or missed.
        ASSERT_TRUE(StepUntil(1.0, [&] { return Creature->State == EVNCreatureState::Recovering; }));
        EXPECT_EQ(Player->HealthComp->Current < Before, Case.bHits) << Case.ReachShare;
        Creature->Vanish();
        Player->TeleportTo(FVector(0.0, 0.0, Player->GetActorLocation().Z), Player->GetActorRotation());
    }
}

TEST_F(FCreatureTest, AClutchersHoldStopsThePlayerUntilItDiesAndWithoutGrabsItOnlyHits)
{
    const int32 Clutcher = KindNamed("Clutcher");
    // Reach is in metres, so times 50 is half of it in cm, well inside grabbing distance.
    const double HalfReach = Creatures().Kinds[static_cast<size_t>(Clutcher)].AttackReach * 50.0;
    const float WindUp = Creatures().Kinds[static_cast<size_t>(Clutcher)].WindUp;
    AVNCreature* Creature = SpawnAtGap(Clutcher, HalfReach);
    ASSERT_TRUE(StepUntil(WindUp + 0.5, [&] { return Creature->State == EVNCreatureState::Holding; }));
    EXPECT_TRUE(Player->CombatComp->IsHeld());
    const float Held = Player->HealthComp->Current;
    // The player is given walking input throughout the hold; without it a speed of zero would
    // prove nothing.
    Step(FramesFor(0.5), Player, FVector(1.0, 0.0, 0.0));
    EXPECT_EQ(Speed2D(Player), 0.0) << "held in place";
    EXPECT_LT(Player->HealthComp->Current, Held);
    // Damage per second is measured over the second half-second alone, so whatever was dealt as
    // the hold began does not count. At a scale of 1 and 10 damage per second, the loss should be
    // 5, give or take 0.3.
    const float HalfWay = Player->HealthComp->Current;
    Step(FramesFor(0.5), Player, FVector(1.0, 0.0, 0.0));
    EXPECT_NEAR(HalfWay - Player->HealthComp->Current, Creature->DamageScale * Creatures().GrabDamagePerSecond * 0.5, 0.3);
    EXPECT_EQ(Creature->State, EVNCreatureState::Holding);

    Creature->HealthComp->ApplyDamage(1.0e6f, Player);
    // The walking input carries on after the holder's death: a tenth of a second for the hold to
    // go, then a little longer to pick up speed.
    Step(FramesFor(0.1), Player, FVector(1.0, 0.0, 0.0));
    EXPECT_FALSE(Player->CombatComp->IsHeld());
    Step(FramesFor(0.3), Player, FVector(1.0, 0.0, 0.0));
    EXPECT_GT(Speed2D(Player), 100.0) << "free to walk again";

    // Changed only after the first Clutcher is dead, so the same kind can be tried again from the
    // same gap as a plain striker.
    Creatures().bGrabs = false;
    Player->TeleportTo(FVector(0.0, 0.0, Player->GetActorLocation().Z), FRotator(0.0, 0.0, 0.0));
    Step(2);
    AVNCreature* Plain = SpawnAtGap(Clutcher, HalfReach);
    bool bEverHeld = false;
    const float Before = Player->HealthComp->Current;
    // The condition stays false on purpose, so the whole time runs out and a late hold or a second
    // blow would show up in the checks below.
    StepUntil(WindUp + 1.5, [&] {
        bEverHeld = bEverHeld || Plain->State == EVNCreatureState::Holding || Player->CombatComp->IsHeld();
        return false;
    });
    EXPECT_FALSE(bEverHeld);
    EXPECT_NEAR(Before - Player->HealthComp->Current, Plain->HitDamage, 1e-3) << "one blow like a melee kind";
}

TEST_F(FCreatureTest, AStalkerLeapsFastLandsOneHitAndWaitsOutItsCooldown)
{
    UVNCreatureSettings& S = Creatures();
    // Longer than the waits that follow the leap's start, 1.6 + 5 + 5 = 11.6 s at the most, so the
    // cooldown cannot run out before the melee wind-up is seen.
    S.LungeCooldown = 20.0f;
    const int32 Stalker = KindNamed("Stalker");
    const FVNCreatureKind& Kind = S.Kinds[static_cast<size_t>(Stalker)];
    // A gap 70 % of the way from melee reach to the lunge's starting distance, in cm: too far for
    // a blow, near enough to leap. With 1 m and 5 m it is (1 + 0.7 * 4) * 100 = 380.
    const double Window = (Kind.AttackReach + 0.7 * (S.LungeFrom - Kind.AttackReach)) * 100.0;
    AVNCreature* Creature = SpawnAtGap(Stalker, Window);
    std::vector<float> Taken;
    Player->HealthComp->OnDamaged.AddLambda([&](float Amount, AActor*) { Taken.push_back(Amount); });
    ASSERT_TRUE(StepUntil(S.LungeWindUp + 1.5, [&] { return Creature->State == EVNCreatureState::Lunging; }));
    double Fastest = 0.0;
    StepUntil(1.6, [&] {
        Fastest = FMath::Max(Fastest, Creature->GetVelocity().Size2D());
        return Creature->State != EVNCreatureState::Lunging;
    });
    EXPECT_GT(Fastest, 1.5 * Kind.Speed * 100.0);
    // This has to be an ASSERT, as the next line reads the first element.
    ASSERT_EQ(Taken.size(), 1u) << "one hit per leap";
    EXPECT_NEAR(Taken[0], Creature->HitDamage, 1e-4);

    // Back in the window inside the cooldown: it closes in and strikes in melee instead.
    ASSERT_TRUE(StepUntil(5.0, [&] { return Creature->State == EVNCreatureState::Chasing; }));
    // The same gap as before the leap, turned into a distance between centres by adding both
    // radii. Only the cooldown now stands between the Stalker and a second leap.
    const FVector Back = Player->GetActorLocation() -
                         FVector(Window + Creature->GetCapsuleComponent()->GetScaledCapsuleRadius() + Player->GetCapsuleComponent()->GetScaledCapsuleRadius(), 0.0, 0.0);
    Creature->TeleportTo(FVector(Back.X, Back.Y, Creature->GetActorLocation().Z), FRotator(0.0, 0.0, 0.0));
    bool bLeapt = false;
    ASSERT_TRUE(StepUntil(5.0, [&] {
        bLeapt = bLeapt || Creature->State == EVNCreatureState::Lunging;
        return Creature->State == EVNCreatureState::WindUp;
    }));
    EXPECT_FALSE(bLeapt);
    // Leap and blow share the WindUp state; this flag tells which of the two is being prepared.
    EXPECT_FALSE(Creature->bLungeWindUp);
    EXPECT_LE(Creature->GapToTarget(), Kind.AttackReach * 100.0);
}

TEST_F(FCreatureTest, SlotsRationHowManyWindUpAtOnceAndTheTurnsPassAround)
{
    UVNCreatureSettings& S = Creatures();
    // With leaps off, a wind-up can only be for a melee blow, so counting the state counts the
    // melee turns.
    S.bLunges = false;
    S.MeleeSlots = 2;
    const int32 Stalker = KindNamed("Stalker");
    for (const bool bSlots : {true, false})
    {
        S.bAttackSlots = bSlots;
        Player->HealthComp->SetMax(5000.0f);
        std::vector<AVNCreature*> Pack;
        // The pack stands in an even ring around the player, 72 degrees apart, so no creature has
        // a shorter way in than the others.
        const double Around = 190.0 + S.Kinds[static_cast<size_t>(Stalker)].Radius * 100.0;
        for (int32 Index = 0; Index < 5; ++Index)
        {
            const double Angle = FMath::TwoPi * Index / 5.0;
            Pack.push_back(SpawnCreature(Stalker, FVector(std::cos(Angle) * Around, std::sin(Angle) * Around, 0.0), Player));
        }
        int32 MostAtOnce = 0;
        std::set<AVNCreature*> HadATurn;
        // Runs the full ten seconds, keeping the highest number winding up in one frame and the
        // set of creatures that had a turn at some point.
        StepUntil(10.0, [&] {
            int32 Now = 0;
            for (AVNCreature* Creature : Pack)
            {
                if (Creature->State == EVNCreatureState::WindUp)
                {
                    ++Now;
                    HadATurn.insert(Creature);
                }
            }
            MostAtOnce = FMath::Max(MostAtOnce, Now);
            return false;
        });
        if (bSlots)
        {
            EXPECT_LE(MostAtOnce, 2);
            EXPECT_GE(MostAtOnce, 1);
            // Four of the five must have had a turn; two creatures that kept the slots to
            // themselves would pass the limit above but fail here.
            EXPECT_GE(HadATurn.size(), 4u);
            // A creature that dies gives its slot back at once.
            ASSERT_TRUE(StepUntil(5.0, [&] { return !Player->CombatComp->GetAttackSlots(EVNAttackSlot::Melee).empty(); }));
            // The pointer is taken out before the damage, because the death changes the list it
            // comes from.
            AActor* Holder = Player->CombatComp->GetAttackSlots(EVNAttackSlot::Melee)[0].Get();
            Holder->FindComponentByClass<UVNHealthComponent>()->ApplyDamage(1.0e6f, nullptr);
            // No frame is stepped between the death and this check, so the slot has to be freed
            // within ApplyDamage itself and not on a later tick.
            for (const auto& Entry : Player->CombatComp->GetAttackSlots(EVNAttackSlot::Melee))
            {
                EXPECT_NE(Entry.Get(), Holder);
            }
        }
        else
        {
            // The counterpart to the limit: it shows that the same ring does exceed two when
            // nothing rations it, so the slots are what held it down.
            EXPECT_GT(MostAtOnce, 2);
        }
        for (AVNCreature* Creature : Pack)
        {
            Creature->Vanish();
        }
        Step(2);
    }
}

TEST_F(FCreatureTest, OnlyARecoveringCasterBacksAwayFromACloseTarget)
{
    struct FCase
    {
        const char* Kind;
        float KeepAway;
        bool bBacksAway;
    };
    // The second case takes the distance away from the caster, the third gives it to a ranged kind
    // that throws; neither may retreat.
    const FCase Cases[] = {{"Wisp", 8.0f, true}, {"Wisp", 0.0f, false}, {"Hurler", 8.0f, false}};
    for (const FCase& Case : Cases)
    {
        Creatures().CastKeepAway = Case.KeepAway;
        AVNCreature* Creature = SpawnAtGap(KindNamed(Case.Kind), 300.0);
        ASSERT_TRUE(StepUntil(3.0, [&] { return Creature->State == EVNCreatureState::Recovering; })) << Case.Kind;
        const double Start = Creature->GapToTarget();
        // Stops at nine tenths of the recovery, so the gap is read before the next state can move
        // the creature. It must have grown by more than 50 cm to count as backing away.
        StepUntil(Creature->Kind->Recovery * 0.9, [&] { return Creature->State != EVNCreatureState::Recovering; });
        EXPECT_EQ(Creature->GapToTarget() > Start + 50.0, Case.bBacksAway) << Case.Kind << " keep-away " << Case.KeepAway;
        Creature->Vanish();
        for (AVNMissile* Missile : World->GetActorsOfClass<AVNMissile>())
        {
            Missile->Destroy();
        }
        Step(1);
    }
}

TEST_F(FCreatureTest, AHoldEndsWhenThePlayerGetsThreeReachesAwayOrHasNoHealthLeft)
{
    const int32 Clutcher = KindNamed("Clutcher");
    const double Reach = Creatures().Kinds[static_cast<size_t>(Clutcher)].AttackReach * 100.0;
    struct FCase
    {
        const char* Name;
        // Run once the hold is established; it ends the hold from the player's side, leaving the
        // holder alive and unhurt.
        std::function<void(AVNCreature*)> Break;
    };
    const FCase Cases[] = {
        {"pulled more than three reaches away",
         [&](AVNCreature* Holder) {
             const FVector At = Holder->GetActorLocation();
             // The offset is between centres, so 150 cm on top of 3.2 reaches makes up for the
             // capsule radii that the gap leaves out. A reach of 1 m gives 470 cm.
             Player->TeleportTo(FVector(At.X + 3.2 * Reach + 150.0, At.Y, Player->GetActorLocation().Z), Player->GetActorRotation());
         }},
        // Down on a trip: out of health, not revived.
        {"out of health", [&](AVNCreature*) { Player->HealthComp->SetCurrent(0.0f); }},
    };
    for (const FCase& Case : Cases)
    {
        Player->HealthComp->SetMax(1000.0f);
        Player->TeleportTo(FVector(0.0, 0.0, Player->GetActorLocation().Z), Player->GetActorRotation());
        Step(2);
        AVNCreature* Holder = SpawnAtGap(Clutcher, Reach * 0.5);
        ASSERT_TRUE(StepUntil(2.0, [&] { return Holder->State == EVNCreatureState::Holding; })) << Case.Name;
        Case.Break(Holder);
        // Two frames are enough for the holder to notice and let go; it must pass into Recovering
        // and not straight back to chasing.
        Step(2);
        EXPECT_EQ(Holder->State, EVNCreatureState::Recovering) << Case.Name;
        EXPECT_FALSE(Player->CombatComp->IsHeld()) << Case.Name;
        Holder->Vanish();
        Player->CombatComp->ResetCombatState();
    }
}

TEST_F(FCreatureTest, AfterItsTurnACreatureRestsUnlessSlotsAreOff)
{
    const int32 Husk = KindNamed("Husk");
    for (const bool bSlots : {true, false})
    {
        Creatures().bAttackSlots = bSlots;
        // At 50 cm the creature is already in reach, so the time measured below is rest and not
        // walking.
        AVNCreature* Creature = SpawnAtGap(Husk, 50.0);
        ASSERT_TRUE(StepUntil(2.0, [&] { return Creature->State == EVNCreatureState::Recovering; }));
        ASSERT_TRUE(StepUntil(2.0, [&] { return Creature->State == EVNCreatureState::Chasing; }));
        // The clock starts when recovery is over, which keeps the kind's own recovery time out of
        // the measured rest.
        const double Back = World->GetTimeSeconds();
        ASSERT_TRUE(StepUntil(4.0, [&] { return Creature->State == EVNCreatureState::WindUp; }));
        const double Waited = World->GetTimeSeconds() - Back;
        if (bSlots)
        {
            EXPECT_GE(Waited, Creatures().TurnRest - 0.02);
        }
        else
        {
            EXPECT_LE(Waited, 0.05) << "straight into the next wind-up";
        }
        Creature->Vanish();
    }
}

TEST_F(FCreatureTest, ACreatureTurnedOnAnotherPlayerTakesItsNextTurnOnThatOne)
{
    AVNCharacter* Other = SpawnCharacter(FVector(0.0, 300.0, 0.0));
    Other->HealthComp->SetMax(1000.0f);
    AVNCreature* Creature = SpawnAtGap(KindNamed("Husk"), 50.0);
    // Looks for this creature among the melee slots kept on a given player; each player has a list
    // of its own.
    const auto Holds = [Creature](const AVNCharacter* Body) {
        for (const auto& Entry : Body->CombatComp->GetAttackSlots(EVNAttackSlot::Melee))
        {
            if (Entry.Get() == Creature)
            {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(StepUntil(2.0, [&] { return Creature->State == EVNCreatureState::WindUp; }));
    EXPECT_TRUE(Holds(Player));
    ASSERT_TRUE(StepUntil(3.0, [&] { return Creature->State == EVNCreatureState::Chasing; }));
    // The target changes between turns, after the first blow is done, so the next wind-up has to
    // take its slot on the new target and leave none on the old one.
    Creature->SetTarget(Other);
    ASSERT_TRUE(StepUntil(6.0, [&] { return Creature->State == EVNCreatureState::WindUp; }));
    EXPECT_TRUE(Holds(Other)) << "the turn is taken on the new target";
    EXPECT_FALSE(Holds(Player));
}

TEST_F(FCreatureTest, ACreatureWithNoTargetAndNoPlayerStandsStill)
{
    AVNCreature* Creature = SpawnCreature(KindNamed("Husk"), FVector(-1500.0, 0.0, 0.0), nullptr);
    // Half a second to come to rest first, so that settling after the spawn does not count as
    // movement.
    Step(FramesFor(0.5));
    const FVector Settled = Creature->GetActorLocation();
    Step(FramesFor(2.0));
    EXPECT_EQ(Creature->State, EVNCreatureState::Chasing);
    EXPECT_NEAR(FVector::Dist2D(Creature->GetActorLocation(), Settled), 0.0, 1e-3);
}

TEST_F(FCreatureTest, WithoutATurnAMeleeCreatureCirclesInsideItsWaitDistanceBacksOffWhenCloseAndClosesInBeyond)
{
    UVNCreatureSettings& S = Creatures();
    S.MeleeSlots = 1;
    // Someone else holds the player's only melee turn.
    AActor* Other = World->SpawnActor<AActor>();
    ASSERT_TRUE(Player->CombatComp->TryTakeAttackSlot(Other, EVNAttackSlot::Melee));
    struct FCase
    {
        double WaitShare;
        bool bSideways;
        int Radial; // -1 away from the player, 0 neither, +1 toward it
    };
    // Shares of the wait distance: with 3 m, the creature starts at 180, 270 and 480 cm, which
    // should make it back off while circling, only circle, and walk straight in.
    const FCase Cases[] = {{0.6, true, -1}, {0.9, true, 0}, {1.6, false, +1}};
    const int32 Husk = KindNamed("Husk");
    for (const FCase& Case : Cases)
    {
        AVNCreature* Creature = SpawnAtGap(Husk, S.WaitDistance * 100.0 * Case.WaitShare);
        Step(FramesFor(0.4));
        const FVector ToPlayer = (Player->GetActorLocation() - Creature->GetActorLocation()).GetSafeNormal2D();
        const FVector Velocity = Creature->GetVelocity() * FVector(1.0, 1.0, 0.0);
        // The dot product gives the speed toward the player, negative when backing off; what
        // remains after taking that part away is the sideways speed. A velocity of (3, 4) with the
        // player along +X splits into 3 and 4.
        const double Toward = Velocity | ToPlayer;
        const double Sideways = (Velocity - ToPlayer * Toward).Size();
        const double Full = Creature->GetCharacterMovement()->MaxWalkSpeed;
        if (Case.bSideways)
        {
            // Sideways at its circling share of full speed, backing off or not.
            EXPECT_NEAR(Sideways, Full * S.CircleSpeed, Full * 0.1)
                << Case.WaitShare;
        }
        else
        {
            EXPECT_LT(Sideways, Full * 0.05) << Case.WaitShare;
        }
        if (Case.Radial == 0)
        {
            EXPECT_LT(std::abs(Toward), Full * 0.1) << Case.WaitShare;
        }
        else
        {
            // Multiplying by the expected sign lets one comparison serve both directions: backing
            // off at -150 with Radial -1 becomes +150.
            EXPECT_GT(Toward * Case.Radial, Full * 0.3) << Case.WaitShare;
        }
        EXPECT_EQ(Creature->State, EVNCreatureState::Chasing) << Case.WaitShare;
        Creature->Vanish();
        Step(1);
    }
}

TEST_F(FCreatureTest, ALeapWhoseTargetStaysOutOfReachLandsNoHitAndEndsBetweenAFifthAndOneAndAHalfSeconds)
{
    UVNCreatureSettings& S = Creatures();
    const int32 Stalker = KindNamed("Stalker");
    const FVNCreatureKind& Kind = S.Kinds[static_cast<size_t>(Stalker)];
    AVNCreature* Creature = SpawnAtGap(Stalker, (Kind.AttackReach + 0.7 * (S.LungeFrom - Kind.AttackReach)) * 100.0);
    std::vector<float> Taken;
    Player->HealthComp->OnDamaged.AddLambda([&](float Amount, AActor*) { Taken.push_back(Amount); });
    ASSERT_TRUE(StepUntil(S.LungeWindUp + 1.5, [&] { return Creature->State == EVNCreatureState::Lunging; }));
    // The player runs off faster than the leap: it never comes in reach.
    int32 Frames = 0;
    // The limit is twice the longest leap allowed, so a leap that overruns is counted as too long
    // and not cut short unnoticed.
    StepUntil(3.0, [&] {
        Player->TeleportTo(Player->GetActorLocation() + FVector(50.0, 0.0, 0.0), Player->GetActorRotation());
        ++Frames;
        return Creature->State != EVNCreatureState::Lunging;
    });
    EXPECT_TRUE(Taken.empty());
    EXPECT_EQ(Creature->State, EVNCreatureState::Recovering);
    // Both bounds are in frames, counted by the condition above; the two extra frames at the upper
    // end allow for the step in which the change of state is seen.
    EXPECT_GE(Frames, FramesFor(0.2));
    EXPECT_LE(Frames, FramesFor(1.5) + 2);
}
