// Saved moves of an owning client: they carry the move's inputs to the server,
// and replayed after the end of an earlier move they reproduce the later moves
// to the bit.
#include "MovementTestWorld.h"

using VNCharacterTest::BodyBits;
using VNCharacterTest::MoveEndBits;

TEST_F(FMovementTest, SavedMovesCarryTheInputsAndReplayToTheSamePlace)
{
    // The owning client predicts; a second character stands in for the server's copy.
    World->SetNetMode(ENetMode::Client);
    ATestCharacter* Client = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    Client->SetRole(ENetRole::AutonomousProxy);
    ATestCharacter* Server = SpawnCharacter(FVector(0.0, 1000.0, 0.0));
    // It moves only by the moves it is given.
    Server->GetCharacterMovement()->SetComponentTickEnabled(false);
    // Both characters must be allowed to crouch, or the same crouch flag could have a different
    // effect on each.
    Server->GetCharacterMovement()->NavAgentProps.bCanCrouch = true;
    Client->GetCharacterMovement()->NavAgentProps.bCanCrouch = true;

    std::vector<FSavedMove_Character> Sent;
    // Keeps a copy of each move as it is made, in order, so the index in Sent is the frame number
    // counted from 0.
    Client->GetCharacterMovement()->OnClientMoveMade = [&](const FSavedMove_Character& Move) { Sent.push_back(Move); };
    Step(Client, 20, FVector(1.0, 0.3, 0.0));
    Client->Jump();
    Step(Client, 20, FVector(1.0, 0.3, 0.0));
    Client->Crouch();
    Step(Client, 40, FVector(0.2, 1.0, 0.0));
    ASSERT_EQ(Sent.size(), 80u);
    // Index 20 is the first move after the call to Jump. The next move no longer carries the flag,
    // so a press is sent once and not for as long as the character is in the air.
    EXPECT_EQ(Sent[20].GetCompressedFlags() & FSavedMove_Character::FLAG_JumpPressed, FSavedMove_Character::FLAG_JumpPressed);
    EXPECT_EQ(Sent[21].GetCompressedFlags() & FSavedMove_Character::FLAG_JumpPressed, 0);
    EXPECT_NE(Sent.back().GetCompressedFlags() & FSavedMove_Character::FLAG_WantsToCrouch, 0);
    EXPECT_GT(Sent[1].TimeStamp, Sent[0].TimeStamp);

    UCharacterMovementComponent* ServerMovement = Server->GetCharacterMovement();
    for (const FSavedMove_Character& Move : Sent)
    {
        // The server's copy gets only the stamp, delta, flags and acceleration, never a location.
        // Ending in the same place thus shows that the inputs alone are enough.
        ServerMovement->MoveAutonomous(Move.TimeStamp, Move.DeltaTime, Move.GetCompressedFlags(), Move.Acceleration);
    }
    const FVector Offset(0.0, 1000.0, 0.0);
    EXPECT_TRUE((Server->GetActorLocation() - Offset).Equals(Client->GetActorLocation(), 1e-6));
    EXPECT_TRUE(Server->GetVelocity().Equals(Client->GetVelocity(), 1e-6));
    EXPECT_EQ(Server->bIsCrouched, Client->bIsCrouched);
    EXPECT_TRUE(Sent.back().SavedLocation.Equals(Client->GetActorLocation(), 1e-9));
    // Nothing has acknowledged a move, so all 80 are still saved.
    EXPECT_EQ(Client->GetCharacterMovement()->GetPredictionData_Client()->SavedMoves.size(), 80u);
}

TEST_F(FMovementTest, ReplayingFromAnEarlierMovesEndReproducesTheLaterMovesToTheBit)
{
    World->SetNetMode(ENetMode::Client);
    ATestCharacter* Client = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    Client->SetRole(ENetRole::AutonomousProxy);
    UCharacterMovementComponent* Movement = Client->GetCharacterMovement();
    Movement->NavAgentProps.bCanCrouch = true;
    // A ramp on the way up.
    AddBox(FVector(180.0, 0.0, -20.0), FVector(250.0, 400.0, 40.0), FRotator(10.0, 0.0, 0.0));

    std::vector<FSavedMove_Character> Recorded;
    Movement->OnClientMoveMade = [&](const FSavedMove_Character& Move) { Recorded.push_back(Move); };
    Step(Client, 20, FVector(1.0, 0.3, 0.0));
    Client->Jump();
    Step(Client, 50, FVector(1.0, 0.0, 0.0));
    Client->Crouch();
    Step(Client, 20, FVector(0.2, 1.0, 0.0));
    Client->UnCrouch();
    Step(Client, 20, FVector(-1.0, 0.0, 0.0));
    ASSERT_EQ(Recorded.size(), 110u);
    // The state after all 110 moves, which each replay below has to reach again bit for bit.
    const std::vector<std::string> Final = BodyBits(Client);

    struct FCase
    {
        const char* Name;
        size_t FirstReplayed;
        // How the move before it ended.
        EMovementMode Mode;
        bool bCrouched;
    };
    // Mode and crouch describe the move before the first one replayed. Index 20 is the jump
    // itself, so the move before it still walks; index 90 is the first after UnCrouch, so the move
    // before it is still crouched.
    const FCase Cases[] = {
        {"from the second move", 1, MOVE_Walking, false},
        {"up the ramp", 16, MOVE_Walking, false},
        {"at the jump", 20, MOVE_Walking, false},
        {"in the air", 30, MOVE_Falling, false},
        {"crouched", 80, MOVE_Walking, true},
        {"standing up", 90, MOVE_Walking, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FSavedMove_Character& Before = Recorded[Case.FirstReplayed - 1];
        // Checks that the run really was in the state the case names. Changing the ramp or the
        // frame counts above can shift these indices.
        ASSERT_EQ(Before.EndPackedMovementMode, PackMovementMode(Case.Mode, 0));
        ASSERT_EQ(Before.bEndCrouched, Case.bCrouched);
        // Replaying writes new end states into the moves, so each case works on a copy and
        // Recorded stays the reference.
        std::vector<FSavedMove_Character> Moves = Recorded;
        // Puts the character back to the end of that earlier move, whatever state the previous
        // case left it in. It has to come before the first replayed move.
        Moves[Case.FirstReplayed - 1].RestoreEndState(Client);
        for (size_t Index = Case.FirstReplayed; Index < Moves.size(); ++Index)
        {
            Movement->ReplaySavedMove(Moves[Index]);
            // Asserted for each move, so the test stops at the first one that differs instead of
            // at the end, where the cause would be hard to find.
            ASSERT_EQ(MoveEndBits(Moves[Index]), MoveEndBits(Recorded[Index])) << "move " << Index;
        }
        EXPECT_EQ(BodyBits(Client), Final);
    }
}
