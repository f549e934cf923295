// Scripted actions: each verb does what its key would, on a possessed
// character of a standalone world; the push runs on the world's own clock.
#include "Characters/CharacterTestWorld.h"
#include "Crafting/SmithSteerSupport.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Crafting/VNSmithComponent.h"

#include "Framework/PlayerController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Player possesses Character because the face verb is checked through the controller's rotation.
// The other verbs are checked on the character's own components.
class FScriptedActionTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since it creates the World that both spawns below
        // need.
        FCharacterTest::SetUp();
        Player = World->SpawnActor<APlayerController>();
        Character = SpawnCharacter();
        Player->Possess(Character);
    }
    // Reads the held flag in the move input, not whether the body has left the ground, so a held
    // key and an actual jump can be checked apart.
    bool JumpHeld() const { return Movement(Character)->GetMoveInput().bJumpHeld; }

    APlayerController* Player = nullptr;
    AVNCharacter* Character = nullptr;
};
} // namespace

TEST_F(FScriptedActionTest, SmithVerbsSetTheSmithsValuesWithinTheirLimits)
{
    // A and B are the verb's arguments and the rest is the whole expected state, so a verb that
    // also changed another verb's value would fail its row.
    struct FCase
    {
        const char* Verb;
        float A;
        float B;
        float GrindAim;
        float Across;
        FVector2D Cursor;
        float PoseX;
        float PoseY;
        float PoseYaw;
    };
    // Values past a limit stop at it: aim 1.5 gives 1, and -1 gives 0. Across divides by 100, so 5
    // gives 0.05, while 50 would give 0.5 and stops at 0.12. Cursor X stops at 75, and place stops
    // at 30 and -55. An unknown verb leaves the starting values as they were.
    const FCase Cases[] = {
        {"aim", 1.5f, 0.0f, 1.0f, 0.0f, {0, 0}, 0, 0, 0},
        {"AIM", -1.0f, 0.0f, 0.0f, 0.0f, {0, 0}, 0, 0, 0},
        {"aim", 0.25f, 0.0f, 0.25f, 0.0f, {0, 0}, 0, 0, 0},
        {"across", 5.0f, 0.0f, 0.5f, 0.05f, {0, 0}, 0, 0, 0},
        {"across", 50.0f, 0.0f, 0.5f, 0.12f, {0, 0}, 0, 0, 0},
        {"cursor", 100.0f, -20.0f, 0.5f, 0.0f, {75, -20}, 0, 0, 0},
        {"place", 40.0f, -60.0f, 0.5f, 0.0f, {0, 0}, 30, -55, 0},
        {"turn", 45.0f, 0.0f, 0.5f, 0.0f, {0, 0}, 0, 0, 45},
        {"nonsense", 45.0f, 3.0f, 0.5f, 0.0f, {0, 0}, 0, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Verb) + " " + std::to_string(Case.A));
        UVNSmithComponent& Smith = *Character->SmithComp;
        // One character serves all the rows, so each row starts from the same values; otherwise
        // the 0.12 left by across would fail the cursor row. Aim starts at 0.5 so that a move to
        // either limit shows.
        ChangeSteer(Smith, [&](FVNSmithSteer& Steer) {
            Steer.Aim = 0.5f;
            Steer.WheelAcross = 0.0f;
            Steer.Cursor = FVector2D(0.0, 0.0);
            Steer.LocalPose = FVNBarPose();
        });

        Character->DoAction(Case.Verb, Case.A, Case.B);

        EXPECT_FLOAT_EQ(Smith.Steered().Aim, Case.GrindAim);
        EXPECT_FLOAT_EQ(Smith.Steered().WheelAcross, Case.Across);
        EXPECT_DOUBLE_EQ(Smith.Steered().Cursor.X, Case.Cursor.X);
        EXPECT_DOUBLE_EQ(Smith.Steered().Cursor.Y, Case.Cursor.Y);
        EXPECT_FLOAT_EQ(Smith.Steered().LocalPose.X, Case.PoseX);
        EXPECT_FLOAT_EQ(Smith.Steered().LocalPose.Y, Case.PoseY);
        EXPECT_FLOAT_EQ(Smith.Steered().LocalPose.Yaw, Case.PoseYaw);
    }
}

