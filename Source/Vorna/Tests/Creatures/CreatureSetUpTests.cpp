// A creature's set-up: the kind it copies (or the built-in one), elites, the
// rise out of a rift on the floor and a wall, hops, death and removal.
#include "CreatureTestWorld.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Physics/BoxComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Render/StaticMeshComponent.h"
#include "World/World.h"

#include "Core/Log.h"

#include "Vorna/Settings/VornaLog.h"

TEST_F(FCreatureTest, WithoutKindsACreatureIsTheGreyBoxAndWithThemItTakesTheFirstUnlessSetOtherwise)
{
    // Emptied before the spawn, because the creature picks its kind while it is being set up.
    Creatures().Kinds.clear();
    AVNCreature* Grey = World->SpawnActor<AVNCreature>(FTransform(FVector(0.0, 3000.0, 100.0)));
    EXPECT_EQ(Grey->Kind->Name, "Grey box");
    EXPECT_FLOAT_EQ(Grey->HealthComp->Max, 40.0f);
    EXPECT_FLOAT_EQ(Grey->HitDamage, 10.0f);
    EXPECT_FLOAT_EQ(Grey->GetCharacterMovement()->MaxWalkSpeed, 450.0f);
    EXPECT_NEAR(Grey->GetCapsuleComponent()->GetScaledCapsuleRadius(), 45.0, 1e-3);
    EXPECT_NEAR(Grey->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), 90.0, 1e-3);
    EXPECT_EQ(Grey->Kind->Attack, EVNCreatureAttack::Melee);
    EXPECT_EQ(Grey->State, EVNCreatureState::Chasing) << "no emergence: it starts where it stands";

    // A fresh game after the emptied list: the rest of the test needs at least one kind to compare
    // with.
    Game.reset();
    SetUp();
    const int32 Count = static_cast<int32>(Creatures().Kinds.size());
    // The two indices just outside the valid range of 0 to Count - 1. Both must leave KindIndex at
    // -1 and fall back to the first kind.
    for (const int32 Bad : {-1, Count})
    {
        FActorSpawnParameters Params;
        // Deferred, so that SetKind is called before the creature begins play.
        Params.bDeferConstruction = true;
        AVNCreature* Creature = World->SpawnActor<AVNCreature>(FTransform(FVector(0.0, 3000.0, 200.0)), Params);
        Creature->SetKind(Bad);
        World->FinishSpawning(Creature, FTransform(FVector(0.0, 3000.0, 200.0)));
        EXPECT_EQ(Creature->KindIndex, -1) << Bad;
        EXPECT_EQ(Creature->Kind->Name, Creatures().Kinds[0].Name) << Bad;
    }
}

TEST_F(FCreatureTest, AnEliteIsBiggerOnceAndStrongerByTheEliteFactors)
{
    const int32 Husk = KindNamed("Husk");
    struct FCase
    {
        float EliteSize;
        float Factor;
    };
    // The second case is below the smallest size allowed: 0.05 is raised to 0.1.
    for (const FCase Case : {FCase{1.5f, 1.5f}, FCase{0.05f, 0.1f}})
    {
        Creatures().EliteSize = Case.EliteSize;
        AVNCreature* Plain = SpawnCreature(Husk, FVector(-2000.0, 0.0, 0.0), Player);
        AVNCreature* Elite = SpawnCreature(Husk, FVector(-2000.0, 300.0, 0.0), Player, true);
        const float Health = 1.2f, Damage = 1.3f, Speed = 1.1f;
        const UVNCreatureSettings& S = Creatures();
        Plain->EmergeAt(FVector(-2000.0, 0.0, 0.0), FVector(0.0, 0.0, 1.0), Health, Damage, Speed);
        // EmergeAt is handed the elite factors already multiplied in. The shared 1.2, 1.3 and 1.1
        // cancel in the ratios below, which leaves the elite factors alone.
        Elite->EmergeAt(FVector(-2000.0, 300.0, 0.0), FVector(0.0, 0.0, 1.0), Health * S.EliteHealth, Damage * S.EliteDamage,
                        Speed * S.EliteSpeed);
        EXPECT_TRUE(Elite->bElite);
        EXPECT_FALSE(Plain->bElite);
        EXPECT_NEAR(Elite->HealthComp->Max / Plain->HealthComp->Max, S.EliteHealth, 0.01);
        EXPECT_NEAR(Elite->HitDamage / Plain->HitDamage, S.EliteDamage, 0.01);
        EXPECT_NEAR(Elite->GetCharacterMovement()->MaxWalkSpeed / Plain->GetCharacterMovement()->MaxWalkSpeed, S.EliteSpeed, 0.01);
        // Size, unlike the stats, is not passed to EmergeAt. If both set-up and emergence applied
        // it, the first case would give 1.5 * 1.5 = 2.25 instead of 1.5.
        EXPECT_NEAR(Elite->GetCapsuleComponent()->GetScaledCapsuleRadius() / Plain->GetCapsuleComponent()->GetScaledCapsuleRadius(),
                    Case.Factor, 0.01)
            << "set before begin play and begun: applied once";
        EXPECT_NEAR(Elite->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), Plain->Kind->Height * 50.0 * Case.Factor, 0.01);
        // Clears both places for the next case, which spawns at the same points.
        Plain->Vanish();
        Elite->Vanish();
    }
}

