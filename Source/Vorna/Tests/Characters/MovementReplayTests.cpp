// An owning client's predicted player movement, replayed from the end of an
// earlier saved move, reproduces the later moves to the bit: the whole
// FVNMoveState, the move's input and the body. This is what a correction from
// the server will rely on. 60 Hz, the shipped settings.
#include "CharacterTestSteps.h"
#include "CharacterTestWorld.h"

#include "Vorna/Characters/VNSavedMove.h"

#include <functional>

namespace
{
// A binding of every field: a field added to the state does not compile here until it is compared.
std::vector<std::string> StateBits(const FVNMoveState& State)
{
    const auto& [Stamina, StaminaRestClock, bExhausted, RollTimeLeft, RollCooldownLeft, RollDirection, SlideTimeLeft,
                 SlideCooldownLeft, MantleElapsed, MantleDuration, MantlePath, ClimbNormal, PendingAction, PendingMantleTarget,
                 PendingClimbHit, RegrabLeft, bJumpRising, bJumped, AirTime, TakeoffSpeed, bAirBrakeAllowed, JumpBufferLeft] = State;
    FBitRecord Bits;
    Bits.AddAll(Stamina, StaminaRestClock, bExhausted, RollTimeLeft, RollCooldownLeft, RollDirection, SlideTimeLeft, SlideCooldownLeft,
                MantleElapsed, MantleDuration, MantlePath, ClimbNormal, PendingAction, PendingMantleTarget, PendingClimbHit, RegrabLeft,
                bJumpRising, bJumped, AirTime, TakeoffSpeed, bAirBrakeAllowed, JumpBufferLeft);
    return Bits.Get();
}

// The body and the whole state as a replayed (or first) performance of a move left them.
std::vector<std::string> EndBits(const FVNSavedMove& Move)
{
    std::vector<std::string> Bits = VNCharacterTest::MoveEndBits(Move);
    const std::vector<std::string> State = StateBits(Move.EndState);
    Bits.insert(Bits.end(), State.begin(), State.end());
    return Bits;
}

std::vector<std::string> InputBits(const FVNMoveInput& Input)
{
    const auto& [bSprintHeld, bCrouchHeld, bJumpPressed, bJumpHeld, bRollRequested] = Input;
    FBitRecord Bits;
    Bits.AddAll(bSprintHeld, bCrouchHeld, bJumpPressed, bJumpHeld, bRollRequested);
    return Bits.Get();
}

// A stretch of play with the same input on every frame (a jump press on its first frame only).
struct FStretch
{
    int32 Frames;
    FVector Direction;
    bool bSprint = false;
    bool bJumpHeld = false;
    bool bPressJump = false;
    bool bCrouch = false;
    bool bRoll = false;
};
} // namespace

class FMovementReplayTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        World->SetNetMode(ENetMode::Client);
        // A 1 m block to run on; its edge at X = 2700 is run off at the end.
        AddBox(FVector(0.0, 0.0, 50.0), FVector(2700.0, 1200.0, 50.0));
        Character = SpawnCharacter(FVector(0.0, 0.0, 100.0));
        Character->SetRole(ENetRole::AutonomousProxy);
        Step(10);
        Movement(Character)->OnClientMoveMade = [this](const FSavedMove_Character& Move) {
            const auto* Saved = dynamic_cast<const FVNSavedMove*>(&Move);
            ASSERT_NE(Saved, nullptr) << "the player movement saves moves of its own kind";
            Recorded.push_back(*Saved);
        };
    }

    void Play(const FStretch& Stretch)
    {
        UVNMovementComponent* Move = Movement(Character);
        Move->SetSprintHeld(Stretch.bSprint);
        Move->SetJumpHeld(Stretch.bJumpHeld);
        Move->SetRollRequested(Stretch.bRoll);
        if (Stretch.bCrouch)
        {
            Character->Crouch();
        }
        else
        {
            Character->UnCrouch();
        }
        if (Stretch.bPressJump)
        {
            Character->Jump();
        }
        Step(Stretch.Frames, Character, Stretch.Direction);
    }

    std::vector<std::string> AllBits() const
    {
        std::vector<std::string> Bits = StateBits(Movement(Character)->GetMoveState());
        const std::vector<std::string> Input = InputBits(Movement(Character)->GetMoveInput());
        const std::vector<std::string> Body = VNCharacterTest::BodyBits(Character);
        Bits.insert(Bits.end(), Input.begin(), Input.end());
        Bits.insert(Bits.end(), Body.begin(), Body.end());
        return Bits;
    }

    AVNCharacter* Character = nullptr;
    std::vector<FVNSavedMove> Recorded;
};

