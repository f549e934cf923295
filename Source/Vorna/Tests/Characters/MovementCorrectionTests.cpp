// An owning client's corrections that touch the mantle: a mantle the jump
// buffer chose survives a correction between the choice and the mantle, and a
// correction into Mantle the client never started leaves it where it stands.
// 60 Hz, the shipped settings.
#include "CharacterTestSteps.h"
#include "CharacterTestWorld.h"

#include "Vorna/Characters/VNSavedMove.h"

#include "Vorna/Settings/VNPlayerSettings.h"

class FMovementCorrectionTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        Settings().bClimb = false;
        World->SetNetMode(ENetMode::Client);
        Character = SpawnCharacter();
        Character->SetRole(ENetRole::AutonomousProxy);
        Step(10);
    }

    FNetworkPredictionData_Client_Character& ClientData() const { return *Movement(Character)->GetPredictionData_Client(); }
    const FVNSavedMove* FindSaved(const std::function<bool(const FVNSavedMove&)>& Holds) const
    {
        for (const FSavedMovePtr& Move : ClientData().SavedMoves)
        {
            const auto* Saved = static_cast<const FVNSavedMove*>(Move.get());
            if (Holds(*Saved))
            {
                return Saved;
            }
        }
        return nullptr;
    }
    // The server agrees with where the move ended, but answers with a correction all the same.
    void CorrectAt(const FSavedMove_Character& Move, uint8 PackedMode)
    {
        Movement(Character)->ClientAdjustPosition(Move.TimeStamp, Move.SavedLocation, Move.SavedVelocity, PackedMode);
    }

    AVNCharacter* Character = nullptr;
};

TEST_F(FMovementCorrectionTest, AMantleTheJumpBufferChoseSurvivesACorrectionBeforeIt)
{
    // A 1.5 m block 70 cm ahead, out of reach from the air but not from the ground; the character drops
    // from a metre up and presses jump just before it lands.
    AddBox(FVector(170.0, 0.0, 75.0), FVector(100.0, 300.0, 75.0));
    Character->TeleportTo(Character->GetActorLocation() + FVector(0.0, 0.0, 100.0), Character->GetActorRotation());
    // Two frames above the floor at the speed it falls.
    for (int32 Frame = 0; Frame < 60 && Feet(Character) + 2.0 * Character->GetVelocity().Z * FrameTime > 0.0; ++Frame)
    {
        Step(1);
    }
    ASSERT_TRUE(Movement(Character)->IsFalling());
    Character->Jump();
    Step(FramesFor(GetDefault<UVNPlayerSettings>()->JumpBufferSeconds));
    const FVNSavedMove* Chosen = FindSaved([](const FVNSavedMove& Move) { return Move.EndState.PendingAction == EVNPendingAction::Mantle; });
    ASSERT_NE(Chosen, nullptr) << "the buffer fired on landing and chose the mantle";
    ASSERT_TRUE(Movement(Character)->IsInMoveMode(EVNMoveMode::Mantle));
    const std::vector<std::string> Predicted = VNCharacterTest::BodyBits(Character);

    CorrectAt(*Chosen, Chosen->EndPackedMovementMode);
    EXPECT_TRUE(Movement(Character)->IsInMoveMode(EVNMoveMode::Mantle));
    EXPECT_EQ(VNCharacterTest::BodyBits(Character), Predicted) << "the replay mantles exactly as the prediction did";
}

TEST_F(FMovementCorrectionTest, ACorrectionIntoAMantleTheClientNeverStartedLeavesItWhereItStands)
{
    Step(20, Character, FVector(1.0, 0.0, 0.0));
    const FVector Predicted = Character->GetActorLocation();
    const FSavedMove_Character& Tenth = *ClientData().SavedMoves[ClientData().SavedMoves.size() - 10];
    CorrectAt(Tenth, PackMovementMode(MOVE_Custom, static_cast<uint8>(EVNMoveMode::Mantle)));
    EXPECT_FALSE(Movement(Character)->IsInMoveMode(EVNMoveMode::Mantle));
    // No path to follow: never carried to a stale target or the origin, only moved as the moves go.
    EXPECT_LT((Character->GetActorLocation() - Predicted).Size(), 60.0);
}
