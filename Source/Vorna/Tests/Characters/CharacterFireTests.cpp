// Firing and the bolt: point-blank hits, the server's refusals and its
// sustained rate, bolts that never start beyond a wall or fly back, friendly
// fire, what a bolt looks like in flight, and what its flight and stop do.
#include "CharacterTestWorld.h"

#include "Vorna/Characters/VNBoltLauncher.h"
#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNBolt.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Movement/ProjectileMovementComponent.h"
#include "Physics/SphereComponent.h"
#include "Render/Material.h"
#include "Render/StaticMeshComponent.h"
#include "World/World.h"

#include <cmath>
#include <limits>

namespace
{
// One world without a network, with a shooter whose aim runs along +X. The tests either fire
// through SpawnBolt, call the server's handler directly to test its refusals, or launch a bolt by
// hand, then step the world and read the bolt count and the health of whatever stood in the way.
class FCharacterFireTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        Shooter = SpawnCharacter();
        Step(2);
    }

    int32 BoltCount() const { return static_cast<int32>(World->GetActorsOfClass<AVNBolt>().size()); }
    // Takes the end of the world's list as the newest bolt, and gives null when none is in flight,
    // as after a point-blank hit.
    AVNBolt* LastBolt() const
    {
        const auto Bolts = World->GetActorsOfClass<AVNBolt>();
        return Bolts.empty() ? nullptr : Bolts.back();
    }
    // Health is set to a known full value, so a test can expect 100 minus the damage whatever the
    // creature's own defaults are.
    AVNCreature* CreatureAt(const FVector& Location, float Health = 100.0f)
    {
        AVNCreature* Creature = World->SpawnActor<AVNCreature>(FTransform(Location));
        Creature->HealthComp->SetMax(Health);
        Creature->HealthComp->SetCurrent(Health);
        return Creature;
    }
    // Takes the position of the feet, unlike CreatureAt, which takes the actor's location.
    AVNCharacter* PlayerAt(const FVector& Feet)
    {
        AVNCharacter* Other = SpawnCharacter(Feet);
        Other->HealthComp->SetMax(100.0f);
        Other->HealthComp->SetCurrent(100.0f);
        return Other;
    }
    // A shot straight ahead (+X) at chest height, Distance away.
    FVector AheadOfChest(double Distance) const { return Shooter->GetChestLocation() + FVector(Distance, 0.0, 0.0); }

    AVNCharacter* Shooter = nullptr;
};
} // namespace

// The creature stands 150 units from the chest, and its health is read without a single step in
// between, so the damage must be done inside SpawnBolt itself.
TEST_F(FCharacterFireTest, ACreatureInPointBlankRangeIsHurtAtOnceWithoutABolt)
{
    AVNCreature* Near = CreatureAt(AheadOfChest(150.0) - FVector(0.0, 0.0, 20.0));
    Shooter->SpawnBolt(AheadOfChest(1000.0));
    EXPECT_FLOAT_EQ(Near->HealthComp->Current, 100.0f - Settings().BoltDamage);
    EXPECT_EQ(BoltCount(), 0);
    Shooter->GetLauncher()->SetOneHitKills(true);
    Shooter->SpawnBolt(AheadOfChest(1000.0));
    // The huge damage must stop at zero: the health left after the first shot is used up and does
    // not go negative.
    EXPECT_FLOAT_EQ(Near->HealthComp->Current, 0.0f) << "ten million, limited to what was left";
}

TEST_F(FCharacterFireTest, ABoltHitsACreatureFurtherAwayAndAWallTakesItWithoutDamage)
{
    AVNCreature* Far = CreatureAt(AheadOfChest(800.0) - FVector(0.0, 0.0, 20.0));
    Shooter->SpawnBolt(Far->GetActorLocation());
    ASSERT_EQ(BoltCount(), 1);
    // One second of flight is enough for the bolt to cover the 800 units and be removed.
    Step(FramesFor(1.0));
    EXPECT_FLOAT_EQ(Far->HealthComp->Current, 100.0f - Settings().BoltDamage);
    EXPECT_EQ(BoltCount(), 0) << "destroyed on its stop";

    // The wall stands at 600, in front of the creature at 800. It is added only now, because the
    // first shot had to reach the creature.
    AddBox(AheadOfChest(600.0), FVector(20.0, 300.0, 300.0));
    Shooter->SpawnBolt(AheadOfChest(2000.0));
    ASSERT_EQ(BoltCount(), 1);
    Step(FramesFor(1.0));
    EXPECT_EQ(BoltCount(), 0);
}