TEST_F(FCreatureTest, EmergeAtScalesTheStatsWithTheirFloors)
{
    const int32 Husk = KindNamed("Husk");
    const FVNCreatureKind& Kind = Creatures().Kinds[static_cast<size_t>(Husk)];
    struct FCase
    {
        const char* Name;
        float Health, Damage, Speed;
        float ExpectHealth, ExpectDamage, ExpectSpeed;
    };
    // Speed is in metres a second, so 1.2 times it is Speed * 120 in centimetres. In the floors
    // row a health scale of 0 acts as 0.01 but leaves at least 1 point, negative damage becomes 0,
    // and a speed scale of 0 also acts as 0.01, which gives Speed * 100 * 0.01.
    const FCase Cases[] = {
        {"scaled", 2.0f, 1.5f, 1.2f, Kind.Health * 2.0f, Kind.Damage * 1.5f, Kind.Speed * 120.0f},
        {"floors", 0.0f, -1.0f, 0.0f, FMath::Max(Kind.Health * 0.01f, 1.0f), 0.0f, Kind.Speed},
    };
    for (const FCase& Case : Cases)
    {
        AVNCreature* Creature = SpawnCreature(Husk, FVector(-2000.0, 0.0, 0.0), Player);
        Creature->EmergeAt(FVector(-2000.0, 0.0, 0.0), FVector(0.0, 0.0, 1.0), Case.Health, Case.Damage, Case.Speed);
        EXPECT_NEAR(Creature->HealthComp->Max, Case.ExpectHealth, 1e-3) << Case.Name;
        EXPECT_NEAR(Creature->HitDamage, Case.ExpectDamage, 1e-4) << Case.Name;
        EXPECT_NEAR(Creature->GetCharacterMovement()->MaxWalkSpeed, Case.ExpectSpeed, 1e-3) << Case.Name;
        Creature->Vanish();
    }
}

