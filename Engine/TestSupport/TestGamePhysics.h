// Parts of a test game that stand on the collision world (the test program
// links the Physics module): blocking boxes, each its own actor, and a wide
// floor. Header only.
#pragma once
#include "TestGame.h"

#include "Physics/BoxComponent.h"
#include "Physics/CollisionProfiles.h"

namespace VNTestGame
{
inline UBoxComponent* AddBlockingBox(UWorld* World, const FVector& Centre, const FVector& HalfExtent,
                                     const FRotator& Rotation = FRotator(0.0, 0.0, 0.0))
{
    AActor* Actor = World->SpawnActor<AActor>();
    UBoxComponent* Box = NewObject<UBoxComponent>(Actor);
    Box->SetCollisionProfileName(FCollisionProfiles::BlockAll());
    Box->SetBoxExtent(HalfExtent);
    Box->SetWorldLocationAndRotation(Centre, Rotation);
    Box->RegisterComponent();
    return Box;
}

// A blocking floor 1 m thick reaching HalfWidth from the origin along X and Y, its top at Z = 0.
inline FTestGamePart Floor(double HalfWidth)
{
    return [HalfWidth](FTestGame& Game) {
        AddBlockingBox(Game.GetWorld(), FVector(0.0, 0.0, -50.0), FVector(HalfWidth, HalfWidth, 50.0));
    };
}
} // namespace VNTestGame