TEST_F(FMovementReplayTest, ReplayingFromAnEarlierMovesEndReproducesTheStateAndTheBodyToTheBit)
{
    const FVector Ahead(1.0, 0.0, 0.0);
    const FVector Side(0.0, -1.0, 0.0);
    const FStretch Stretches[] = {
        {.Frames = 20, .Direction = Ahead},
        // Spending stamina.
        {.Frames = 40, .Direction = FVector(1.0, 0.4, 0.0), .bSprint = true},
        // A held sprint jump, released early: the heavier rise, then the fall.
        {.Frames = 12, .Direction = Ahead, .bSprint = true, .bJumpHeld = true, .bPressJump = true},
        {.Frames = 18, .Direction = Ahead, .bSprint = true},
        // Pressed just before landing: the buffer jumps on landing.
        {.Frames = 1, .Direction = Ahead, .bSprint = true, .bJumpHeld = true, .bPressJump = true},
        {.Frames = 30, .Direction = Ahead, .bSprint = true, .bJumpHeld = true},
        // Crouched in the air and on landing, a roll asked for.
        {.Frames = 30, .Direction = Side, .bCrouch = true, .bRoll = true},
        // Walking while stamina rests and comes back.
        {.Frames = 60, .Direction = Ahead, .bRoll = true},
        // Off the edge, then a jump in coyote time.
        {.Frames = 9, .Direction = Ahead, .bSprint = true},
        {.Frames = 1, .Direction = Ahead, .bSprint = true, .bJumpHeld = true, .bPressJump = true},
        {.Frames = 30, .Direction = Ahead, .bSprint = true, .bJumpHeld = true},
    };
    for (const FStretch& Stretch : Stretches)
    {
        Play(Stretch);
    }
    const std::vector<std::string> Final = AllBits();
    const float Full = UVNMovementComponent::GetFullStamina();

    struct FCase
    {
        const char* Name;
        size_t FirstReplayed;
        // The case is where its name says: how the move before it ended, and the first replayed move.
        std::function<bool(const FVNSavedMove& Before, const FVNSavedMove& First)> Holds;
    };
    const FCase Cases[] = {
        {"walking", 10, [](const FVNSavedMove& Before, const FVNSavedMove&) { return Before.EndPackedMovementMode == MOVE_Walking; }},
        {"sprinting", 40,
         [Full](const FVNSavedMove& Before, const FVNSavedMove&) {
             return Before.EndState.StaminaRestClock == 0.0f && Before.EndState.Stamina < Full;
         }},
        {"at the jump press", 60, [](const FVNSavedMove&, const FVNSavedMove& First) { return First.Input.bJumpPressed; }},
        {"rising", 66, [](const FVNSavedMove& Before, const FVNSavedMove&) { return Before.EndState.bJumpRising; }},
        {"with the jump buffer armed", 91,
         [](const FVNSavedMove& Before, const FVNSavedMove&) { return Before.EndState.JumpBufferLeft > 0.0f; }},
        {"crouched in the air", 125,
         [](const FVNSavedMove& Before, const FVNSavedMove&) {
             return Before.bEndCrouched && Before.EndPackedMovementMode == MOVE_Falling;
         }},
        {"crouched on the ground", 145,
         [](const FVNSavedMove& Before, const FVNSavedMove&) {
             return Before.bEndCrouched && Before.EndPackedMovementMode == MOVE_Walking;
         }},
        {"just off the edge", 220,
         [](const FVNSavedMove& Before, const FVNSavedMove&) {
             return Before.EndPackedMovementMode == MOVE_Falling && !Before.EndState.bJumped;
         }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        ASSERT_LT(Case.FirstReplayed, Recorded.size());
        ASSERT_TRUE(Case.Holds(Recorded[Case.FirstReplayed - 1], Recorded[Case.FirstReplayed]));
        std::vector<FVNSavedMove> Moves = Recorded;
        Moves[Case.FirstReplayed - 1].RestoreEndState(Character);
        for (size_t Index = Case.FirstReplayed; Index < Moves.size(); ++Index)
        {
            Movement(Character)->ReplaySavedMove(Moves[Index]);
            // Move by move, so that a difference the later moves would wash out (full stamina, a landing) still shows.
            ASSERT_EQ(EndBits(Moves[Index]), EndBits(Recorded[Index])) << "move " << Index;
        }
        EXPECT_EQ(AllBits(), Final);
    }
}
