// The corridor's hazards on one machine, with real characters standing in them:
// blades, spinning bars and rift bars hurt, knock and lift once per window; tiles
// fall after their delay and come back; plates hold their gates open; collapse
// waves catch who stays; creatures that fell into a pit go; the barrier stands
// on the floor. The pathway's tick is driven by hand after each world step, so a
// character is put back where the case wants it before the hazards look.
#include "Characters/CharacterTestWorld.h"
#include "PathwayTestSupport.h"
#include "ReplicatedChangeAudit.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"
#include "Vorna/Travel/VNBarrier.h"
#include "Vorna/Travel/VNPathway.h"

#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Render/StaticMeshComponent.h"

#include "World/World.h"

#include "Core/RandomStream.h"

#include "Object/DeveloperSettings.h"
#include "Object/WeakObjectPtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
// Stands characters and creatures at exact points of small corridors and checks what the hazards
// do to them: damage, launch, hit count, and the state of tiles, gates and waves. The fixture
// fixes the settings that the expected numbers come from, and its builders switch the pathway's
// own tick off. A frame is then usually Stand, a world step, TickHazards and the checks, in that
// order. Corridor points are in cm and local to the pathway, while speeds and several distances in
// the settings are in metres, hence the many factors of 100.
constexpr float Frame = 1.0f / 60.0f;

class FPathwayHazardTest : public ::testing::Test
{
protected:
    // The order matters: the game is built first with the shipped settings, the pins come next,
    // and the test's own numbers go on top of both. Written earlier, these numbers could be
    // overwritten.
    void SetUp() override
    {
        Game = FTestGame::Builder("PathwayHazardTest")
                   .Scope<FSettingsDefaultsScope>(ShippedGameIni())
                   .FixedDelta(Frame)
                   .BeginPlay()
                   .Build();
        World = Game->GetWorld();
        Pinned = std::make_unique<Vorna::PathwayTest::FPinnedSettings>();
        UVNGenerationSettings* Generation = GetMutableDefault<UVNGenerationSettings>();
        Generation->BladeDamage = 10.0f;
        // Knockback is in metres a second and turns up in launch velocities as cm: 6 here is a
        // push of 600.
        Generation->BladeKnockback = 6.0f;
        Generation->SpinDamage = 5.0f;
        Generation->SpinKnockback = 4.0f;
        Generation->RiftDamage = 7.0f;
        Generation->CrumbleBackSeconds = 3.0f;
        Generation->PlateHoldSeconds = 2.0f;
        Generation->WaveSpeed = 4.0f;
        Generation->WaveStartDelay = 1.0f;
        Generation->EdgeGlow = 2.0f;
        // A share of the hazard's damage: a blade's 10 takes 5 from a creature. At 0, blades and
        // bars leave creatures alone altogether.
        GetMutableDefault<UVNCreatureSettings>()->BladeDamageToCreatures = 0.5f;
        GetMutableDefault<UVNCreatureSettings>()->PitVanishDepth = 1.5f;
    }
    void TearDown() override
    {
        // Undone in the reverse of SetUp's order, so the pins go while the game and its settings
        // scope are still there.
        Pinned.reset();
        Game.reset();
    }

    // A corridor of one obstacle module (and flats) whose tick the test drives.
    AVNPathway* Build(EVNModule Module, float LengthCm = 12000.0f, double Yaw = 0.0)
    {
        // The corridor stands away from the origin, so local and world points differ even without
        // a turn; tests have to convert with World_ and Local.
        AVNPathway* Pathway = Game->Spawn<AVNPathway>(FTransform(FRotator(0.0, Yaw, 0.0), FVector(3000.0, -2000.0, 0.0)));
        FVNCorridorRequest Request;
        // The fixed seed gives the same plan on each run, so positions read from the layouts are
        // repeatable.
        Request.Seed = 11;
        Request.TripDistance = 800.0f;
        Request.OnlyModule = static_cast<uint8>(Module);
        Pathway->BuildCorridor(LengthCm, 1, Request);
        // With its own tick left on, the pathway would also run its hazards inside Game->Step,
        // before the test has set the scene, and each frame would count twice.
        Pathway->SetActorTickEnabled(false);
        return Pathway;
    }
    // A flat corridor whose only hazard is the collapse wave chasing the party.
    AVNPathway* BuildChaseCorridor()
    {
        // Replaces all recipes by one made of flats. The recipe's chase flag and the general
        // bCollapseWave switch are both set, since without the switch no run is built. The
        // corridor must then come from BuildSeededCorridor, which names no single module and so
        // leaves the choice to the recipes.
        UVNGenerationSettings* Generation = GetMutableDefault<UVNGenerationSettings>();
        FVNCorridorRecipe Chase;
        Chase.Name = "chase";
        Chase.Modules = {{EVNModule::Flat, 1.0f}};
        Chase.bChaseWave = true;
        Generation->Recipes = {Chase};
        Generation->bCollapseWave = true;
        return BuildSeededCorridor(20000.0f);
    }
    // The recipes' corridor of seed 5 and an 800 cm trip at the origin, whose tick the test drives.
    AVNPathway* BuildSeededCorridor(float LengthCm)
    {
        // At the origin and unturned, so here local and world coordinates are the same.
        AVNPathway* Pathway = Game->Spawn<AVNPathway>(FTransform(FVector(0.0, 0.0, 0.0)));
        FVNCorridorRequest Request;
        Request.Seed = 5;
        Request.TripDistance = 800.0f;
        Pathway->BuildCorridor(LengthCm, 1, Request);
        Pathway->SetActorTickEnabled(false);
        return Pathway;
    }
    static FVector World_(const AVNPathway* Pathway, const FVector& Local) { return Pathway->GetActorTransform().TransformPosition(Local); }
    static FVector Local(const AVNPathway* Pathway, const FVector& WorldPoint)
    {
        return Pathway->GetActorTransform().InverseTransformPosition(WorldPoint);
    }
    // The result of FloorAt is dropped, and Floor starts at 0, so this is meant for places known
    // to have a floor; over a hole the height returned tells nothing.
    static float FloorUnder(const AVNPathway* Pathway, float X)
    {
        float Floor = 0.0f;
        Pathway->FloorAt(X, Floor);
        return Floor;
    }
    // Puts a character's feet at a point of the corridor, standing still.
    static void Stand(ACharacter* Character, const AVNPathway* Pathway, const FVector& LocalFeet)
    {
        // An actor's location is its capsule's centre, taken here as 92 cm above the feet.
        // Creatures of another half height need the difference added to LocalFeet by the caller.
        Character->SetActorLocation(World_(Pathway, LocalFeet + FVector(0.0, 0.0, 92.0)));
        Character->GetCharacterMovement()->Velocity = FVector(0.0, 0.0, 0.0);
        // Clearing the pending launch as well means that a launch found after the hazards' tick
        // was given in that very frame.
        Character->GetCharacterMovement()->PendingLaunchVelocity = FVector(0.0, 0.0, 0.0);
    }
    AVNCharacter* Player(const AVNPathway* Pathway, const FVector& LocalFeet)
    {
        AVNCharacter* Character = Game->Spawn<AVNCharacter>(FTransform(World_(Pathway, LocalFeet + FVector(0.0, 0.0, 92.0))));
        // Enough health to outlast seconds of repeated hits; the checks count down from this 1000,
        // since SetMax fills the current health too.
        Character->HealthComp->SetMax(1000.0f);
        return Character;
    }
    // One frame: the world moves, then the hazards look at the world as it is.
    void Step(AVNPathway* Pathway)
    {
        Game->Step();
        Pathway->TickHazards(Frame);
    }

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    std::unique_ptr<Vorna::PathwayTest::FPinnedSettings> Pinned;
};