// A player follows the bolt by a core that shines by itself and a short see-through trail behind
// it; neither touches anything, so the flight and the hits stay the sphere's.
TEST_F(FCharacterFireTest, ABoltInFlightShowsAGlowingCoreAndATrailBehindThatNeverCollide)
{
    // The direction has length 1, as 0.36 + 0.64 = 1, and lies off both axes, so a part lined up
    // with a world axis instead of the flight would fail the checks below.
    const FVector Aim(0.6, 0.8, 0.0);
    Shooter->SpawnBolt(Shooter->GetChestLocation() + Aim * 3000.0);
    AVNBolt* Bolt = LastBolt();
    ASSERT_NE(Bolt, nullptr);
    Step(2);
    // The setting is multiplied by 100 to reach world units: a radius of 0.1 would be 10 units.
    const double Radius = Settings().BoltRadius * 100.0;
    for (const UActorComponent* Part : Bolt->GetComponents())
    {
        // The sphere is left out because it is the one part that is meant to touch things.
        if (const auto* Primitive = Cast<UPrimitiveComponent>(Part); Primitive && Primitive != Bolt->Sphere)
        {
            EXPECT_EQ(Primitive->GetCollisionEnabled(), ECollisionEnabled::NoCollision) << Primitive->GetName();
        }
    }
    EXPECT_NEAR(Bolt->Sphere->GetScaledSphereRadius(), Radius, 1e-6);
    float Glow = 0.0f;
    // The lookup itself must succeed. If the material had no such parameter, Glow would keep its
    // starting 0 and tell nothing about the look.
    ASSERT_TRUE(Bolt->Look->GetMaterial(0) && Bolt->Look->GetMaterial(0)->GetScalarParameterValue(FName("Glow"), Glow));
    EXPECT_FLOAT_EQ(Glow, 1.0f) << "the core shines by itself";
    const UMaterialInterface* TrailLook = Bolt->Trail->GetMaterial(0);
    ASSERT_NE(TrailLook, nullptr);
    EXPECT_TRUE(TrailLook->IsTranslucent());
    // Behind the core along the flight, a few core sizes long, and narrower than the core.
    const FVector Flying = Bolt->Flight->Velocity.GetSafeNormal();
    EXPECT_NEAR(Flying.Dot(Aim), 1.0, 1e-3);
    const FVector Back = Bolt->Trail->GetComponentLocation() - Bolt->GetActorLocation();
    // A dot product of -1 means that the offset points exactly against the flight, so the trail is
    // neither ahead nor to the side.
    EXPECT_NEAR(Back.GetSafeNormal().Dot(Flying), -1.0, 1e-3) << Back.ToString();
    EXPECT_GT(Back.Size(), 2.0 * Radius);
    EXPECT_LT(Back.Size(), 10.0 * Radius);
    // The rod's length runs along its local Z axis, which is turned into world space here. The
    // sign is dropped below because a rod looks the same from either end.
    const FVector Along = Bolt->Trail->GetComponentQuat().RotateVector(FVector(0.0, 0.0, 1.0));
    EXPECT_NEAR(std::abs(Along.Dot(Flying)), 1.0, 1e-3) << "the rod lies along the flight";
    // A scale of 1 counts as 100 units of width, so this compares the rod's width with the core's
    // diameter.
    EXPECT_LT(Bolt->Trail->GetComponentScale().X * 100.0, 2.0 * Radius);
}