TEST_F(FCreatureTest, ACreatureRisesOutOfAFloorRiftAndDropsOutOfAWall)
{
    UVNCreatureSettings& S = Creatures();
    // With these values the rift opens alone for 0.4 s and the body rises during the remaining 0.6
    // s. The steps below are timed from that.
    S.EmergeSeconds = 1.0f;
    S.RiftShare = 0.4f;
    const int32 Husk = KindNamed("Husk");
    const double Radius = S.Kinds[static_cast<size_t>(Husk)].Radius * 100.0;

    AVNCreature* Floor = SpawnCreature(Husk, FVector(-2000.0, 0.0, 0.0), Player);
    Floor->EmergeAt(FVector(-2000.0, 0.0, 0.0), FVector(0.0, 0.0, 1.0), 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Floor->State, EVNCreatureState::Emerging);
    EXPECT_FALSE(Floor->Body->IsVisible());
    EXPECT_TRUE(Floor->Rift->IsVisible());
    EXPECT_EQ(Floor->GetCapsuleComponent()->GetCollisionEnabled(), ECollisionEnabled::NoCollision) << "it cannot be hit yet";
    const double Start = Floor->GetActorLocation().Z;
    Step(FramesFor(0.35));
    EXPECT_NEAR(Floor->GetActorLocation().Z, Start, 1e-6) << "the rift alone first";
    EXPECT_FALSE(Floor->Body->IsVisible());
    // At 0.35 s of the 0.4 s the rift has 0.875 of its full size; the tolerance of 9% leaves room
    // for the wobble.
    EXPECT_NEAR(Floor->Rift->GetComponentScale().X, S.RiftSize * 0.35 / 0.4, S.RiftSize * 0.09) << "opening, with its wobble";
    // Now at 0.55 s, which is 0.15 / 0.6 = a quarter of the rise. Having covered over 40% of the
    // way by then shows that the movement starts fast.
    Step(FramesFor(0.2));
    const double Halfway = Floor->GetActorLocation().Z - Start;
    EXPECT_TRUE(Floor->Body->IsVisible());
    // The full climb in centimetres: the creature's own height and 5 more, so it ends slightly
    // clear of the floor.
    const double Whole = Floor->Kind->Height * 100.0 + 5.0;
    EXPECT_GT(Halfway, Whole * 0.4) << "fast at first";
    Step(FramesFor(0.55));
    EXPECT_EQ(Floor->State, EVNCreatureState::Chasing);
    EXPECT_FALSE(Floor->Rift->IsVisible());
    EXPECT_EQ(Floor->GetCapsuleComponent()->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
    // It comes out 5 above the floor, so it may still be dropping the last bit or already stand.
    EXPECT_TRUE(Floor->GetCharacterMovement()->IsMovingOnGround() || Floor->GetCharacterMovement()->IsFalling());

    AVNCreature* Wall = SpawnCreature(Husk, FVector(-1000.0, 0.0, 0.0), Player);
    const FVector WallPoint(-1000.0, -600.0, 150.0);
    // The normal points along +Y. The creature starts one radius behind the wall's surface and
    // ends a radius and 5 in front of it, while the rift lies 2 in front of the surface.
    Wall->EmergeAt(WallPoint, FVector(0.0, 1.0, 0.0), 1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(Wall->GetActorLocation().Y, WallPoint.Y - Radius, 1e-6);
    EXPECT_NEAR(Wall->RiftAt->Y, WallPoint.Y + 2.0, 1e-6);
    // One frame more than the whole second, so the emergence is over when the state is read.
    Step(FramesFor(1.0) + 1);
    EXPECT_NE(Wall->State, EVNCreatureState::Emerging);
    EXPECT_NEAR(Wall->GetActorLocation().Y, WallPoint.Y + Radius + 5.0, 2.0);
    EXPECT_TRUE(Wall->GetCharacterMovement()->IsFalling()) << "out of a wall it drops";
}

TEST_F(FCreatureTest, AKilledCreatureLeavesAfterItsDeathAndAVanishedOneAtOnceFreeingItsPlayer)
{
    const int32 Clutcher = KindNamed("Clutcher");
    AVNCreature* Dying = SpawnCreature(Clutcher, FVector(-3000.0, 0.0, 0.0), Player);
    Dying->EmergeAt(FVector(-3000.0, 0.0, 0.0), FVector(0.0, 0.0, 1.0), 1.0f, 1.0f, 1.0f);
    // Only a few frames in, so the creature dies while its rift is still open.
    Step(5);
    Dying->HealthComp->ApplyDamage(1.0e6f, nullptr);
    EXPECT_EQ(Dying->State, EVNCreatureState::Dead);
    EXPECT_FALSE(Dying->Rift->IsVisible()) << "killed in its rift, the rift goes too";
    const TWeakObjectPtr<AVNCreature> Gone(Dying);
    // 0.35 s is short of the 0.4 s and the next 0.1 s passes it. The weak pointer shows the
    // removal without touching a destroyed creature.
    Step(FramesFor(0.35));
    EXPECT_TRUE(Gone.Get() != nullptr);
    Step(FramesFor(0.1));
    EXPECT_TRUE(Gone.Get() == nullptr) << "0.4 s without a death clip";

    AVNCreature* Holder = SpawnCreature(Clutcher, FVector(-2000.0, 0.0, 0.0), Player);
    // The hold and the melee slot are taken by hand, without a fight. Vanish has to give back
    // both, or the player would stay held and the slot taken by a creature that has left.
    Player->CombatComp->AddHolder(Holder);
    Player->CombatComp->TryTakeAttackSlot(Holder, EVNAttackSlot::Melee);
    Holder->Vanish();
    Step(1);
    EXPECT_FALSE(Player->CombatComp->IsHeld());
    EXPECT_TRUE(Player->CombatComp->GetAttackSlots(EVNAttackSlot::Melee).empty());
}

TEST_F(FCreatureTest, ACreatureHopsGapsAndHighLedgesButNotAStepItCanClimb)
{
    // A platform 5 m up, far from the corridor; the creature stands near its +X edge and the
    // probe looks 1.65 m ahead, past the edge.
    const FVector Platform(20000.0, 20000.0, 250.0);
    struct FCase
    {
        const char* Name;
        double AheadTop;
        bool bHops;
        const char* Word;
        double FaceTilt = 0.0; // degrees: a slab whose top crosses the probe at about AheadTop
    };
    // Heights count from the platform's top at 500: 575 is 75 up and needs a hop, 515 is only 15
    // up and can be climbed. The two slabs are both 100 up and differ only in tilt, so the
    // steepness alone must be what refuses the hop. The tilt of 0.001 is practically level but
    // above zero, which selects the slab branch.
    const FCase Cases[] = {
        {"a gap", 0.0, true, "gap"},
        {"a walkable ledge", 575.0, true, "ledge"},
        {"a step it can climb", 515.0, false, ""},
        {"a level slab as high as a ledge", 600.0, true, "ledge", 0.001},
        {"a steep face as high as a ledge", 600.0, false, "", 50.0},
    };
    const ELogVerbosity Before = LogVornaCreature.GetVerbosity();
    // The expected "hops a ..." lines are looked for at this level. The old level is put back at
    // the end because the log category outlives the test.
    LogVornaCreature.SetVerbosity(ELogVerbosity::Verbose);
    for (const FCase& Case : Cases)
    {
        // A new world for each case, so no box or hop cooldown is left over from the one before.
        Game.reset();
        SetUp();
        AddBox(Platform, FVector(150.0, 300.0, 250.0));
        if (Case.FaceTilt > 0.0)
        {
            // Centred on the probe's X, with its centre 10 below AheadTop and a half thickness of
            // 10, so a level top is exactly at AheadTop. Tilted by 50 degrees the top there is
            // about 10 / cos 50 = 15.6 above the centre, some 6 higher.
            UBoxComponent* Slab = AddBox(FVector(Platform.X + 165.0, Platform.Y, Case.AheadTop - 10.0), FVector(200.0, 300.0, 10.0));
            Slab->SetWorldRotation(FRotator(Case.FaceTilt, 0.0, 0.0));
        }
        else if (Case.AheadTop > 0.0)
        {
            // Starts at X + 150, flush with the platform's edge, and reaches from 0 up to
            // AheadTop. A gap has an AheadTop of 0 and gets no box.
            AddBox(FVector(Platform.X + 400.0, Platform.Y, Case.AheadTop * 0.5), FVector(250.0, 300.0, Case.AheadTop * 0.5));
        }
        AVNCreature* Creature = World->SpawnActor<AVNCreature>(FTransform(FVector(Platform.X, Platform.Y, 500.0 + 93.0)));
        Step(3);
        // Capturing starts after the settling steps, so a match comes from the hop asked for here.
        FLogCapture Log;
        EXPECT_EQ(Creature->TryHop(FVector(1.0, 0.0, 0.0)), Case.bHops) << Case.Name;
        if (Case.bHops)
        {
            EXPECT_TRUE(Log.ContainsFragment("LogVornaCreature", std::string("hops a ") + Case.Word)) << Case.Name;
            Step(1);
            EXPECT_FALSE(Creature->TryHop(FVector(1.0, 0.0, 0.0))) << Case.Name << ": in the air and within the cooldown";
        }
    }
    LogVornaCreature.SetVerbosity(Before);
}

TEST_F(FCreatureTest, ABoltPassesThroughARisingCreatureAndHitsItOnceItHasRisen)
{
    UVNCreatureSettings& S = Creatures();
    // The rift alone takes 0.2 * 2 = 0.4 s and the rise the other 1.6 s.
    S.EmergeSeconds = 2.0f;
    S.RiftShare = 0.2f;
    const int32 Brute = KindNamed("Brute");
    AVNCreature* Creature = SpawnCreature(Brute, FVector(-1500.0, 0.0, 0.0), Player);
    Creature->EmergeAt(FVector(-1500.0, 0.0, 0.0), FVector(0.0, 0.0, 1.0), 1.0f, 1.0f, 1.0f);
    // Read after EmergeAt, which sets the health anew.
    const float Full = Creature->HealthComp->Current;
    // Most of the way up: its body stands in the bolt's way.
    Step(FramesFor(1.6));
    ASSERT_EQ(Creature->State, EVNCreatureState::Emerging);
    // The bolt flies at the height of the player's chest. With the creature's centre above that,
    // the body is across its path, so the unchanged health is not just a shot over its head.
    ASSERT_GT(Creature->GetActorLocation().Z, Player->GetChestLocation().Z);
    Player->SpawnBolt(FVector(Creature->GetActorLocation().X, 0.0, Player->GetChestLocation().Z));
    // Reaches 1.9 s of the 2 s, so the creature is still rising for the whole flight.
    Step(FramesFor(0.3));
    EXPECT_FLOAT_EQ(Creature->HealthComp->Current, Full);
    ASSERT_TRUE(StepUntil(1.0, [&] { return Creature->State != EVNCreatureState::Emerging; }));
    // The same kind of shot once it has risen: the hit shows that 0.3 s is long enough for the
    // bolt to arrive, and so that the first one passed through.
    Player->SpawnBolt(FVector(Creature->GetActorLocation().X, Creature->GetActorLocation().Y, Player->GetChestLocation().Z));
    Step(FramesFor(0.3));
    EXPECT_LT(Creature->HealthComp->Current, Full);
}
