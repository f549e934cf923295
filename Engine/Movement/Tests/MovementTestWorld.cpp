#include "MovementTestWorld.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(ATestCharacter)
VN_IMPLEMENT_CLASS(URecordingMovement)
VN_IMPLEMENT_CLASS(ARecordingCharacter)

void URecordingMovement::OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode)
{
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
    World = UWorld::CreateWorld("MovementTest", ENetMode::Standalone, nullptr);
    Scene = UCollisionScene::Get(World);
    ASSERT_NE(Scene, nullptr);
    AddBox(FVector(0.0, 0.0, -50.0), FVector(20000.0, 20000.0, 50.0));
    World->BeginPlay();
}

void FMovementTest::TearDown()
{
    World->DestroyWorld();
}

UBoxComponent* FMovementTest::AddBox(const FVector& Centre, const FVector& HalfExtent, const FRotator& Rotation)
{
    AActor* Actor = World->SpawnActor<AActor>();
    UBoxComponent* Box = NewObject<UBoxComponent>(Actor);
    Box->SetCollisionProfileName(FCollisionProfiles::BlockAll());
    Box->SetBoxExtent(HalfExtent);
    Box->SetWorldLocationAndRotation(Centre, Rotation);
    Box->RegisterComponent();
    return Box;
}

void FMovementTest::Step(ACharacter* Character, int32 Frames, const FVector& Input, const std::function<void(int32)>& Each)
{
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        if (Character && !Input.IsNearlyZero())
        {
            Character->AddMovementInput(Input);
        }
        World->Tick(FrameTime);
        if (Each)
        {
            Each(Frame);
        }
    }
}

double FMovementTest::Feet(const ACharacter* Character)
{
    return Character->GetActorLocation().Z - Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
}
