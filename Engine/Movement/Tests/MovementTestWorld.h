// A game world stepped at 60 Hz with a wide floor whose top is at Z = 0, plain
// test characters, and helpers to place boxes and read where the feet are.
#pragma once
#include "CharacterTestSteps.h"

#include "Movement/Character.h"

#include "Physics/BoxComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfiles.h"

#include "World/CollisionScene.h"
#include "World/World.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A character with every engine default.
class ATestCharacter : public ACharacter
{
    VN_CLASS(ATestCharacter, ACharacter)
};

// A movement component that records its mode changes and custom physics.
class URecordingMovement : public UCharacterMovementComponent
{
    VN_CLASS(URecordingMovement, UCharacterMovementComponent)
public:
    struct FModeChange
    {
        EMovementMode From;
        uint8 FromCustom;
        EMovementMode To;
        uint8 ToCustom;
        FVector PendingLaunch;
    };
    void OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode) override;
    void PhysCustom(float DeltaTime, int32 Iterations) override;

    std::vector<FModeChange> ModeChanges;
    std::vector<float> CustomSteps;
};

class ARecordingCharacter : public ACharacter
{
    VN_CLASS(ARecordingCharacter, ACharacter)
public:
    ARecordingCharacter();
    URecordingMovement* Recording() const { return GetCharacterMovement<URecordingMovement>(); }
};

class FMovementTest : public ::testing::Test
{
protected:
    static constexpr float FrameTime = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    UBoxComponent* AddBox(const FVector& Centre, const FVector& HalfExtent, const FRotator& Rotation = FRotator(0.0, 0.0, 0.0));
    // A character whose feet rest on the floor at Feet (as a walking character floats over it).
    template <class T = ATestCharacter>
    T* SpawnCharacter(const FVector& Feet)
    {
        const double HalfHeight = VNMovementDefaults::CapsuleHalfHeight;
        const FVector Centre = Feet + FVector(0.0, 0.0, HalfHeight + RestingGap);
        return Game->Spawn<T>(FTransform(Centre));
    }
    // Steps the world Frames times, adding Input before each frame and calling Each after it.
    void Step(ACharacter* Character, int32 Frames, const FVector& Input = FVector(0.0, 0.0, 0.0),
              const std::function<void(int32)>& Each = {});
    static double Feet(const ACharacter* Character);
    static double Speed2D(const ACharacter* Character) { return Character->GetVelocity().Size2D(); }

    // Where a walking capsule hovers: the middle of the floor band.
    static constexpr double RestingGap = (VNMovementDefaults::MinFloorDist + VNMovementDefaults::MaxFloorDist) * 0.5;

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    UCollisionScene* Scene = nullptr;
};
