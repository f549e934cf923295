// Missiles on the server: a boulder's direct hit and its shock, a bolt that
// hits a wall, passing through creatures and the life span.
#include "CreatureTestWorld.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Creatures/VNMissile.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Movement/ProjectileMovementComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "World/HitResult.h"
#include "World/World.h"

#include "Core/MathUtil.h"

#include <algorithm>

namespace
{
// One hit leaves the corridor's player at 983 of 1000 and an OtherPlayer at 83 of 100.
constexpr float MissileDamage = 17.0f;
}

class FMissileTest : public FCreatureTest
{
protected:
    // Spawns a missile at From and launches it at once towards the point Aim, which is a position
    // and not a direction. AlwaysSpawn lets it start inside another body, as the test with a
    // launcher needs.
    AVNMissile* Fire(bool bBoulder, const FVector& From, const FVector& Aim, AActor* Launcher = nullptr)
    {
        FActorSpawnParameters Params;
        Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        AVNMissile* Missile = World->SpawnActor<AVNMissile>(FTransform(From), Params);
        bBoulder ? Missile->LaunchBoulder(Launcher, From, Aim, MissileDamage) : Missile->LaunchBolt(Launcher, From, Aim, MissileDamage);
        return Missile;
    }
    // A second player with 100 health, so that health below 100 means the missile hurt it.
    AVNCharacter* OtherPlayer(const FVector& Feet)
    {
        AVNCharacter* Other = SpawnCharacter(Feet);
        Other->HealthComp->SetMax(100.0f);
        return Other;
    }
};

// The boulder starts 8 m from the player at the height of the player's centre and has to strike
// the body itself. Beside stands 1.5 m off that line: its untouched health shows that a direct hit
// gives no splash, and the exact 983 shows that the player isn't hurt a second time.
TEST_F(FMissileTest, ABoulderThatHitsAPlayerHurtsThatOneOnceAndShocksNobody)
{
    AVNCharacter* Beside = OtherPlayer(FVector(0.0, 150.0, 0.0));
    Step(2);
    // The weak pointer turns null once the missile is destroyed, which is how the test sees the
    // end of the flight without holding a dangling pointer.
    const TWeakObjectPtr<AVNMissile> Boulder(Fire(true, Player->GetActorLocation() - FVector(800.0, 0.0, 0.0), Player->GetActorLocation()));
    ASSERT_TRUE(StepUntil(2.0, [&] { return Boulder.Get() == nullptr; }));
    EXPECT_FLOAT_EQ(Player->HealthComp->Current, 1000.0f - MissileDamage);
    EXPECT_FLOAT_EQ(Beside->HealthComp->Current, 100.0f);
}

// Each case sets the splash radius, puts one player on either side of the spot at the same
// distance and ends the missile between them. The two boulders with a splash differ by 1.5 cm in
// distance, which pins the edge of the shock.
TEST_F(FMissileTest, ALandingBoulderShocksEveryPlayerWithinItsSplashAndABoltNobody)
{
    struct FCase
    {
        const char* Name;
        bool bBoulder;
        float Splash;
        double Beyond; // cm past the splash radius + 90
        bool bHurt;
    };
    const FCase Cases[] = {
        {"a boulder, just inside", true, 2.0f, -0.5, true},
        {"a boulder, 1 cm outside", true, 2.0f, 1.0, false},
        {"a boulder without a splash", true, 0.0f, -10.0, false},
        {"a bolt", false, 2.0f, -100.0, false},
    };
    for (const FCase& Case : Cases)
    {
        Creatures().SplashRadius = Case.Splash;
        // y = 3000 lies far outside the corridor's walls at 600, so neither the walls nor the
        // corridor's player take part.
        const FVector Spot(0.0, 3000.0, 200.0);
        // In centimetres: 2 m of splash gives 200 + 90 - 0.5 = 289.5 for the hurt case and 291 for
        // the spared one. Without a splash the players stand at 80, and around the bolt at 190.
        const double Reach = Case.Splash * 100.0 + 90.0 + Case.Beyond;
        AVNCharacter* Left = OtherPlayer(FVector(0.0, 3000.0 - Reach, 0.0));
        AVNCharacter* Right = OtherPlayer(FVector(0.0, 3000.0 + Reach, 0.0));
        Step(2);
        // Placed on the spot and stopped there at once, level with both players' centres.
        AVNMissile* Missile = Fire(Case.bBoulder, FVector(Spot.X, Spot.Y, Left->GetActorLocation().Z),
                                   FVector(Spot.X, Spot.Y, Left->GetActorLocation().Z) + FVector(0.0, 0.0, -10.0));
        // Ends the flight by hand before any frame has passed, with an empty hit result, so no
        // player counts as struck directly and only the splash can hurt.
        Missile->OnStop(FHitResult());
        EXPECT_EQ(Left->HealthComp->Current < 100.0f, Case.bHurt) << Case.Name;
        EXPECT_EQ(Right->HealthComp->Current < 100.0f, Case.bHurt) << Case.Name;
        if (Case.bHurt)
        {
            EXPECT_FLOAT_EQ(Left->HealthComp->Current, 100.0f - MissileDamage) << Case.Name << ": full damage, once";
        }
        // Both leave before the next case, so that a later shock finds just its own two players.
        Left->Destroy();
        Right->Destroy();
        Step(1);
    }
}

