// The move pipeline around the physics: custom modes and their hooks,
// rotation toward the input, stop and teleport.
#include "MovementTestWorld.h"

// Goes into a custom mode and out again, checking at each change what the hook is told, what
// happens to the floor and whether the custom number is kept or reset.
TEST_F(FMovementTest, CustomModesRunTheirOwnPhysicsAndAnnounceModeChanges)
{
    ARecordingCharacter* Character = SpawnCharacter<ARecordingCharacter>(FVector(0.0, 0.0, 0.0));
    URecordingMovement* Movement = Character->Recording();
    Step(Character, 2);
    // Drops the changes recorded while spawning and settling, so the indexes below count from the
    // custom mode.
    Movement->ModeChanges.clear();
    Movement->SetMovementMode(MOVE_Custom, 2);
    Movement->SetMovementMode(MOVE_Custom, 2);
    ASSERT_EQ(Movement->ModeChanges.size(), 1u) << "setting the same mode again changes nothing";
    EXPECT_EQ(Movement->ModeChanges[0].From, MOVE_Walking);
    EXPECT_EQ(Movement->ModeChanges[0].ToCustom, 2);
    EXPECT_TRUE(Movement->IsCustomMovementMode(2));
    EXPECT_EQ(Movement->GetPackedMovementMode(), PackMovementMode(MOVE_Custom, 2));
    // A floor kept from walking would be stale in a mode that does not look for one.
    EXPECT_FALSE(Movement->CurrentFloor.bBlockingHit);

    const FVector Before = Character->GetActorLocation();
    Step(Character, 3, FVector(1.0, 0.0, 0.0));
    // One call per frame with the whole frame time, since 1/60 s is short enough not to be split.
    EXPECT_EQ(Movement->CustomSteps, (std::vector<float>{FrameTime, FrameTime, FrameTime}));
    EXPECT_EQ(Character->GetActorLocation(), Before) << "the base custom physics does not move";

    Movement->SetMovementMode(MOVE_Falling);
    EXPECT_EQ(Movement->ModeChanges.back().From, MOVE_Custom);
    // The hook still gets the old custom number, although the component's own has gone back to 0.
    EXPECT_EQ(Movement->ModeChanges.back().FromCustom, 2);
    EXPECT_EQ(Movement->CustomMovementMode, 0);

    // Both start with values other than the expected ones, so a function that wrote nothing would
    // fail.
    EMovementMode Mode = MOVE_None;
    uint8 Custom = 0;
    UnpackMovementMode(PackMovementMode(MOVE_Custom, 2), Mode, Custom);
    EXPECT_EQ(Mode, MOVE_Custom);
    EXPECT_EQ(Custom, 2);
}

TEST_F(FMovementTest, TheBodyTurnsTowardTheInputAtTheTurnRate)
{
    ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    Movement->bOrientRotationToMovement = true;
    Movement->RotationRate = FRotator(0.0, 360.0, 0.0);
    Step(Character, 10, FVector(0.0, 1.0, 0.0));
    // 360 degrees a second is 6 a frame, so ten frames make 60.
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 60.0, 1e-4);
    Step(Character, 10, FVector(0.0, 1.0, 0.0));
    // The remaining 30 degrees take five frames; the other five must hold at 90 without
    // overshooting.
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 90.0, 1e-4);
    EXPECT_NEAR(Character->GetActorRotation().Pitch, 0.0, 1e-9);
    // The short way round: from +90 to -135 turns through 180.
    Step(Character, 5, FVector(-1.0, -1.0, 0.0));
    // Five frames of 6 degrees added to 90. The way through 180 is 135 degrees, the other way 225
    // and would give 60 here.
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 120.0, 1e-4);
    // A negative rate turns at once.
    Movement->RotationRate = FRotator(0.0, -1.0, 0.0);
    Step(Character, 1, FVector(1.0, 0.0, 0.0));
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 0.0, 1e-4);
}

TEST_F(FMovementTest, StoppingKillsTheVelocityAtOnceAndTeleportsFindTheirFloor)
{
    ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    Step(Character, 30, FVector(1.0, 0.0, 0.0));
    Movement->StopMovementImmediately();
    EXPECT_EQ(Character->GetVelocity(), FVector(0.0, 0.0, 0.0));

    // Into the air: it falls from there.
    ASSERT_TRUE(Character->TeleportTo(FVector(0.0, 0.0, 500.0), Character->GetActorRotation()));
    // Checked before any step: the teleport itself looks for the floor and changes the mode.
    EXPECT_TRUE(Movement->IsFalling());
    Step(Character, 90);
    EXPECT_TRUE(Movement->IsMovingOnGround());
    // Into a wall: moved out of it to the nearest free spot.
    AddBox(FVector(1000.0, 0.0, 100.0), FVector(100.0, 100.0, 100.0));
    // The box starts at X = 900, so the requested centre is 50 cm inside it. The height of 90.15
    // is the half height of 88 plus a gap of 2.15, within the floor band.
    ASSERT_TRUE(Character->TeleportTo(FVector(950.0, 0.0, 90.15), Character->GetActorRotation()));
    const FVector Placed = Character->GetActorLocation();
    // Leaves the character out of the query, which would otherwise find its own capsule at that
    // place.
    FCollisionQueryParams NotItself(FName("Test"), false, Character);
    EXPECT_FALSE(Scene->OverlapBlockingTestByChannel(Placed, FQuat::Identity, ECollisionChannel::Pawn,
                                                     FCollisionShape::MakeCapsule(34.0, 88.0), NotItself));
}