// What the hazards did to one character over a stretch of frames.
struct FHits
{
    // The three lists run in step: entry n of each belongs to hit n. Times are the pathway's
    // hazard time in seconds.
    std::vector<double> Times;
    std::vector<float> Damage;
    std::vector<FVector> Launches;
};
} // namespace

// Two players are held 45 cm to either side of the first blade for five seconds and every loss of
// health is recorded with its time and launch. Running it at three yaws shows that the knock is
// worked out in the corridor's frame and then turned into the world's.
TEST_F(FPathwayHazardTest, ABladeHitsOncePerWindowAndKnocksAwayFromItsFaceHoweverTheCorridorIsTurned)
{
    for (const double Yaw : {0.0, 90.0, -135.0})
    {
        AVNPathway* Pathway = Build(EVNModule::SwingingBlades, 12000.0f, Yaw);
        ASSERT_FALSE(Pathway->BladeLayouts.empty());
        const float X = Pathway->BladeLayouts[0].Position;
        const float Floor = FloorUnder(Pathway, X);
        const double Sides[2] = {45.0, -45.0};
        AVNCharacter* Players[2] = {Player(Pathway, FVector(X, Sides[0], Floor)), Player(Pathway, FVector(X, Sides[1], Floor))};
        FHits Hits[2];
        for (int32 Index = 0; Index < 60 * 5; ++Index)
        {
            float Before[2];
            for (int32 Side = 0; Side < 2; ++Side)
            {
                Stand(Players[Side], Pathway, FVector(X, Sides[Side], Floor));
                // Taken before the step, because damage is read as the health before less the
                // health after.
                Before[Side] = Players[Side]->HealthComp->Current;
            }
            Step(Pathway);
            // Read after the step, so it is the pose the hit was judged with. The knock must point
            // from the blade towards the player: with the player at 45 and the blade at 20 the
            // difference is 25, so the local Y of the launch has to be positive too.
            const double BladeY = Local(Pathway, Pathway->BladeMeshes[0]->GetComponentLocation()).Y;
            for (int32 Side = 0; Side < 2; ++Side)
            {
                const float Taken = Before[Side] - Players[Side]->HealthComp->Current;
                if (Taken > 0.0f)
                {
                    Hits[Side].Times.push_back(Pathway->HazardTime());
                    Hits[Side].Damage.push_back(Taken);
                    const FVector Launch = Players[Side]->GetCharacterMovement()->PendingLaunchVelocity;
                    Hits[Side].Launches.push_back(Launch);
                    const double LocalKnockY = Pathway->GetActorTransform().InverseTransformVector(Launch).Y;
                    EXPECT_GT(LocalKnockY * (Sides[Side] - BladeY), 0.0) << "yaw " << Yaw << ": knocked into the swing";
                }
            }
        }
        for (int32 Side = 0; Side < 2; ++Side)
        {
            // At least two hits are needed, or the check of the time between hits would never run.
            ASSERT_GE(Hits[Side].Times.size(), 2u) << "yaw " << Yaw << " side " << Sides[Side];
            for (size_t Hit = 0; Hit < Hits[Side].Times.size(); ++Hit)
            {
                EXPECT_EQ(Hits[Side].Damage[Hit], 10.0f);
                EXPECT_NEAR(Hits[Side].Launches[Hit].Size2D(), 600.0, 1e-6);
                // The lift does not follow the knockback: it is 300 for a blade's 6 m/s and also
                // for a push of 4 m/s or one without direction.
                EXPECT_EQ(Hits[Side].Launches[Hit].Z, 300.0);
                if (Hit > 0)
                {
                    // The hit window is 0.8 s for each character; the tiny allowance is for
                    // rounding in the subtraction.
                    EXPECT_GE(Hits[Side].Times[Hit] - Hits[Side].Times[Hit - 1], 0.8 - 1e-9);
                }
            }
            // TakeHitCount hands over the count and sets it back to zero, which is why the second
            // call finds nothing.
            EXPECT_EQ(Pathway->TakeHitCount(Players[Side]), static_cast<int32>(Hits[Side].Times.size()));
            EXPECT_EQ(Pathway->TakeHitCount(Players[Side]), 0);
        }
        // The next yaw builds at the same place, so this corridor and its players have to be gone
        // first.
        Pathway->Destroy();
        Players[0]->Destroy();
        Players[1]->Destroy();
    }
}

TEST_F(FPathwayHazardTest, ARollDodgesABladeAndGodModeIsKnockedButNotHurt)
{
    AVNPathway* Pathway = Build(EVNModule::SwingingBlades);
    ASSERT_FALSE(Pathway->BladeLayouts.empty());
    const float X = Pathway->BladeLayouts[0].Position;
    const float Floor = FloorUnder(Pathway, X);
    // Whether dodged hits count for the obstacle telemetry: they do not, nothing landed.
    struct FCase { bool bDodging; bool bGodMode; bool bHurt; bool bLaunched; };
    // A roll avoids the hit altogether, with no damage, launch or count. God mode stops the damage
    // alone: the character is still launched, and the hit still counts.
    for (const FCase Case : {FCase{false, false, true, true}, FCase{true, false, false, false}, FCase{false, true, false, true}})
    {
        AVNCharacter* Character = Player(Pathway, FVector(X, 0.0, Floor));
        bool bLaunched = false;
        for (int32 Index = 0; Index < 60 * 4; ++Index)
        {
            Stand(Character, Pathway, FVector(X, 0.0, Floor));
            Game->Step();
            // The character's own frame sets its guards; the roll holds them while the hazards look.
            Character->HealthComp->bDodging = Case.bDodging;
            Character->HealthComp->bGodMode = Case.bGodMode;
            Pathway->TickHazards(Frame);
            // Remembered over the frames, because Stand wipes the pending launch at the start of
            // the next one.
            bLaunched = bLaunched || !Character->GetCharacterMovement()->PendingLaunchVelocity.IsNearlyZero();
        }
        EXPECT_EQ(Character->HealthComp->Current < 1000.0f, Case.bHurt) << Case.bDodging << Case.bGodMode;
        EXPECT_EQ(bLaunched, Case.bLaunched) << Case.bDodging << Case.bGodMode;
        EXPECT_EQ(Pathway->TakeHitCount(Character) > 0, Case.bLaunched) << Case.bDodging << Case.bGodMode;
        Character->Destroy();
    }
}