TEST_F(FScriptedActionTest, HeldInputsFollowTheirVerbsInAnyLetterCase)
{
    UVNMovementComponent* Moves = Movement(Character);
    Character->DoAction("SPRINT", 0, 0);
    EXPECT_TRUE(Moves->GetMoveInput().bSprintHeld);
    Character->DoAction("sprintoff", 0, 0);
    EXPECT_FALSE(Moves->GetMoveInput().bSprintHeld);
    Character->DoAction("Crouch", 0, 0);
    // Crouching is read as a wish on the movement component, which the verb sets at once, so no
    // frame has to pass first.
    EXPECT_TRUE(Moves->bWantsToCrouch);
    Character->DoAction("crouchoff", 0, 0);
    EXPECT_FALSE(Moves->bWantsToCrouch);
    Character->DoAction("jumphold", 0, 0);
    // Thirty frames is well past the point where a plain jump lets go in the next test, so this
    // shows that jumphold waits for jumpoff.
    Step(FramesFor(0.5));
    EXPECT_TRUE(JumpHeld());
    Character->DoAction("jumpoff", 0, 0);
    EXPECT_FALSE(JumpHeld());
}

TEST_F(FScriptedActionTest, AJumpLetsGoAfterAShortPressEvenWhenTheBodyCouldNotJump)
{
    for (const bool bDowned : {false, true})
    {
        SCOPED_TRACE(bDowned ? "downed" : "standing");
        // A new game for each case puts the body back on the floor. SetUp also replaces Player and
        // Character, whose old pointers died with the previous game.
        TearDown();
        SetUp();
        Character->CombatComp->bDowned = bDowned;
        const double Before = Feet(Character);
        Character->DoAction("jump", 0, 0);
        EXPECT_EQ(JumpHeld(), !bDowned);
        // Six frames in, the press is still held, and after six more it is gone, so a press lasts
        // between 0.1 and 0.2 seconds. A downed character shows no held jump at any of the three
        // checks.
        Step(FramesFor(0.1));
        EXPECT_EQ(Feet(Character) > Before + 1.0, !bDowned);
        EXPECT_EQ(JumpHeld(), !bDowned);
        Step(FramesFor(0.1));
        EXPECT_FALSE(JumpHeld());
    }
}

TEST_F(FScriptedActionTest, FaceSetsTheControlRotationFromYawAndPitch)
{
    // A is the yaw and B the pitch; they differ, so swapping them would fail.
    Character->DoAction("face", 90.0f, -10.0f);
    EXPECT_DOUBLE_EQ(Player->GetControlRotation().Yaw, 90.0);
    EXPECT_DOUBLE_EQ(Player->GetControlRotation().Pitch, -10.0);
    EXPECT_DOUBLE_EQ(Player->GetControlRotation().Roll, 0.0);
}

// The push lasts B seconds of the world's clock: stepping faster than real time still pushes for
// the frames those seconds hold, then stops.
TEST_F(FScriptedActionTest, APushMovesAlongItsYawForItsSecondsOfWorldTime)
{
    Character->DoAction("push", 90.0f, 1.0f);
    const FVector Start = Character->GetActorLocation();
    // Yaw 90 points along +Y, so one second, 60 frames, must carry the body over 200 cm in Y and
    // less than 1 cm in X.
    Step(FramesFor(1.0));
    const FVector Pushed = Character->GetActorLocation();
    EXPECT_GT(Pushed.Y - Start.Y, 200.0);
    EXPECT_LT(std::abs(Pushed.X - Start.X), 1.0);

    // This second lets the body come to rest before Settled is read; the half second after it must
    // add almost nothing.
    Step(FramesFor(1.0));
    const FVector Settled = Character->GetActorLocation();
    Step(FramesFor(0.5));
    EXPECT_LT((Character->GetActorLocation() - Settled).Size2D(), 1.0);
}
