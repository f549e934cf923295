// A game world with a collision scene (play not begun), and helpers that place
// simple shapes in it.
#pragma once
#include "Physics/BoxComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfiles.h"
#include "Physics/CylinderComponent.h"
#include "Physics/SphereComponent.h"

#include "World/CollisionScene.h"
#include "World/World.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <memory>

// A primitive that reports its shape only through GetCollisionGeometry, as mesh components do.
class UTestMeshComponent : public UPrimitiveComponent
{
    VN_CLASS(UTestMeshComponent, UPrimitiveComponent)
public:
    bool GetCollisionGeometry(FCollisionGeometry& Out) const override
    {
        Out = FCollisionGeometry::MakeBox(FVector(50.0, 50.0, 50.0));
        return true;
    }
};

// An actor whose default root is a 40 x 90 capsule with the Pawn profile.
class ATestCapsuleActor : public AActor
{
    VN_CLASS(ATestCapsuleActor, AActor)
public:
    ATestCapsuleActor();
    UCapsuleComponent* Capsule = nullptr;
};

class FPhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new actor whose root is a primitive of type T at Location, with Profile.
    template <class T>
    T* AddPrimitive(const FVector& Location, FName Profile, const FRotator& Rotation = FRotator(0.0, 0.0, 0.0))
    {
        AActor* Actor = World->SpawnActor<AActor>();
        T* Primitive = NewObject<T>(Actor);
        Primitive->SetCollisionProfileName(Profile);
        Primitive->SetWorldLocationAndRotation(Location, Rotation);
        Primitive->RegisterComponent();
        return Primitive;
    }
    UBoxComponent* AddBox(const FVector& Centre, const FVector& HalfExtent, FName Profile = FCollisionProfiles::BlockAll(),
                          const FRotator& Rotation = FRotator(0.0, 0.0, 0.0));
    UCapsuleComponent* AddCapsule(const FVector& Centre, double Radius, double HalfHeight, FName Profile = FCollisionProfiles::Pawn());

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    UCollisionScene* Scene = nullptr;
};