TEST_F(FPathwayHazardTest, ASpinningBarKnocksTheWayItSweeps)
{
    AVNPathway* Pathway = Build(EVNModule::SpinningBar);
    ASSERT_FALSE(Pathway->SpinLayouts.empty());
    const FVNSpinBarLayout& Bar = Pathway->SpinLayouts[0];
    const float Floor = FloorUnder(Pathway, Bar.Position);
    // Held 150 cm to the side of the pivot, where the turning bar sweeps past and has a clear
    // sideways direction.
    AVNCharacter* Character = Player(Pathway, FVector(Bar.Position, 150.0, Floor));
    // One turn at the slowest allowed period plus 18 frames, or 0.3 s, so the bar must come by
    // whatever period was drawn. The loop ends at the first hit.
    const int32 Frames = static_cast<int32>(GetDefault<UVNGenerationSettings>()->SpinPeriodMax * 60.0f + 18.0f);
    int32 Hits = 0;
    for (int32 Index = 0; Index < Frames && Hits == 0; ++Index)
    {
        Stand(Character, Pathway, FVector(Bar.Position, 150.0, Floor));
        Step(Pathway);
        const FVector Launch = Character->GetCharacterMovement()->PendingLaunchVelocity;
        if (Launch.IsNearlyZero())
        {
            continue;
        }
        ++Hits;
        // The level direction from the pivot to the character. The launch is still pending, so the
        // character has not moved since it was hit.
        const FVector Out = (Character->GetActorLocation() - Pathway->SpinPivotPoint(0)).GetSafeNormal2D();
        const FVector Flat(Launch.X, Launch.Y, 0.0);
        EXPECT_NEAR(FVector::DotProduct(Flat, Out), 0.0, 1e-6) << "tangential";
        // The sign of the cross product tells the sense of turning. With Out (0, 1) and a launch
        // of (-400, 0) its Z is 0 * 0 - 1 * -400 = 400, so the bar's Direction must be positive as
        // well.
        EXPECT_GT(FVector::CrossProduct(Out, Flat).Z * Bar.Direction, 0.0) << "the way the bar turns";
        EXPECT_NEAR(Flat.Size(), 400.0, 1e-6);
        EXPECT_EQ(Character->HealthComp->Current, 995.0f);
    }
    EXPECT_EQ(Hits, 1) << "hit within the slowest turn";
}

// With no player about, blades and bars still look for creatures while those take a share of the hit.
TEST_F(FPathwayHazardTest, ABladeOrBarHurtsACreatureAloneByItOnlyWhileCreaturesTakeAShare)
{
    struct FCase
    {
        EVNModule Module;
        float Share;
        bool bHurt;
    };
    const FCase Cases[] = {
        {EVNModule::SwingingBlades, 0.5f, true},
        {EVNModule::SwingingBlades, 0.0f, false},
        {EVNModule::SpinningBar, 0.5f, true},
        {EVNModule::SpinningBar, 0.0f, false},
    };
    for (const FCase& Case : Cases)
    {
        GetMutableDefault<UVNCreatureSettings>()->BladeDamageToCreatures = Case.Share;
        AVNPathway* Pathway = Build(Case.Module);
        const bool bBlade = Case.Module == EVNModule::SwingingBlades;
        ASSERT_FALSE(bBlade ? Pathway->BladeLayouts.empty() : Pathway->SpinLayouts.empty());
        const float X = bBlade ? Pathway->BladeLayouts[0].Position : Pathway->SpinLayouts[0].Position;
        // The same places as in the player tests, 45 cm beside the blade and 150 cm beside the
        // bar's pivot, which are known to be reached.
        const FVector Feet(X, bBlade ? 45.0 : 150.0, FloorUnder(Pathway, X));
        AVNCreature* Creature = Game->Spawn<AVNCreature>(FTransform(World_(Pathway, Feet + FVector(0.0, 0.0, 92.0))));
        // Set by hand so that the share alone decides the outcome; a dead creature, for one, is
        // never hit.
        Creature->State = EVNCreatureState::Chasing;
        Creature->HealthComp->SetMax(500.0f);
        // Stops at the first loss of health. With a share of 0 it runs all five seconds, long
        // enough for a player at this place to be hit at least twice by a blade.
        for (int32 Index = 0; Index < 60 * 5 && Creature->HealthComp->Current == 500.0f; ++Index)
        {
            Stand(Creature, Pathway, Feet);
            Step(Pathway);
        }
        EXPECT_EQ(Creature->HealthComp->Current < 500.0f, Case.bHurt) << (bBlade ? "blade" : "bar") << " share " << Case.Share;
        Creature->Destroy();
        Pathway->Destroy();
        Game->Step();
    }
}

TEST_F(FPathwayHazardTest, ARiftBarHurtsCharactersAndPassesCreatures)
{
    AVNPathway* Pathway = Build(EVNModule::LowRift);
    ASSERT_FALSE(Pathway->RiftBars.empty());
    const float X = static_cast<float>(Local(Pathway, Pathway->RiftBars[0]->GetComponentLocation()).X);
    const float Floor = FloorUnder(Pathway, X);
    // Player and creature stand equally far from the bar, 20 cm past it and 100 cm to either side,
    // so the different outcome comes from what they are. The offset along X also fixes the knock's
    // direction as forward.
    AVNCharacter* Character = Player(Pathway, FVector(X + 20.0f, -100.0, Floor));
    AVNCreature* Creature = Game->Spawn<AVNCreature>(FTransform(World_(Pathway, FVector(X + 20.0f, 100.0, Floor + 92.0))));
    Creature->State = EVNCreatureState::Chasing;
    Creature->HealthComp->SetMax(500.0f);
    Stand(Character, Pathway, FVector(X + 20.0f, -100.0, Floor));
    Stand(Creature, Pathway, FVector(X + 20.0f, 100.0, Floor));
    // One tick without a world step is enough: the bar does not have to swing round, and nobody
    // moves from where Stand put them.
    Pathway->TickHazards(Frame);
    EXPECT_EQ(Character->HealthComp->Current, 993.0f);
    const FVector Knock = Pathway->GetActorTransform().InverseTransformVector(Character->GetCharacterMovement()->PendingLaunchVelocity);
    EXPECT_NEAR(Knock.X, 300.0, 1e-6) << "away from the bar along the corridor, at 3 m/s";
    EXPECT_NEAR(Knock.Y, 0.0, 1e-6);
    // Unhurt although BladeDamageToCreatures is 0.5 here: that share does not open rift bars to
    // creatures.
    EXPECT_EQ(Creature->HealthComp->Current, 500.0f);
    EXPECT_TRUE(Creature->GetCharacterMovement()->PendingLaunchVelocity.IsNearlyZero());
}

