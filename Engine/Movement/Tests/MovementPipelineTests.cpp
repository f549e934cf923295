// The move pipeline around the physics: custom modes and their hooks,
// rotation toward the input, stop, teleport, and saved moves that replay to
// the same place.
#include "MovementTestWorld.h"

TEST_F(FMovementTest, CustomModesRunTheirOwnPhysicsAndAnnounceModeChanges)
{
    ARecordingCharacter* Character = SpawnCharacter<ARecordingCharacter>(FVector(0.0, 0.0, 0.0));
    URecordingMovement* Movement = Character->Recording();
    Step(Character, 2);
    Movement->ModeChanges.clear();
    Movement->SetMovementMode(MOVE_Custom, 2);
    Movement->SetMovementMode(MOVE_Custom, 2);
    ASSERT_EQ(Movement->ModeChanges.size(), 1u) << "setting the same mode again changes nothing";
    EXPECT_EQ(Movement->ModeChanges[0].From, MOVE_Walking);
    EXPECT_EQ(Movement->ModeChanges[0].ToCustom, 2);
    EXPECT_TRUE(Movement->IsCustomMovementMode(2));
    EXPECT_EQ(Movement->GetPackedMovementMode(), PackMovementMode(MOVE_Custom, 2));
    EXPECT_FALSE(Movement->CurrentFloor.bBlockingHit);

    const FVector Before = Character->GetActorLocation();
    Step(Character, 3, FVector(1.0, 0.0, 0.0));
    EXPECT_EQ(Movement->CustomSteps, (std::vector<float>{FrameTime, FrameTime, FrameTime}));
    EXPECT_EQ(Character->GetActorLocation(), Before) << "the base custom physics does not move";

    Movement->SetMovementMode(MOVE_Falling);
    EXPECT_EQ(Movement->ModeChanges.back().From, MOVE_Custom);
    EXPECT_EQ(Movement->ModeChanges.back().FromCustom, 2);
    EXPECT_EQ(Movement->CustomMovementMode, 0);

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
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 60.0, 1e-4);
    Step(Character, 10, FVector(0.0, 1.0, 0.0));
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 90.0, 1e-4);
    EXPECT_NEAR(Character->GetActorRotation().Pitch, 0.0, 1e-9);
    // The short way round: from +90 to -135 turns through 180.
    Step(Character, 5, FVector(-1.0, -1.0, 0.0));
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
    EXPECT_TRUE(Movement->IsFalling());
    Step(Character, 90);
    EXPECT_TRUE(Movement->IsMovingOnGround());
    // Into a wall: moved out of it to the nearest free spot.
    AddBox(FVector(1000.0, 0.0, 100.0), FVector(100.0, 100.0, 100.0));
    ASSERT_TRUE(Character->TeleportTo(FVector(950.0, 0.0, 90.15), Character->GetActorRotation()));
    const FVector Placed = Character->GetActorLocation();
    FCollisionQueryParams NotItself(FName("Test"), false, Character);
    EXPECT_FALSE(Scene->OverlapBlockingTestByChannel(Placed, FQuat::Identity, ECollisionChannel::Pawn,
                                                     FCollisionShape::MakeCapsule(34.0, 88.0), NotItself));
}

TEST_F(FMovementTest, SavedMovesCarryTheInputsAndReplayToTheSamePlace)
{
    // The owning client predicts; a second character stands in for the server's copy.
    World->SetNetMode(ENetMode::Client);
    ATestCharacter* Client = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    Client->SetRole(ENetRole::AutonomousProxy);
    ATestCharacter* Server = SpawnCharacter(FVector(0.0, 1000.0, 0.0));
    // It moves only by the moves it is given.
    Server->GetCharacterMovement()->SetComponentTickEnabled(false);
    Server->GetCharacterMovement()->NavAgentProps.bCanCrouch = true;
    Client->GetCharacterMovement()->NavAgentProps.bCanCrouch = true;

    std::vector<FSavedMove_Character> Sent;
    Client->GetCharacterMovement()->OnClientMoveMade = [&](const FSavedMove_Character& Move) { Sent.push_back(Move); };
    Step(Client, 20, FVector(1.0, 0.3, 0.0));
    Client->Jump();
    Step(Client, 20, FVector(1.0, 0.3, 0.0));
    Client->Crouch();
    Step(Client, 40, FVector(0.2, 1.0, 0.0));
    ASSERT_EQ(Sent.size(), 80u);
    EXPECT_EQ(Sent[20].GetCompressedFlags() & FSavedMove_Character::FLAG_JumpPressed, FSavedMove_Character::FLAG_JumpPressed);
    EXPECT_EQ(Sent[21].GetCompressedFlags() & FSavedMove_Character::FLAG_JumpPressed, 0);
    EXPECT_NE(Sent.back().GetCompressedFlags() & FSavedMove_Character::FLAG_WantsToCrouch, 0);
    EXPECT_GT(Sent[1].TimeStamp, Sent[0].TimeStamp);

    UCharacterMovementComponent* ServerMovement = Server->GetCharacterMovement();
    for (const FSavedMove_Character& Move : Sent)
    {
        ServerMovement->MoveAutonomous(Move.TimeStamp, Move.DeltaTime, Move.GetCompressedFlags(), Move.Acceleration);
    }
    const FVector Offset(0.0, 1000.0, 0.0);
    EXPECT_TRUE((Server->GetActorLocation() - Offset).Equals(Client->GetActorLocation(), 1e-6));
    EXPECT_TRUE(Server->GetVelocity().Equals(Client->GetVelocity(), 1e-6));
    EXPECT_EQ(Server->bIsCrouched, Client->bIsCrouched);
    EXPECT_TRUE(Sent.back().SavedLocation.Equals(Client->GetActorLocation(), 1e-9));
    EXPECT_EQ(Client->GetCharacterMovement()->GetPredictionData_Client()->SavedMoves.size(), 80u);
}
