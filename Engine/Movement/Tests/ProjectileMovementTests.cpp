// Projectiles: flight under scaled gravity, facing along the velocity, and the stop at the first block.
#include "MovementTestWorld.h"

#include "Movement/ProjectileMovementComponent.h"

#include "Physics/SphereComponent.h"

namespace
{
// A projectile with its sphere as root, so the sphere decides what blocks it. Flight does not
// start by itself, which leaves a test time to set velocity, gravity and ignored actors before
// calling Activate.
class ATestBolt : public AActor
{
    VN_CLASS(ATestBolt, AActor)
public:
    ATestBolt()
    {
        Sphere = CreateDefaultSubobject<USphereComponent>("Sphere");
        Sphere->SetSphereRadius(12.0);
        Sphere->SetCollisionProfileName(FCollisionProfiles::BlockAllDynamic());
        SetRootComponent(Sphere);
        Flight = CreateDefaultSubobject<UProjectileMovementComponent>("Flight");
        Flight->bAutoActivate = false;
    }
    USphereComponent* Sphere = nullptr;
    UProjectileMovementComponent* Flight = nullptr;
};
} // namespace

#include "Object/Reflection.h"
VN_IMPLEMENT_CLASS(ATestBolt)

TEST_F(FMovementTest, AProjectileFliesUnderItsGravityScaleAndStopsAtTheFirstBlock)
{
    // A wall whose face is at X = 1000.
    UBoxComponent* Wall = AddBox(FVector(1100.0, 0.0, 500.0), FVector(100.0, 1000.0, 500.0));
    ATestBolt* Bolt = World->SpawnActor<ATestBolt>(FTransform(FVector(0.0, 0.0, 500.0)));
    UProjectileMovementComponent* Flight = Bolt->Flight;
    std::vector<FHitResult> Stops;
    Flight->OnProjectileStop.AddLambda([&](const FHitResult& Hit) { Stops.push_back(Hit); });
    Flight->ProjectileGravityScale = 0.5f;
    Flight->bRotationFollowsVelocity = true;
    Flight->Velocity = FVector(3000.0, 0.0, 0.0);
    // No character is passed, so this only advances the world. The velocity is already set, and
    // the bolt must stay put all the same.
    Step(nullptr, 1);
    EXPECT_EQ(Bolt->GetActorLocation(), FVector(0.0, 0.0, 500.0)) << "not active until activated";

    Flight->Activate();
    Step(nullptr, 6);
    // Six frames are 0.1 s, which puts X near 300. The tight tolerance on the height needs each
    // frame to use the mean of its start and end velocity; with the end velocity alone the bolt
    // would fall a sixth too far.
    const double T = 6.0 * FrameTime;
    const double G = 0.5 * VNMovementDefaults::DefaultGravityZ;
    EXPECT_NEAR(Bolt->GetActorLocation().X, 3000.0 * T, 1e-6);
    EXPECT_NEAR(Bolt->GetActorLocation().Z, 500.0 + 0.5 * G * T * T, 1e-6);
    EXPECT_NEAR(Bolt->GetActorRotation().Pitch, std::atan2(G * T, 3000.0) * 180.0 / FMath::PI, 1e-6);

    // Half a second at 3000 would cover 1500, well past the wall, so the bolt must hit it within
    // these frames and report the stop once.
    Step(nullptr, 30);
    ASSERT_EQ(Stops.size(), 1u);
    EXPECT_EQ(Stops[0].GetComponent(), Wall);
    EXPECT_FALSE(Flight->IsActive());
    EXPECT_EQ(Flight->Velocity, FVector(0.0, 0.0, 0.0));
    // The centre rests one radius, 12, short of the wall's face.
    EXPECT_NEAR(Bolt->GetActorLocation().X, 1000.0 - 12.0, 0.2);
    const FVector Rest = Bolt->GetActorLocation();
    Step(nullptr, 5);
    EXPECT_EQ(Bolt->GetActorLocation(), Rest);
}

TEST_F(FMovementTest, AProjectileIgnoresWhatItsSphereIgnoresWhenMoving)
{
    UBoxComponent* Near = AddBox(FVector(500.0, 0.0, 500.0), FVector(50.0, 500.0, 500.0));
    UBoxComponent* Far = AddBox(FVector(1500.0, 0.0, 500.0), FVector(50.0, 500.0, 500.0));
    ATestBolt* Bolt = World->SpawnActor<ATestBolt>(FTransform(FVector(0.0, 0.0, 500.0)));
    // Set before the flight starts. The near box begins at X = 450 and the far one at 1450, so
    // only an ignored near box lets the bolt reach the second.
    Bolt->Sphere->IgnoreActorWhenMoving(Near->GetOwner(), true);
    Bolt->Flight->ProjectileGravityScale = 0.0f;
    // Velocity gives just the direction here: on activation its length of 1 is scaled to 6000.
    // Thirty frames then cover up to 3000, enough to reach the far box.
    Bolt->Flight->InitialSpeed = 6000.0f;
    Bolt->Flight->Velocity = FVector(1.0, 0.0, 0.0);
    UPrimitiveComponent* StoppedBy = nullptr;
    Bolt->Flight->OnProjectileStop.AddLambda([&](const FHitResult& Hit) { StoppedBy = Hit.GetComponent(); });
    Bolt->Flight->Activate();
    EXPECT_NEAR(Bolt->Flight->Velocity.X, 6000.0, 1e-9);
    Step(nullptr, 30);
    EXPECT_EQ(StoppedBy, Far);
}