// A share of the shooter's speed along the aim is added, but a negative part counts as zero. With
// a share of 0.5, running at 600 would add 300, while backing away at 600 would leave the base
// speed.
TEST_F(FCharacterFireTest, TheBoltTakesTheShootersForwardSpeedButNeverLosesSpeedBackingAway)
{
    const double Base = Settings().BoltSpeed * 100.0;
    struct FCase
    {
        const char* Name;
        FVector Velocity;
        double Expected;
    };
    const FCase Cases[] = {
        {"running along the aim", FVector(600.0, 0.0, 0.0), Base + Settings().BoltInheritVelocity * 600.0},
        {"backing away", FVector(-600.0, 0.0, 0.0), Base},
    };
    for (const FCase& Case : Cases)
    {
        // No step runs between setting the velocity and firing, so the movement component cannot
        // change it first.
        Movement(Shooter)->Velocity = Case.Velocity;
        AVNBolt* Bolt = World->SpawnActor<AVNBolt>(FTransform(AheadOfChest(100.0)));
        // The direction is 2 long on purpose: the speed must not depend on its length, or the
        // backing away case would give twice the base speed.
        Bolt->Fire(FVector(2.0, 0.0, 0.0), Shooter);
        EXPECT_NEAR(Bolt->LaunchVelocity->X, Case.Expected, 1e-3) << Case.Name;
        Bolt->Destroy();
    }
}

// The handler is called directly, so its checks are tested without the network. Each row breaks
// one rule and keeps the others good, so a missing check shows up under its own name.
TEST_F(FCharacterFireTest, TheServerRefusesBadShotsWithoutEffect)
{
    AVNCreature* Grabber = World->SpawnActor<AVNCreature>(FTransform(FVector(3000.0, 3000.0, 200.0)));
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    struct FCase
    {
        const char* Name;
        FVector Target;
        bool bDowned;
        bool bHeld;
        EVNStation Station;
        float CooldownLeft;
    };
    const FVector Good = AheadOfChest(2000.0);
    const FCase Cases[] = {
        {"an aim point that is not a number", FVector(NaN, 0.0, 0.0), false, false, EVNStation::None, 0.0f},
        {"an infinite aim point", FVector(0.0, Inf, 0.0), false, false, EVNStation::None, 0.0f},
        {"an aim point far beyond the trace", AheadOfChest(200000.0), false, false, EVNStation::None, 0.0f},
        {"a downed shooter", Good, true, false, EVNStation::None, 0.0f},
        {"a held shooter", Good, false, true, EVNStation::None, 0.0f},
        {"a shooter at a station", Good, false, false, EVNStation::Anvil, 0.0f},
        {"more than half the cooldown left", Good, false, false, EVNStation::None, Settings().BoltCooldown * 0.6f},
    };
    for (const FCase& Case : Cases)
    {
        Shooter->CombatComp->bDowned = Case.bDowned;
        if (Case.bHeld)
        {
            Shooter->CombatComp->AddHolder(Grabber);
        }
        Shooter->SmithComp->WorkingAt = Case.Station;
        Shooter->GetLauncher()->SetCooldownLeft(Case.CooldownLeft);
        Shooter->GetLauncher()->ServerFire_Implementation(Case.Target);
        EXPECT_EQ(BoltCount(), 0) << Case.Name;
        // The remaining cooldown must be exactly what was set: a refusal neither restarts nor
        // clears it.
        EXPECT_FLOAT_EQ(Shooter->GetLauncher()->GetCooldownLeft(), Case.CooldownLeft) << Case.Name;
        // The state is undone after each row, so that the next one, and the accepted shot at the
        // end, are judged on their own.
        Shooter->CombatComp->bDowned = false;
        Shooter->CombatComp->RemoveHolder(Grabber);
        Shooter->SmithComp->WorkingAt = EVNStation::None;
    }
    // This is the edge of the rule: 0.6 of the cooldown left is refused, 0.5 is taken. It also
    // shows that the good aim point is acceptable, so the rows above failed for their own reasons.
    Shooter->GetLauncher()->SetCooldownLeft(Settings().BoltCooldown * 0.5f);
    Shooter->GetLauncher()->ServerFire_Implementation(Good);
    EXPECT_EQ(BoltCount(), 1) << "at half the cooldown the shot is taken";
}

