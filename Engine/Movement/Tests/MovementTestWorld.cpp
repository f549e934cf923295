/*
 * Builds a fresh world with a floor for each test and hands the fixture's box, stepping and feet
 * helpers on to the shared test code. The recording movement component notes mode changes and
 * custom steps before passing them to its base class, so a test can read the lists afterwards.
 */
#include "MovementTestWorld.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(ATestCharacter)
VN_IMPLEMENT_CLASS(URecordingMovement)
VN_IMPLEMENT_CLASS(ARecordingCharacter)

void URecordingMovement::OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode)
{
    // Recorded before the base class runs, so the entry holds the modes and the pending launch as
    // they stood when the change was announced.
    ModeChanges.push_back({PreviousMovementMode, PreviousCustomMode, MovementMode, CustomMovementMode, PendingLaunchVelocity});
    Super::OnMovementModeChanged(PreviousMovementMode, PreviousCustomMode);
}

void URecordingMovement::PhysCustom(float DeltaTime, int32 Iterations)
{
    CustomSteps.push_back(DeltaTime);
    Super::PhysCustom(DeltaTime, Iterations);
}

ARecordingCharacter::ARecordingCharacter() : ACharacter(URecordingMovement::StaticClass())
{
}

void FMovementTest::SetUp()
{
    Game = FTestGame::Builder("MovementTest")
               .FixedDelta(FrameTime)
               .With(VNTestGame::Floor(20000.0))
               .BeginPlay()
               .Build();
    World = Game->GetWorld();
    Scene = UCollisionScene::Get(World);
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_NE(Scene, nullptr);
}

void FMovementTest::TearDown()
{
    Game.reset();
}

UBoxComponent* FMovementTest::AddBox(const FVector& Centre, const FVector& HalfExtent, const FRotator& Rotation)
{
    return VNTestGame::AddBlockingBox(World, Centre, HalfExtent, Rotation);
}

void FMovementTest::Step(ACharacter* Character, int32 Frames, const FVector& Input, const std::function<void(int32)>& Each)
{
    VNCharacterTest::StepFrames(World, FrameTime, Frames, Character, Input, Each);
}

double FMovementTest::Feet(const ACharacter* Character)
{
    return VNCharacterTest::Feet(Character);
}