TEST_F(FPathwayHazardTest, EveryRiftBarOfACorridorHurtsAPlayerStandingByIt)
{
    AVNPathway* Pathway = Build(EVNModule::LowRift, 30000.0f);
    ASSERT_GT(Pathway->RiftBars.size(), 1u);
    for (size_t Index = 0; Index < Pathway->RiftBars.size(); ++Index)
    {
        const float X = static_cast<float>(Local(Pathway, Pathway->RiftBars[Index]->GetComponentLocation()).X);
        const float Floor = FloorUnder(Pathway, X);
        // A new player for each bar starts with full health and no running hit window, so an
        // earlier bar's hit cannot hide a later one.
        AVNCharacter* Character = Player(Pathway, FVector(X + 20.0f, -100.0, Floor));
        Stand(Character, Pathway, FVector(X + 20.0f, -100.0, Floor));
        Pathway->TickHazards(Frame);
        EXPECT_EQ(Character->HealthComp->Current, 993.0f) << "bar " << Index << " of " << Pathway->RiftBars.size() << " at " << X;
        Character->Destroy();
    }
}

TEST_F(FPathwayHazardTest, ATileFallsAfterItsDelayAndComesBackAlsoAfterWeeksOfUptime)
{
    for (const float Boot : {0.0f, 1.0e7f})
    {
        // Moves the clock on in a single tick before the corridor is built. Near 1.0e7 s, about
        // 116 days, neighbouring floats lie a whole second apart, so the fall comes on the right
        // frame only if hazard times are kept as doubles.
        World->Tick(Boot);
        AVNPathway* Pathway = Build(EVNModule::CrumblingPath);
        ASSERT_FALSE(Pathway->TileMeshes.empty());
        const AVNPathway::FTileRecord Tile = Pathway->TileLayouts[0];
        const FVector OnTile((Tile.Start + Tile.End) / 2.0f, 0.0, Tile.Floor);
        AVNCharacter* Character = Player(Pathway, OnTile);
        // The hazards are ticked inside the condition, so the loop stops in the frame that arms
        // the tile. TileFallAt is -1 for an untouched tile and otherwise the hazard time at which
        // it falls.
        ASSERT_TRUE(Game->StepUntil([&] { Pathway->TickHazards(Frame); return Pathway->TileFallAt[0] >= 0.0; }, 30));
        // The clock has not moved since the tile was armed, so now plus the delay is the expected
        // moment of the fall.
        const double FallsAt = Pathway->HazardTime() + Tile.FallDelay;
        double Shake = 0.0;
        const double StartZ = Character->GetActorLocation().Z;
        bool bDropped = false;
        // Runs past the fall with time left to drop: a delay of 1 s gives 1.25 + 0.6 = 1.85 s.
        // Stand is not called in this loop, so the character is free to fall with the tile.
        for (int32 Index = 0; Index < static_cast<int32>((Tile.FallDelay * 1.25f + 0.6f) * 60.0f); ++Index)
        {
            Step(Pathway);
            const double Now = Pathway->HazardTime();
            // A tile at rest has its mesh 30 cm below its floor height; the largest departure from
            // that is kept.
            Shake = std::max(Shake, std::fabs(Pathway->TileMeshes[0]->GetRelativeLocation().Z - (Tile.Floor - 30.0f)));
            // The half frame on either side of the fall is left unchecked, since there rounding
            // decides which frame it lands in.
            if (Now < FallsAt - 0.5 * Frame)
            {
                ASSERT_FALSE(Pathway->IsTileDown(0)) << Boot << " s up: down " << FallsAt - Now << " s early";
            }
            if (Now > FallsAt + 0.5 * Frame)
            {
                ASSERT_TRUE(Pathway->IsTileDown(0)) << Boot << " s up: still up " << Now - FallsAt << " s late";
                EXPECT_EQ(Pathway->TileMeshes[0]->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
            }
            bDropped = bDropped || StartZ - Character->GetActorLocation().Z > 100.0;
        }
        EXPECT_GT(Shake, 0.5) << Boot;
        EXPECT_TRUE(bDropped) << Boot;
        // Takes the character off the tile, or it could arm the tile again as soon as it is back.
        Stand(Character, Pathway, FVector(200.0, 0.0, 0.0));
        // These 3.5 s pass without a hazard tick, so the single tick below has to bring the tile
        // back from the clock alone. The character is put back before that tick in case it moved
        // meanwhile.
        Game->Step(static_cast<int32>((GetDefault<UVNGenerationSettings>()->CrumbleBackSeconds + 0.5f) * 60.0f));
        Stand(Character, Pathway, FVector(200.0, 0.0, 0.0));
        Pathway->TickHazards(Frame);
        EXPECT_FALSE(Pathway->IsTileDown(0)) << Boot;
        EXPECT_EQ(Pathway->TileFallAt[0], -1.0) << Boot;
        EXPECT_EQ(Pathway->TileMeshes[0]->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics) << Boot;
        Pathway->Destroy();
        Character->Destroy();
    }
}

TEST_F(FPathwayHazardTest, APlateHeldOpensItsGateWhichClosesAfterTheHold)
{
    AVNPathway* Pathway = Build(EVNModule::PressurePlates);
    ASSERT_FALSE(Pathway->GateWalls.empty());
    ASSERT_GE(Pathway->PlateLayouts.size(), 2u);
    const float Hold = GetDefault<UVNGenerationSettings>()->PlateHoldSeconds;
    const AVNPathway::FPlateRecord Before = Pathway->PlateLayouts[0];
    // Six metres before the first plate, well off both plates that are tried.
    const FVector Away(Before.X - 600.0f, 0.0, Before.Floor);
    AVNCharacter* Character = Player(Pathway, Away);
    const UStaticMeshComponent* Gate = Pathway->GateWalls[0];
    // Either of the first two plates must open gate 0 by itself. The second round also starts from
    // a gate that has been opened and shut once.
    for (const int32 Plate : {0, 1})
    {
        Stand(Character, Pathway, Away);
        Pathway->TickHazards(Frame);
        EXPECT_NE(Gate->GetCollisionEnabled(), ECollisionEnabled::NoCollision) << "plate " << Plate << ": shut at first";
        Stand(Character, Pathway, FVector(Pathway->PlateLayouts[Plate].X, 0.0, Pathway->PlateLayouts[Plate].Floor));
        Step(Pathway);
        // OpenGates holds one bit for each gate, and bit 0 is the first gate. The wall's collision
        // is checked beside it, since that is what actually stops a player.
        EXPECT_EQ(Pathway->OpenGates & 1, 1) << "plate " << Plate;
        EXPECT_EQ(Gate->GetCollisionEnabled(), ECollisionEnabled::NoCollision) << "plate " << Plate;
        Stand(Character, Pathway, Away);
        // Half of the 2 s hold, 60 frames, when the gate must still be open. The next loop adds
        // the other half and 0.4 s, ending 2.4 s after the step off.
        for (int32 Index = 0; Index < static_cast<int32>(Hold * 0.5f * 60.0f); ++Index)
        {
            Step(Pathway);
        }
        EXPECT_EQ(Pathway->OpenGates & 1, 1) << "plate " << Plate << ": held open after the step off";
        for (int32 Index = 0; Index < static_cast<int32>((Hold * 0.5f + 0.4f) * 60.0f); ++Index)
        {
            Step(Pathway);
        }
        EXPECT_EQ(Pathway->OpenGates & 1, 0) << "plate " << Plate;
        EXPECT_NE(Gate->GetCollisionEnabled(), ECollisionEnabled::NoCollision) << "plate " << Plate;
    }
}

TEST_F(FPathwayHazardTest, GatesPastTheOpenMasksBitsNeverBlockTheCorridor)
{
    AVNPathway* Pathway = Build(EVNModule::PressurePlates, 150000.0f);
    ASSERT_GT(Pathway->GateWalls.size(), 32u) << "a corridor with more gates than the mask has bits";
    for (size_t Gate = 0; Gate < Pathway->GateWalls.size(); ++Gate)
    {
        const bool bBlocks = Pathway->GateWalls[Gate]->GetCollisionEnabled() != ECollisionEnabled::NoCollision;
        // Gates 0 to 30 have a usable bit and start shut. From gate 31 on no bit could ever open
        // them, so they are built without collision instead of closing the corridor for good.
        // Nothing is ticked here: this is the state the build leaves.
        EXPECT_EQ(bBlocks, Gate <= 30) << "gate " << Gate;
    }
}

TEST_F(FPathwayHazardTest, ACollapseWaveCatchesWhoStaysAndNotWhoSprintsAhead)
{
    UVNGenerationSettings* Generation = GetMutableDefault<UVNGenerationSettings>();
    AVNPathway* Pathway = BuildChaseCorridor();
    ASSERT_FALSE(Pathway->WaveRuns.empty());
    const AVNPathway::FWaveRun Run = Pathway->WaveRuns[0];
    const FVector Stay(Run.Start + 150.0f, 0.0, FloorUnder(Pathway, Run.Start + 150.0f));
    AVNCharacter* Stayer = Player(Pathway, Stay);
    AVNCharacter* Runner = Player(Pathway, Stay + FVector(0.0, 100.0, 0.0));
    const float Sprint = GetDefault<UVNPlayerSettings>()->SprintSpeed * 100.0f;
    // The case rests on this: a runner no faster than the wave would be caught as well.
    ASSERT_GT(Sprint, Generation->WaveSpeed * 100.0f);
    float RunnerX = Stay.X;
    // Time for the wave to cover the stayer's 1.5 m, plus its start delay and some slack: 1.5 / 4
    // + 1 + 0.5 + 0.3 = 2.175 s, or 130 frames.
    const int32 Wait = static_cast<int32>((1.5f / Generation->WaveSpeed + Generation->WaveStartDelay + 0.5f + 0.3f) * 60.0f);
    for (int32 Index = 0; Index < Wait; ++Index)
    {
        // Moved by hand at sprint speed and stopped 100 cm before the run's end, so the runner
        // never leaves the stretch that the wave covers.
        RunnerX = std::min(RunnerX + Sprint * Frame, Run.End - 100.0f);
        Stand(Stayer, Pathway, Stay);
        Stand(Runner, Pathway, FVector(RunnerX, 100.0, FloorUnder(Pathway, RunnerX)));
        Step(Pathway);
        // About 0.3 s in, well inside the start delay of 1 s: the run has been entered, but its
        // front has not moved yet.
        if (Index == 18)
        {
            EXPECT_NEAR(Pathway->WaveFrontAt(0), Run.Start, 1.0);
            EXPECT_FALSE(Pathway->IsCaughtByWave(Stayer));
        }
        EXPECT_FALSE(Pathway->IsCaughtByWave(Runner)) << "frame " << Index;
    }
    EXPECT_TRUE(Pathway->IsCaughtByWave(Stayer));
    const UStaticMeshComponent* Front = Pathway->WaveFronts[0];
    EXPECT_FALSE(Front->IsHiddenInGame());
    EXPECT_NEAR(Front->GetRelativeLocation().X, Pathway->WaveFrontAt(0) + 10.0f, 30.0);
}

TEST_F(FPathwayHazardTest, CreaturesGoOnlyWhenDownInAPitOrFarBelowTheFloor)
{
    AVNPathway* Pathway = Build(EVNModule::Gap);
    const FVNCorridorPiece* Gap = nullptr;
    for (const FVNCorridorPiece& Piece : Pathway->GetPlan().Pieces)
    {
        // Keeps the last gap whose hole is longer than 200 cm. Extra is the hole's length and the
        // hole begins at the piece's start, so a piece with Start 1000 and Extra 300 has its
        // hole's middle at 1150.
        Gap = Piece.Module == EVNModule::Gap && Piece.Extra > 200.0f ? &Piece : Gap;
    }
    ASSERT_NE(Gap, nullptr);
    const float Middle = Gap->Start + Gap->Extra / 2.0f;
    float PitFloor = 0.0f;
    ASSERT_TRUE(Vorna::Corridor::PitFloorAt(Pathway->GetPlan(), Middle, PitFloor));
    // Ten centimetres past the edge the centre is over the hole while the feet are still at floor
    // height, so position along the corridor alone must not make a creature go.
    const float Lip = Gap->Start + 10.0f;
    const float Before = Gap->Start - 300.0f;
    const float Floor = FloorUnder(Pathway, Before);
    struct FCase { const char* Name; float X; float Feet; EMovementMode Mode; EVNCreatureState State; bool bGoes; };
    // Two rules are tried. In the pit a creature goes once it stands on the bottom, unless it is
    // still emerging. Elsewhere the depth below the floor decides: PitVanishDepth is 1.5 m, so 160
    // cm down goes even while falling, and 100 cm stays.
    const FCase Cases[] = {
        {"on the pit's floor", Middle, PitFloor, MOVE_Walking, EVNCreatureState::Chasing, true},
        {"on the lip, centre over the hole", Lip, Gap->FloorStart, MOVE_Walking, EVNCreatureState::Chasing, false},
        {"still falling in the pit", Middle, PitFloor + 300.0f, MOVE_Falling, EVNCreatureState::Chasing, false},
        {"emerging on the pit's floor", Middle, PitFloor, MOVE_Walking, EVNCreatureState::Emerging, false},
        {"far below a floor", Before, Floor - 160.0f, MOVE_Falling, EVNCreatureState::Chasing, true},
        {"a little below a floor", Before, Floor - 100.0f, MOVE_Falling, EVNCreatureState::Chasing, false},
    };
    for (const FCase& Case : Cases)
    {
        AVNCreature* Creature = Game->Spawn<AVNCreature>(FTransform(World_(Pathway, FVector(Case.X, 0.0, Case.Feet + 200.0f))));
        const double Half = Creature->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
        // The half height is known only once the creature exists, so it is spawned higher up and
        // then set with its feet exactly at Case.Feet.
        Creature->SetActorLocation(World_(Pathway, FVector(Case.X, 0.0, Case.Feet + Half)));
        // No world step follows before the hazards look, so the mode, state and place set here are
        // what they see.
        Creature->GetCharacterMovement()->SetMovementMode(Case.Mode);
        Creature->State = Case.State;
        Pathway->AddCreature(Creature);
        // The tick may destroy the creature, so from here on it is reached through the weak
        // pointer and never through the raw one.
        const TWeakObjectPtr<AVNCreature> Weak(Creature);
        Pathway->TickHazards(Frame);
        EXPECT_EQ(!Weak.IsValid(), Case.bGoes) << Case.Name;
        if (AVNCreature* Left = Weak.Get())
        {
            Left->Destroy();
        }
    }
}

// The tiles count as floor, and their pit is only the pit depth deep: a creature that dropped
// through a fallen tile goes once it stands down there, however deep the vanishing depth.
TEST_F(FPathwayHazardTest, ACreatureDownInTheCrumblingPathsPitGoesWhateverTheVanishingDepth)
{
    AVNPathway* Pathway = Build(EVNModule::CrumblingPath);
    ASSERT_FALSE(Pathway->TileLayouts.empty());
    const AVNPathway::FTileRecord Tile = Pathway->TileLayouts[0];
    const float Middle = (Tile.Start + Tile.End) / 2.0f;
    float PitFloor = 0.0f;
    ASSERT_TRUE(Vorna::Corridor::PitFloorAt(Pathway->GetPlan(), Middle, PitFloor));
    struct FCase { const char* Name; float Feet; EMovementMode Mode; bool bGoes; };
    const FCase Cases[] = {
        {"on the pit's floor", PitFloor, MOVE_Walking, true},
        {"falling into the pit", PitFloor + 120.0f, MOVE_Falling, false},
        {"on a standing tile", Tile.Floor, MOVE_Walking, false},
    };
    const float PitDepth = Pathway->GetPlan().Params.PitDepth;
    // Both depths are in metres. With the first, a creature on the bottom is no further down than
    // the vanishing depth itself, so the rule for depth cannot be what the case rests on.
    for (const float VanishDepth : {PitDepth, 5.0f})
    {
        GetMutableDefault<UVNCreatureSettings>()->PitVanishDepth = VanishDepth;
        for (const FCase& Case : Cases)
        {
            SCOPED_TRACE(::testing::Message() << Case.Name << ", vanishing " << VanishDepth << " m down");
            AVNCreature* Creature = Game->Spawn<AVNCreature>(FTransform(World_(Pathway, FVector(Middle, 0.0, Case.Feet + 200.0f))));
            const double Half = Creature->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
            Creature->SetActorLocation(World_(Pathway, FVector(Middle, 0.0, Case.Feet + Half)));
            Creature->GetCharacterMovement()->SetMovementMode(Case.Mode);
            Creature->State = EVNCreatureState::Chasing;
            Pathway->AddCreature(Creature);
            const TWeakObjectPtr<AVNCreature> Weak(Creature);
            Pathway->TickHazards(Frame);
            EXPECT_EQ(!Weak.IsValid(), Case.bGoes);
            if (AVNCreature* Left = Weak.Get())
            {
                Left->Destroy();
            }
        }
    }
}

// As in a trip: a creature chasing a player over a crumbled path drops into the pit and goes from
// its bottom, as from any pit, with the shipped vanishing depth (it was left to hop at the pit's wall).
TEST_F(FPathwayHazardTest, ACreatureThatDropsThroughFallenTilesGoesFromThePitsBottom)
{
    GetMutableDefault<UVNCreatureSettings>()->PitVanishDepth = 2.0f;
    // Far longer than the eight seconds the loop below may take, so no tile comes back under or
    // over the creature.
    GetMutableDefault<UVNGenerationSettings>()->CrumbleBackSeconds = 60.0f;
    AVNPathway* Pathway = Build(EVNModule::CrumblingPath);
    const FVNCorridorPiece* Crumbling = nullptr;
    for (const FVNCorridorPiece& Piece : Pathway->GetPlan().Pieces)
    {
        Crumbling = Crumbling ? Crumbling : (Piece.Module == EVNModule::CrumblingPath ? &Piece : nullptr);
    }
    ASSERT_NE(Crumbling, nullptr);
    ASSERT_FALSE(Pathway->TileLayouts.empty());
    const AVNPathway::FTileRecord Tile = Pathway->TileLayouts[0];
    // The target waits at the far end of the crumbling piece, which makes the creature head across
    // the pit.
    AVNCharacter* Target = Player(Pathway, FVector(Crumbling->End - 100.0f, 0.0, Crumbling->FloorEnd));
    // Sets every tile to fall now, so there is none left to stand on further along. Edit is the
    // way to write to this replicated list.
    for (double& FallAt : Pathway->TileFallAt.Edit())
    {
        FallAt = Pathway->HazardTime();
    }
    AVNCreature* Creature = Game->Spawn<AVNCreature>(FTransform(World_(Pathway, FVector((Tile.Start + Tile.End) / 2.0f, 0.0, Tile.Floor + 150.0f))));
    Creature->SetTarget(Target);
    Pathway->AddCreature(Creature);
    const TWeakObjectPtr<AVNCreature> Weak(Creature);
    const double Half = Creature->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    FVector Last = Local(Pathway, Creature->GetActorLocation());
    for (int32 Index = 0; Index < 8 * 60 && Weak.IsValid(); ++Index)
    {
        // The fixture's Step is not used, because the position has to be read between the world
        // step and the hazards' tick, which may remove the creature. Last thus holds the place it
        // vanished from.
        Game->Step();
        Last = Local(Pathway, Weak->GetActorLocation());
        Pathway->TickHazards(Frame);
    }
    EXPECT_FALSE(Weak.IsValid()) << "still about, at " << Last.ToString();
    float PitFloor = 0.0f;
    ASSERT_TRUE(Vorna::Corridor::PitFloorAt(Pathway->GetPlan(), static_cast<float>(Last.X), PitFloor)) << Last.ToString();
    // Last is the capsule's centre, so the half height comes off to get the feet, which must be
    // within 50 cm of the bottom.
    EXPECT_LT(Last.Z - Half, PitFloor + 50.0) << "gone from the pit's bottom";
}

TEST_F(FPathwayHazardTest, TheBarrierStandsOnTheFloorOffAnyHoleAndNeverNearTheExit)
{
    // Ten metres ahead, so giving SpawnBarrier a point 1000 cm before Asked asks for a barrier
    // right at the middle of the piece, where a step, shaft or hole may be.
    GetMutableDefault<UVNPathwaySettings>()->BarrierAhead = 10.0f;
    GetMutableDefault<UVNPathwaySettings>()->BarrierHealth = 50.0f;
    for (const EVNModule Module : {EVNModule::StepUp, EVNModule::ShaftDown, EVNModule::Gap})
    {
        AVNPathway* Pathway = Build(Module, 20000.0f);
        for (const FVNCorridorPiece& Piece : Pathway->GetPlan().Pieces)
        {
            const float Asked = (Piece.Start + Piece.End) / 2.0f;
            // Skips pieces of other modules and those whose middle lies in the last 2000 cm, where
            // the refusal near the exit could come into play: in a corridor of 20000 cm, Asked
            // goes up to 18000.
            if (Piece.Module != Module || Asked + 1000.0f > Pathway->GetBuiltLength() - 1000.0f)
            {
                continue;
            }
            AVNBarrier* Barrier = Pathway->SpawnBarrier(FVNDangerScale(), World_(Pathway, FVector(Asked - 1000.0f, 0.0, 0.0)));
            ASSERT_NE(Barrier, nullptr) << Vorna::Corridor::ModuleName(Module);
            // The place is read back instead of being compared with Asked, since the barrier may
            // be moved to reach a floor.
            const FVector At = Local(Pathway, Barrier->GetActorLocation());
            float Floor = 0.0f;
            EXPECT_TRUE(Pathway->FloorAt(static_cast<float>(At.X), Floor)) << Vorna::Corridor::ModuleName(Module) << " at " << At.X;
            EXPECT_NEAR(At.Z, Floor, 0.01) << Vorna::Corridor::ModuleName(Module) << " at " << At.X;
            EXPECT_EQ(Pathway->GetStandingBarrier(), Barrier);
            Barrier->Destroy();
        }
        const float Limit = Pathway->GetBuiltLength() - (GetDefault<UVNPathwaySettings>()->ExitReach * 100.0f + 400.0f);
        // From 990 cm before the limit, a barrier 1000 cm ahead would stand 10 cm past it, so none
        // is made.
        EXPECT_EQ(Pathway->SpawnBarrier(FVNDangerScale(), World_(Pathway, FVector(Limit - 990.0f, 0.0, 0.0))), nullptr);
        Pathway->Destroy();
    }
}

TEST_F(FPathwayHazardTest, ASpawnedCreatureFacesItsTargetInATurnedCorridor)
{
    UVNCreatureSettings* Creatures = GetMutableDefault<UVNCreatureSettings>();
    ASSERT_FALSE(Creatures->Kinds.empty());
    AVNPathway* Pathway = Build(EVNModule::Pillars, 12000.0f, 90.0);
    AVNCharacter* Target = Player(Pathway, FVector(6000.0, 0.0, 0.0));
    for (const float Behind : {0.0f, 1.0f})
    {
        // Chances of 0 and 1 settle the draw, so one creature comes ahead of the target and one
        // behind it.
        Creatures->Kinds[0].SpawnBehindChance = Behind;
        FRandomStream Stream(3);
        AVNCreature* Creature = Pathway->SpawnCreature(0, FVNDangerScale(), Target->GetActorLocation(), Target, Stream, false);
        ASSERT_NE(Creature, nullptr);
        EXPECT_EQ(Creature->GetTarget(), Target);
        const FVector Facing = Pathway->GetActorTransform().InverseTransformVectorNoScale(Creature->GetActorForwardVector());
        const double Toward = Local(Pathway, Target->GetActorLocation()).X - Local(Pathway, Creature->GetActorLocation()).X;
        // Toward is positive when the target lies further along the corridor and negative when it
        // lies behind. Facing along X must have the same sign, so the one product serves both
        // cases.
        EXPECT_GT(Facing.X * Toward, 0.0) << "behind chance " << Behind;
        EXPECT_EQ(Pathway->GetCreatures().back().Get(), Creature);
    }
    FRandomStream Untouched(3);
    // A kind equal to the number of kinds is the first index out of range. The stream must be left
    // as it was, so a refused spawn does not shift the draws that follow.
    EXPECT_EQ(Pathway->SpawnCreature(static_cast<int32>(Creatures->Kinds.size()), FVNDangerScale(), Target->GetActorLocation(), Target,
                  Untouched, false), nullptr);
    EXPECT_EQ(Untouched.GetCurrentSeed(), 3) << "refused before any draw";
}

TEST_F(FPathwayHazardTest, OneHitPerWindowWhicheverHazardAndOnlyOnWhatItCanHurt)
{
    AVNPathway* Pathway = Build(EVNModule::Pillars);
    AVNCharacter* Runner = Player(Pathway, FVector(2000.0, 0.0, 0.0));
    UCharacterMovementComponent* Moves = Runner->GetCharacterMovement();
    // Calls the hit directly with damage, knockback in m/s, direction and a chosen time in
    // seconds, so the window can be tried without waiting for a hazard.
    Pathway->HitByHazard(Runner, 10.0f, 6.0f, FVector(1.0, 0.0, 0.0), 100.0);
    Pathway->HitByHazard(Runner, 5.0f, 4.0f, FVector(0.0, 1.0, 0.0), 100.5);
    EXPECT_EQ(Runner->HealthComp->Current, 990.0f) << "a second hazard inside the window deals nothing";
    EXPECT_TRUE(Moves->PendingLaunchVelocity.Equals(FVector(600.0, 0.0, 300.0), 1e-9));
    // 0.81 s after the first hit and just outside the window of 0.8 s, but only 0.31 s after the
    // ignored one. That it lands shows that the window runs from the last hit that counted.
    Pathway->HitByHazard(Runner, 5.0f, 4.0f, FVector(0.0, 0.0, 0.0), 100.81);
    EXPECT_EQ(Runner->HealthComp->Current, 985.0f);
    EXPECT_TRUE(Moves->PendingLaunchVelocity.Equals(FVector(0.0, 0.0, 300.0), 1e-9)) << "no direction still lifts";
    EXPECT_EQ(Pathway->TakeHitCount(Runner), 2);

    Moves->PendingLaunchVelocity = FVector(0.0, 0.0, 0.0);
    Runner->CombatComp->bDowned = true;
    Pathway->HitByHazard(Runner, 10.0f, 6.0f, FVector(1.0, 0.0, 0.0), 200.0);
    EXPECT_EQ(Runner->HealthComp->Current, 985.0f) << "downed: neither hurt";
    EXPECT_TRUE(Moves->PendingLaunchVelocity.IsNearlyZero()) << "nor pushed";
    EXPECT_EQ(Pathway->TakeHitCount(Runner), 0) << "nor counted";
    Runner->CombatComp->bDowned = false;
    // Only 0.1 s after the hit on the downed runner, so this one would be refused had that one
    // opened a window.
    Pathway->HitByHazard(Runner, 10.0f, 6.0f, FVector(1.0, 0.0, 0.0), 200.1);
    EXPECT_EQ(Runner->HealthComp->Current, 975.0f) << "an ignored hit does not start the window";

    struct FCase { float Share; EVNCreatureState State; float Health; bool bLaunched; };
    // Half of 10 leaves 500 - 5 = 495. With no share the creature is not pushed either, and a dead
    // one is left alone whatever the share.
    for (const FCase Case : {FCase{0.5f, EVNCreatureState::Chasing, 495.0f, true}, FCase{0.0f, EVNCreatureState::Chasing, 500.0f, false},
             FCase{0.5f, EVNCreatureState::Dead, 500.0f, false}})
    {
        GetMutableDefault<UVNCreatureSettings>()->BladeDamageToCreatures = Case.Share;
        AVNCreature* Creature = Game->Spawn<AVNCreature>(FTransform(World_(Pathway, FVector(2500.0, 0.0, 92.0))));
        Creature->HealthComp->SetMax(500.0f);
        Creature->State = Case.State;
        Pathway->HitByHazard(Creature, 10.0f, 6.0f, FVector(0.0, -1.0, 0.0), 300.0);
        EXPECT_EQ(Creature->HealthComp->Current, Case.Health) << Case.Share;
        EXPECT_EQ(!Creature->GetCharacterMovement()->PendingLaunchVelocity.IsNearlyZero(), Case.bLaunched) << Case.Share;
        Creature->Destroy();
    }
    // A null character must simply be passed over; coming back from the call is the whole check.
    Pathway->HitByHazard(nullptr, 10.0f, 6.0f, FVector(1.0, 0.0, 0.0), 400.0);
}

TEST_F(FPathwayHazardTest, ACreatureArmsATileAsAPlayerDoes)
{
    AVNPathway* Pathway = Build(EVNModule::CrumblingPath);
    ASSERT_FALSE(Pathway->TileLayouts.empty());
    const AVNPathway::FTileRecord Tile = Pathway->TileLayouts[0];
    AVNCreature* Creature = Game->Spawn<AVNCreature>(FTransform(World_(Pathway, FVector(Tile.Start + 30.0f, 0.0, Tile.Floor + 200.0f))));
    Creature->State = EVNCreatureState::Chasing;
    // Stand adds the 92 cm of a player, so that is taken off and the creature's own half height
    // put in. With a half height of 60 the centre comes to the tile's floor + 62, which leaves the
    // feet 2 cm above the tile.
    Stand(Creature, Pathway, FVector(Tile.Start + 30.0f, 0.0, Tile.Floor + 2.0f - 92.0f + Creature->GetCapsuleComponent()->GetScaledCapsuleHalfHeight()));
    Pathway->TickHazards(Frame);
    EXPECT_NEAR(Pathway->TileFallAt[0], Pathway->HazardTime() + Tile.FallDelay, 1e-9);
}

TEST_F(FPathwayHazardTest, WithoutCollapseWavesNoRunIsBuiltWhateverTheRecipes)
{
    UVNGenerationSettings* Generation = GetMutableDefault<UVNGenerationSettings>();
    // With the chase flag on all recipes, whichever one the seed draws wants a wave, so
    // bCollapseWave alone makes the difference.
    for (FVNCorridorRecipe& Recipe : Generation->Recipes)
    {
        Recipe.bChaseWave = true;
    }
    for (const bool bWaves : {true, false})
    {
        Generation->bCollapseWave = bWaves;
        AVNPathway* Pathway = BuildSeededCorridor(30000.0f);
        EXPECT_EQ(Pathway->WaveRuns.empty(), !bWaves);
        // Runs, start times and fronts are matched by index, so the three lists must have the same
        // length, also when there are none.
        EXPECT_EQ(Pathway->WaveRuns.size(), Pathway->WaveStarts.size());
        EXPECT_EQ(Pathway->WaveRuns.size(), Pathway->WaveFronts.size());
        Pathway->Destroy();
    }
}

// The server sends a hazard's state only when its field marks the pathway: a player walking over
// tiles, plates and a wave run changes each field with its mark, frame after frame.
TEST_F(FPathwayHazardTest, AWalkOverEveryHazardChangesItsReplicatedStateWithItsMarks)
{
    UVNGenerationSettings* Generation = GetMutableDefault<UVNGenerationSettings>();
    struct FCase
    {
        const char* Hazard;
        std::function<AVNPathway*()> Build;
        const char* Field;
    };
    const FCase Cases[] = {
        {"crumbling tiles", [this] { return Build(EVNModule::CrumblingPath); }, "VNPathway.TileFallAt"},
        {"pressure plates", [this] { return Build(EVNModule::PressurePlates); }, "VNPathway.OpenGates"},
        {"a collapse run", [this] { return BuildChaseCorridor(); }, "VNPathway.WaveStarts"},
    };
    for (const FCase& Case : Cases)
    {
        AVNPathway* Pathway = Case.Build();
        FReplicatedChangeAudit Audit(*World);
        AVNCharacter* Character = Player(Pathway, FVector(100.0, 0.0, FloorUnder(Pathway, 100.0f)));
        // The first look comes after the build and the spawn and before any step, so it gives the
        // state that later looks are compared with. One look follows each frame, which ties a
        // change to the marks of its own frame.
        Audit.Look();
        // Puts the character 60 cm further on in each frame, setting its height from the floor
        // each time, so fallen tiles and shut gates do not end the walk early.
        for (float X = 100.0f; X < Pathway->GetBuiltLength() - 100.0f; X += 60.0f)
        {
            Stand(Character, Pathway, FVector(X, 0.0, FloorUnder(Pathway, X)));
            Step(Pathway);
            Audit.Look();
        }
        // Four more seconds, 240 frames, take in the changes that come after the walk: tiles
        // return after 3 s and a plate's hold runs out after 2 s.
        for (int32 Index = 0; Index < static_cast<int32>((Generation->CrumbleBackSeconds + 1.0f) * 60.0f); ++Index)
        {
            Step(Pathway);
            Audit.Look();
        }
        for (const std::string& Missed : Audit.GetMissed())
        {
            ADD_FAILURE() << Case.Hazard << ": " << Missed;
        }
        // Without this the test would also pass if the walk never touched the hazard, as nothing
        // changed means nothing missed.
        EXPECT_EQ(Audit.GetMarked().count(Case.Field), 1u) << Case.Hazard << ": the walk never changed " << Case.Field;
        Pathway->Destroy();
        Character->Destroy();
        Game->Step();
    }
}