TEST_F(FMissileTest, ABoltIntoAWallNextToAPlayerHurtsNobodyAndIsGone)
{
    // The corridor's wall at y = -600, the player 1 m from it.
    Player->TeleportTo(FVector(0.0, -500.0, Player->GetActorLocation().Z), Player->GetActorRotation());
    Step(2);
    // The player is at y = -500, so From is at y = -100. The bolt flies from there along x = 200
    // towards y = -700, behind the wall's face at -600, and so strikes the wall about 2.2 m from
    // the player's centre without touching the player.
    const FVector From = Player->GetActorLocation() + FVector(0.0, 400.0, 0.0);
    const TWeakObjectPtr<AVNMissile> Bolt(Fire(false, From + FVector(200.0, 0.0, 0.0), FVector(200.0, -700.0, From.Z)));
    ASSERT_TRUE(StepUntil(2.0, [&] { return Bolt.Get() == nullptr; }));
    EXPECT_FLOAT_EQ(Player->HealthComp->Current, 1000.0f);
}

// The first bolt starts inside its launcher and has a second creature 10 m ahead on its line; it
// must pass both unspent. The second part fires upwards, where nothing is in the way, so that only
// the life span can end the missile.
TEST_F(FMissileTest, MissilesFlyThroughCreaturesTheirLauncherIncludedAndLiveSixSeconds)
{
    AVNCreature* Launcher = SpawnCreature(KindNamed("Wisp"), FVector(-3000.0, 300.0, 0.0), nullptr);
    AVNCreature* InTheWay = SpawnCreature(KindNamed("Brute"), FVector(-2000.0, 300.0, 0.0), nullptr);
    Step(3);
    const float Health = InTheWay->HealthComp->Current;
    // The height of the blocking creature's centre, so the bolt goes through the middle of its
    // body and not over it.
    const double Z = InTheWay->GetActorLocation().Z;
    const TWeakObjectPtr<AVNMissile> Bolt(Fire(false, FVector(-3000.0, 300.0, Z), FVector(-2000.0, 300.0, Z), Launcher));
    // A bolt that was destroyed on the way keeps this false until the time runs out, so a hit on
    // either creature fails here. Passing x = -1500 puts it 5 m beyond the creature at -2000.
    ASSERT_TRUE(StepUntil(1.0, [&] { return Bolt.Get() && Bolt->GetActorLocation().X > -1500.0; }));
    EXPECT_FALSE(Bolt->bSpent);
    EXPECT_FLOAT_EQ(InTheWay->HealthComp->Current, Health);

    const TWeakObjectPtr<AVNMissile> Skyward(Fire(false, FVector(0.0, 3000.0, 300.0), FVector(0.0, 3000.0, 10000.0)));
    // Looks just before and just after the six seconds: 5.9 s must find the missile alive, and 0.2
    // s more brings it to 6.1 s, when it must be gone.
    Step(FramesFor(5.9));
    EXPECT_TRUE(Skyward.Get() != nullptr);
    Step(FramesFor(0.2));
    EXPECT_TRUE(Skyward.Get() == nullptr);
}

