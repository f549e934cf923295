// The benchmark scene shared by the collision and movement benchmarks: a flat
// floor (top at Z = 0) and 1,000 boxes of mixed sizes on it, laid out by a fixed
// seed over a 60 m square with a clear ring for walking; both our collision
// world and a plain Bullet world can be filled from the same list.
#pragma once
#include "Physics/BoxComponent.h"
#include "Physics/CollisionProfiles.h"

#include "World/World.h"

#include "Core/RandomStream.h"

#include <vector>

struct FBenchBox
{
    FVector Centre;
    FVector HalfExtent;
    double Yaw = 0.0;
};

inline constexpr double FieldHalfSize = 3000.0;
inline constexpr double FloorHalfThickness = 50.0;

inline std::vector<FBenchBox> MakeBoxField(int32 Count = 1000)
{
    FRandomStream Stream(1234);
    std::vector<FBenchBox> Boxes;
    while (static_cast<int32>(Boxes.size()) < Count)
    {
        FBenchBox Box;
        Box.HalfExtent = FVector(Stream.FRandRange(20.0f, 80.0f), Stream.FRandRange(20.0f, 80.0f), Stream.FRandRange(10.0f, 120.0f));
        Box.Centre = FVector(Stream.FRandRange(-FieldHalfSize, FieldHalfSize), Stream.FRandRange(-FieldHalfSize, FieldHalfSize), Box.HalfExtent.Z);
        Box.Yaw = Stream.FRandRange(0.0f, 90.0f);
        Boxes.push_back(Box);
    }
    return Boxes;
}

inline void AddBenchBox(UWorld* World, const FVector& Centre, const FVector& HalfExtent, double Yaw)
{
    AActor* Actor = World->SpawnActor<AActor>();
    UBoxComponent* Box = NewObject<UBoxComponent>(Actor);
    Box->SetCollisionProfileName(FCollisionProfiles::BlockAll());
    Box->SetBoxExtent(HalfExtent);
    Box->SetWorldLocationAndRotation(Centre, FRotator(0.0, Yaw, 0.0));
    Box->RegisterComponent();
}

// A game world with the floor and, when asked, the box field.
inline UWorld* MakeBenchWorld(bool bWithBoxes)
{
    UWorld* World = UWorld::CreateWorld("Bench", ENetMode::Standalone, nullptr);
    AddBenchBox(World, FVector(0.0, 0.0, -FloorHalfThickness), FVector(FieldHalfSize * 2.0, FieldHalfSize * 2.0, FloorHalfThickness), 0.0);
    if (bWithBoxes)
    {
        for (const FBenchBox& Box : MakeBoxField())
        {
            AddBenchBox(World, Box.Centre, Box.HalfExtent, Box.Yaw);
        }
    }
    World->BeginPlay();
    return World;
}