// Early shots are accepted with up to half the cooldown left, so the saved time has to be charged
// to the next one. Otherwise asking every half cooldown would give two bolts per cooldown.
TEST_F(FCharacterFireTest, ShotsEveryHalfCooldownGetAtMostOneBoltPerCooldown)
{
    const float Cooldown = Settings().BoltCooldown;
    const int32 Every = FramesFor(Cooldown * 0.5);
    const int32 Frames = FramesFor(5.0);
    int32 Bolts = 0;
    Step(Frames, nullptr, FVector(0.0, 0.0, 0.0), [&](int32 Frame) {
        if (Frame % Every == 0)
        {
            // Only the change across the call is counted, because earlier bolts may end while the
            // test runs.
            const int32 Before = BoltCount();
            Shooter->GetLauncher()->ServerFire_Implementation(AheadOfChest(3000.0));
            Bolts += BoltCount() - Before;
        }
    });
    // The extra one is the shot at frame 0. With a cooldown of 0.5 seconds, 5.0 / 0.5 = 10, so 8
    // to 11 bolts would pass; the lower limit leaves room for rounding to whole frames.
    EXPECT_LE(Bolts, static_cast<int32>(5.0 / Cooldown) + 1);
    EXPECT_GE(Bolts, static_cast<int32>(5.0 / Cooldown) - 2);
}

TEST_F(FCharacterFireTest, ABoltNeverStartsBeyondAWallInFrontOfTheChest)
{
    // A thin panel between the chest and the spawn point, a creature behind it out of point-blank range.
    AddBox(AheadOfChest(45.0), FVector(5.0, 300.0, 300.0));
    AVNCreature* Behind = CreatureAt(AheadOfChest(400.0) - FVector(0.0, 0.0, 20.0));
    Shooter->SpawnBolt(Behind->GetActorLocation());
    Step(FramesFor(1.0));
    // Full health shows that the bolt did not appear past the panel, where nothing would stand
    // between it and the creature.
    EXPECT_FLOAT_EQ(Behind->HealthComp->Current, 100.0f);
}

// The target is 30 units from the chest, nearer than where the bolt appears. A direction taken
// from the spawn point to the target would point back at the shooter.
TEST_F(FCharacterFireTest, ABoltAimedNearerThanItsSpawnPointStillFliesAwayFromTheShooter)
{
    const FVector Chest = Shooter->GetChestLocation();
    const FVector Target = AheadOfChest(30.0);
    Shooter->SpawnBolt(Target);
    AVNBolt* Bolt = LastBolt();
    ASSERT_NE(Bolt, nullptr);
    // The velocity is measured along the line from chest to target. A bolt flying back would give
    // a negative value, and 0.9 leaves room for a slight angle.
    EXPECT_GT(Bolt->LaunchVelocity->Dot((Target - Chest).GetSafeNormal()), 0.9 * Settings().BoltSpeed * 100.0);
}

TEST_F(FCharacterFireTest, WithFriendlyFireOffNoBoltHurtsAPlayerEvenOneWhoArrivedWhileItFlew)
{
    Settings().bFriendlyFire = false;
    Shooter->SpawnBolt(AheadOfChest(3000.0));
    ASSERT_EQ(BoltCount(), 1);
    // The player appears after the launch, so a list of players to ignore made when the bolt was
    // fired would not include this one.
    AVNCharacter* Late = PlayerAt(FVector(900.0, 0.0, 0.0));
    Step(FramesFor(1.0));
    EXPECT_FLOAT_EQ(Late->HealthComp->Current, 100.0f);
}

TEST_F(FCharacterFireTest, WithFriendlyFireOnABoltHurtsASecondPlayerByItsShare)
{
    Settings().bFriendlyFire = true;
    AVNCharacter* Other = PlayerAt(FVector(500.0, 0.0, 0.0));
    // The new player gets two frames before the chest position is read for the aim.
    Step(2);
    Shooter->SpawnBolt(Other->GetChestLocation());
    Step(FramesFor(1.0));
    // The share scales the normal damage: with a share of 0.5 and a damage of 20 the player would
    // be left with 90.
    EXPECT_NEAR(Other->HealthComp->Current, 100.0f - Settings().FriendlyFireShare * Settings().BoltDamage, 0.5);
}

// A vertical aim has no horizontal part, so a sideways direction worked out from it would have no
// length. The spawn point must then differ from the chest in height only.
TEST_F(FCharacterFireTest, AimingStraightUpPutsTheSpawnPointOnTheAimLine)
{
    const FVector Spawn = Shooter->GetLauncher()->ComputeBoltSpawnPoint(FVector(0.0, 0.0, 1.0));
    EXPECT_NEAR(Spawn.X, Shooter->GetChestLocation().X, 1e-9);
    EXPECT_NEAR(Spawn.Y, Shooter->GetChestLocation().Y, 1e-9);
}