TEST_F(FMissileTest, TheLaunchSetsKindSizeAndVelocity)
{
    const UVNCreatureSettings& S = Creatures();
    AVNMissile* Bolt = Fire(false, FVector(0.0, 3000.0, 300.0), FVector(1000.0, 3000.0, 300.0));
    EXPECT_FALSE(Bolt->bBoulder);
    // Start and aim differ only in X, so the whole speed lies on that axis; the setting is in
    // metres per second and the velocity in centimetres.
    EXPECT_TRUE(Bolt->LaunchVelocity->Equals(FVector(S.CastBoltSpeed * 100.0, 0.0, 0.0), 1e-3));
    EXPECT_EQ(Bolt->Flight->ProjectileGravityScale, 0.0f);
    AVNMissile* Boulder = Fire(true, FVector(0.0, 3500.0, 300.0), FVector(1500.0, 3500.0, 0.0));
    EXPECT_TRUE(Boulder->bBoulder);
    EXPECT_GT(Boulder->LaunchVelocity->Z, 0.0) << "thrown up on its arc";
    EXPECT_EQ(Boulder->Flight->ProjectileGravityScale, 1.0f);
    // With the aim right above the start there is no horizontal distance to build an arc over, so
    // the launch falls back to a straight throw at 2000 cm/s.
    AVNMissile* Straight = Fire(true, FVector(0.0, 4000.0, 300.0), FVector(0.0, 4000.0, 900.0));
    EXPECT_TRUE(Straight->LaunchVelocity->Equals(FVector(0.0, 0.0, 2000.0), 1e-3)) << "no arc reaches straight up";
}

// ThrowArc reads as its tooltip says: low values lob the rock high, high values throw it flat.
TEST_F(FMissileTest, ALowThrowArcLobsTheRockHighAndAHighOneThrowsItFlat)
{
    const FVector From(0.0, 3500.0, 300.0);
    const FVector Aim(1500.0, 3500.0, 300.0);
    // Rise over run of the launch velocity, the tangent of the throwing angle: 1 is 45 degrees, 5
    // about 79 and 0.2 about 11. Start and aim are level, so a height difference doesn't tilt the
    // result. The setting is written first because the launch reads it.
    auto Steepness = [&](float Arc) {
        Creatures().ThrowArc = Arc;
        const FVector Velocity = Fire(true, From, Aim)->LaunchVelocity;
        return Velocity.Z / Velocity.Size2D();
    };
    const float Lob = Steepness(0.05f);
    const float Medium = Steepness(0.5f);
    const float Flat = Steepness(0.95f);
    EXPECT_GT(Lob, 5.0f) << "nearly straight up";
    EXPECT_NEAR(Medium, 1.0f, 1e-3) << "45 degrees";
    EXPECT_LT(Flat, 0.2f) << "nearly straight ahead";
}

