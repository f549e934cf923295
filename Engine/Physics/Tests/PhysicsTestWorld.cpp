/*
 * Builds a fresh game for each test and fills its world with boxes and capsules, each the root of
 * its own new actor.
 */
#include "PhysicsTestWorld.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UTestMeshComponent)
VN_IMPLEMENT_CLASS(ATestCapsuleActor)

ATestCapsuleActor::ATestCapsuleActor()
{
    Capsule = CreateDefaultSubobject<UCapsuleComponent>("Capsule");
    Capsule->SetCapsuleSize(40.0, 90.0);
    Capsule->SetCollisionProfileName(FCollisionProfiles::Pawn());
    SetRootComponent(Capsule);
}

void FPhysicsTest::SetUp()
{
    Game = FTestGame::Builder("PhysicsTest").Build();
    World = Game->GetWorld();
    Scene = UCollisionScene::Get(World);
    ASSERT_NE(Scene, nullptr);
}

// Some tests call this and then SetUp between cases, so each case starts in an empty world.
void FPhysicsTest::TearDown()
{
    Game.reset();
}

UBoxComponent* FPhysicsTest::AddBox(const FVector& Centre, const FVector& HalfExtent, FName Profile, const FRotator& Rotation)
{
    UBoxComponent* Box = AddPrimitive<UBoxComponent>(Centre, Profile, Rotation);
    // The box is already registered here, so the scene must pick up the new extent.
    Box->SetBoxExtent(HalfExtent);
    return Box;
}

// HalfHeight includes the round ends: 50 makes a capsule 100 tall.
UCapsuleComponent* FPhysicsTest::AddCapsule(const FVector& Centre, double Radius, double HalfHeight, FName Profile)
{
    UCapsuleComponent* Capsule = AddPrimitive<UCapsuleComponent>(Centre, Profile);
    Capsule->SetCapsuleSize(Radius, HalfHeight);
    return Capsule;
}