// A thrown boulder shows the shipped rock, as wide as RockSize and centred on its sphere; without a
// rock to show, or as a cast bolt, the missile is the engine's sphere at its size.
TEST_F(FMissileTest, ABoulderLooksLikeTheShippedRockAndABoltLikeTheSphere)
{
    UVNCreatureSettings& S = Creatures();
    ASSERT_FALSE(S.RockMesh.IsNull());
    struct FCase
    {
        const char* What;
        bool bBoulder;
        bool bRock;
        float Across; // m
    };
    const FCase Cases[] = {
        {"a boulder", true, true, S.RockSize},
        {"a boulder without a rock", true, false, S.RockSize},
        {"a cast bolt", false, false, S.CastBoltSize},
    };
    const FSoftObjectPath Shipped = S.RockMesh;
    double Y = 3000.0;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // The bolt case keeps the rock set, so it proves that a bolt ignores the rock and not
        // merely that there was none to show.
        S.RockMesh = Case.bRock || !Case.bBoulder ? Shipped : FSoftObjectPath();
        AVNMissile* Missile = Fire(Case.bBoulder, FVector(0.0, Y, 300.0), FVector(1000.0, Y, 300.0));
        // Each missile gets its own lane, 5 m from the one before, as the earlier ones are still
        // in the world.
        Y += 500.0;
        const UStaticMesh* Shown = Missile->Look->GetStaticMesh();
        ASSERT_NE(Shown, nullptr);
        EXPECT_EQ(Shown->GetGeometry() != nullptr, Case.bRock) << "the rock's own triangles, not a basic shape";
        const FBox Bounds = Shown->GetBounds();
        const FVector Scale = Missile->Look->GetRelativeScale3D();
        // GetExtent gives half sizes. Extents of (50, 40, 30) at scale 1.2 become (60, 48, 36), so
        // the widest side compared below is 120 cm.
        const FVector Extent = Bounds.GetExtent() * Scale;
        EXPECT_NEAR(2.0 * std::max({Extent.X, Extent.Y, Extent.Z}), Case.Across * 100.0, 0.5);
        // A mesh's bounds need not be centred on its origin, so the offset has to cancel the
        // scaled centre: a centre 30 cm up at scale 2 needs a location of -60.
        const FVector Middle = Missile->Look->GetRelativeLocation() + Bounds.GetCenter() * Scale;
        EXPECT_LT(Middle.Size(), 0.5) << "centred on its sphere";
    }
    S.RockMesh = Shipped;
}

// Follows the boulder every frame until it is destroyed, noting its peak and its height on
// reaching the aim. The peak has to lie above 350 cm, 2 m over the start.
TEST_F(FMissileTest, AThrownBoulderFollowsItsArcThroughTheAimPoint)
{
    const FVector From(0.0, 3000.0, 150.0);
    const FVector Aim(1500.0, 3000.0, 100.0);
    const TWeakObjectPtr<AVNMissile> Boulder(Fire(true, From, Aim));
    double Highest = From.Z;
    double AtAim = -1.0;
    ASSERT_TRUE(StepUntil(5.0, [&] {
        // Checked before the location is read, since the boulder disappears when its flight ends;
        // that also ends the stepping.
        if (!Boulder.Get())
        {
            return true;
        }
        const FVector At = Boulder->GetActorLocation();
        Highest = FMath::Max(Highest, At.Z);
        // Takes only the first frame at or beyond the aim; -1 marks that none has come yet. A
        // frame seldom falls exactly on the aim point, hence the 15 cm allowed below.
        if (AtAim < 0.0 && At.X >= Aim.X)
        {
            AtAim = At.Z;
        }
        return false;
    }));
    EXPECT_GT(Highest, From.Z + 200.0) << "a lob, not a straight throw";
    EXPECT_NEAR(AtAim, Aim.Z, 15.0) << "through the aim point";
}

// A rock mesh of the content (a glTF boulder) is what a thrown boulder shows, scaled so its
// largest side is the rock's size; the bolt stays a sphere.
TEST_F(FMissileTest, AThrownBoulderShowsTheRockMeshAtTheRocksSize)
{
    UVNCreatureSettings& S = Creatures();
    S.RockMesh = FSoftObjectPath("/Game/World/SM_Boulder.SM_Boulder");
    const AVNMissile* Boulder = Fire(true, FVector(0.0, 3500.0, 300.0), FVector(1500.0, 3500.0, 0.0));
    const UStaticMesh* Shown = Boulder->Look->GetStaticMesh();
    ASSERT_NE(Shown, nullptr);
    ASSERT_NE(Shown->GetGeometry(), nullptr) << "the content mesh, not a basic shape";
    // Applying the X scale to all three sides relies on the rock being scaled evenly.
    const FVector Extent = Shown->GetBounds().GetExtent() * Boulder->Look->GetRelativeScale3D().X;
    EXPECT_NEAR(2.0 * std::max({Extent.X, Extent.Y, Extent.Z}), S.RockSize * 100.0, 0.01);
    const AVNMissile* Bolt = Fire(false, FVector(0.0, 3000.0, 300.0), FVector(1000.0, 3000.0, 300.0));
    EXPECT_EQ(Bolt->Look->GetStaticMesh(), UStaticMesh::GetBasicShape(EBasicShape::Sphere));
}
