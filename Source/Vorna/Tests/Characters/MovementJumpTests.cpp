// The player's jump at 60 Hz with the shipped settings: the arc, a tap, coyote
// time, the jump buffer, the take-off speed kept in the air, the air brake and
// a launch that is never braked.
#include "CharacterTestWorld.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"

#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Creatures/VNCreature.h"

#include "Core/MathUtil.h"

#include <cmath>

namespace
{
// One jump as seen from outside, sampled once a frame: the apex in cm above the start and the
// times in seconds since the press.
struct FArc
{
    double Apex = 0.0;
    double ApexSeconds = 0.0;
    // Below 0 until the landing is seen; it stays so if the character is still in the air after
    // the last frame watched.
    double LandedSeconds = -1.0;
};
} // namespace

class FMovementJumpTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        // Nothing else may take over a jump.
        Settings().bMantle = false;
        Settings().bClimb = false;
        Character = SpawnCharacter();
        Step(10);
    }

    // The same 0.05 s floor the movement puts under the setting, so the expected times match the
    // jump really made and are never 0.
    float ApexTime() const { return FMath::Max(GetDefault<UVNPlayerSettings>()->JumpApexSeconds, 0.05f); }

    // Jumps from standing and follows the arc until landing (at most 2 s).
    FArc JumpAndWatch(bool bHold)
    {
        FArc Arc;
        const double Start = Feet(Character);
        // Set before the press: with false the jump counts as already let go, which makes it a
        // tap.
        Movement(Character)->SetJumpHeld(bHold);
        Character->Jump();
        for (int32 Frame = 1; Frame <= 120 && Arc.LandedSeconds < 0.0; ++Frame)
        {
            Step(1);
            const double Height = Feet(Character) - Start;
            // Only a strictly greater height counts, so the apex time is that of the first frame
            // at the top.
            if (Height > Arc.Apex)
            {
                Arc.Apex = Height;
                Arc.ApexSeconds = Frame * FrameTime;
            }
            // The first frame is passed over, since a character still on the ground just after the
            // press would be taken for one that has landed.
            if (Frame > 1 && Movement(Character)->IsMovingOnGround())
            {
                Arc.LandedSeconds = Frame * FrameTime;
            }
        }
        return Arc;
    }

    // Runs forward for Seconds (sprinting when asked), then jumps with the jump held.
    double RunAndJump(double Seconds, bool bSprint)
    {
        Movement(Character)->SetSprintHeld(bSprint);
        Step(FramesFor(Seconds), Character, FVector(1.0, 0.0, 0.0));
        // Kept held so that the jump is not cut short like a tap and the tests have the whole
        // flight to measure in.
        Movement(Character)->SetJumpHeld(true);
        Character->Jump();
        Step(1, Character, FVector(1.0, 0.0, 0.0));
        EXPECT_TRUE(Movement(Character)->IsFalling());
        // The speed the movement itself stored at take-off, which the tests compare later air
        // speeds with.
        return Movement(Character)->GetMoveState().TakeoffSpeed;
    }

    AVNCharacter* Character = nullptr;
};

TEST_F(FMovementJumpTest, AHeldJumpPeaksAtTheSetHeightAndTimeAndLandsAfterTheHeavierFall)
{
    const UVNPlayerSettings& S = Settings();
    const FArc Arc = JumpAndWatch(true);
    EXPECT_NEAR(Arc.Apex, S.JumpHeight * 100.0, 10.0);
    EXPECT_NEAR(Arc.ApexSeconds, ApexTime(), 0.05);
    const double T = ApexTime();
    // The rise takes T. Falling the same height under gravity k times as strong takes T/√k, so a
    // multiplier of 4 would halve the fall and land at 1.5 T. A multiplier below 1 counts as 1.
    EXPECT_NEAR(Arc.LandedSeconds, T + T / std::sqrt(FMath::Max(S.FallGravityMultiplier, 1.0f)), 0.07);
}

TEST_F(FMovementJumpTest, ATappedJumpRisesOnlyPartOfTheWay)
{
    const double Full = Settings().JumpHeight * 100.0;
    const FArc Tap = JumpAndWatch(false);
    EXPECT_GT(Tap.Apex, 15.0);
    // For a set height of 1.3 m the tap must stay under 78 cm, and the 15 cm above shows that it
    // did leave the ground.
    EXPECT_LT(Tap.Apex, 0.6 * Full);
}

TEST_F(FMovementJumpTest, CoyoteTimeForgivesAJumpJustAfterTheEdgeButNotLater)
{
    // Each pass has its own block and walker, 100 m apart along Y, so the first pair cannot touch
    // the second.
    for (const bool bLate : {false, true})
    {
        SCOPED_TRACE(bLate ? "late" : "right after the edge");
        // A 2 m block whose edge is at x = 500; the character walks off it along +X.
        AddBox(FVector(0.0, 10000.0 * (bLate ? 1 : 0), 100.0), FVector(500.0, 500.0, 100.0));
        AVNCharacter* Walker = SpawnCharacter(FVector(380.0, 10000.0 * (bLate ? 1 : 0), 200.0));
        Step(5);
        int32 Frames = 0;
        // The count ends the wait after 120 frames if the walker never leaves the block; the
        // assertion below then reports it.
        while (!Movement(Walker)->IsFalling() && Frames++ < 120)
        {
            Step(1, Walker, FVector(1.0, 0.0, 0.0));
        }
        ASSERT_TRUE(Movement(Walker)->IsFalling());
        if (bLate)
        {
            // Goes on falling until 0.1 s past the coyote window, so the press comes clearly too
            // late.
            Step(FramesFor(Settings().CoyoteSeconds + 0.1), Walker, FVector(1.0, 0.0, 0.0));
        }
        Movement(Walker)->SetJumpHeld(true);
        Walker->Jump();
        Step(1, Walker, FVector(1.0, 0.0, 0.0));
        if (bLate)
        {
            // 100 cm/s upwards tells the two apart: a walker without a jump is falling, while a
            // real take-off is far quicker than that.
            EXPECT_LE(Walker->GetVelocity().Z, 100.0);
        }
        else
        {
            EXPECT_GT(Walker->GetVelocity().Z, 100.0);
        }
    }
}

TEST_F(FMovementJumpTest, AJumpPressedJustBeforeLandingIsDoneOnLandingOnlyWithTheBuffer)
{
    for (const bool bBuffer : {true, false})
    {
        SCOPED_TRACE(bBuffer ? "buffer on" : "buffer off");
        Settings().bJumpBuffer = bBuffer;
        AVNCharacter* Faller = SpawnCharacter(FVector(0.0, 3000.0 * (bBuffer ? 1 : 2), 150.0));
        int32 Frames = 0;
        // Waits until the feet are less than 40 cm up, so that the press comes in the air but
        // shortly before the ground.
        while (!(Movement(Faller)->IsFalling() && Feet(Faller) < 40.0) && Frames++ < 120)
        {
            Step(1);
        }
        ASSERT_TRUE(Movement(Faller)->IsFalling());
        // The only press of the pass. A jump seen after the landing can only come from this one
        // having been remembered.
        Movement(Faller)->SetJumpHeld(true);
        Faller->Jump();
        double LandedAt = -1.0;
        double JumpedAt = -1.0;
        for (int32 Frame = 1; Frame <= 60 && JumpedAt < 0.0; ++Frame)
        {
            Step(1);
            if (LandedAt < 0.0 && Movement(Faller)->IsMovingOnGround())
            {
                LandedAt = Frame * FrameTime;
            }
            // Upward speed counts only once a landing has been seen, so a jump made in the air
            // would not pass for a buffered one.
            if (LandedAt >= 0.0 && Faller->GetVelocity().Z > 100.0)
            {
                JumpedAt = Frame * FrameTime;
            }
        }
        ASSERT_GE(LandedAt, 0.0);
        if (bBuffer)
        {
            ASSERT_GE(JumpedAt, 0.0);
            EXPECT_LE(JumpedAt - LandedAt, 0.25);
        }
        else
        {
            // Without the buffer the press is lost and nothing rises within the 60 frames watched,
            // though jump is still held.
            EXPECT_LT(JumpedAt, 0.0);
        }
        Faller->Destroy();
    }
}

TEST_F(FMovementJumpTest, ASprintJumpKeepsItsTakeoffSpeedInTheAir)
{
    const UVNPlayerSettings& S = Settings();
    const double Takeoff = RunAndJump(1.2, true);
    // More than 1 m/s above walking speed, which shows that the run-up really ended in a sprint.
    EXPECT_GT(Takeoff, (S.WalkSpeed + 1.0) * 100.0);
    // Checked after every frame and not only at the end, so a brief dip in speed fails too.
    // Forward stays held, so the air brake has no cause to act.
    Step(FramesFor(0.4), Character, FVector(1.0, 0.0, 0.0), [&](int32) { EXPECT_GE(Speed2D(Character), 0.95 * Takeoff); });
}

TEST_F(FMovementJumpTest, SprintingInTheAirNeverAddsSpeedAfterAWalkingJump)
{
    const double Takeoff = RunAndJump(1.2, false);
    // Pressed only once the character is in the air: the take-off speed is a walker's, and the
    // sprint may add no more than 20 cm/s to it.
    Movement(Character)->SetSprintHeld(true);
    double Fastest = 0.0;
    while (Movement(Character)->IsFalling())
    {
        Step(1, Character, FVector(1.0, 0.0, 0.0));
        // Read after the step, so the frame of the landing is measured as well.
        Fastest = FMath::Max(Fastest, Speed2D(Character));
    }
    EXPECT_LT(Fastest, Takeoff + 20.0);
}

TEST_F(FMovementJumpTest, TheAirBrakeStopsARunningJumpOnlyWhenItIsOn)
{
    const UVNPlayerSettings& S = Settings();
    const double T = ApexTime();
    const double AirTime = T + T / std::sqrt(FMath::Max(S.FallGravityMultiplier, 1.0f));
    for (const bool bBrake : {true, false})
    {
        SCOPED_TRACE(bBrake ? "brake on" : "brake off");
        Settings().bAirBrake = bBrake;
        // Both passes use one character, so it is put back to the start, stopped and left to
        // settle before the next run-up.
        Character->TeleportTo(FVector(0.0, 0.0, 95.0), FRotator(0.0, 0.0, 0.0));
        Character->GetVNMovement()->StopMovementImmediately();
        Step(10);
        const double Takeoff = RunAndJump(1.2, true);
        const double Brake = FMath::Max(S.AirBrakeSeconds, 0.01f);
        // Measures 0.05 s after the brake should be done, but no later than 70 % of the flight, so
        // that the character is still in the air.
        const double M = FMath::Min(0.7 * AirTime, S.AirBrakeSeconds + 0.05);
        // No direction is given here, unlike in the run-up: letting go of the input is what sets
        // the brake off.
        Step(FramesFor(M));
        ASSERT_TRUE(Movement(Character)->IsFalling());
        if (bBrake)
        {
            // The brake takes the speed down evenly to 0 over Brake seconds. If that is 0.5 s and
            // M is 0.4 s, a fifth of the take-off speed may be left; once M is past Brake, only
            // the 10 cm/s of tolerance.
            EXPECT_LE(Speed2D(Character), FMath::Max((1.0 - M / Brake) * Takeoff, 0.0) + 10.0);
        }
        else
        {
            EXPECT_GT(Speed2D(Character), 0.95 * Takeoff);
        }
    }
}

TEST_F(FMovementJumpTest, ALaunchIsNeverBrakedInTheAir)
{
    Character->LaunchCharacter(FVector(800.0, 0.0, 400.0), true, true);
    // At most 0.25 s, so that the launched character has not landed before the last measurement.
    const double Wait = FMath::Min(Settings().AirBrakeSeconds + 0.05, 0.25);
    Step(1);
    const double Launched = Speed2D(Character);
    EXPECT_GT(Launched, 700.0);
    // One frame of the wait has already passed. No direction is held, just as when the brake stops
    // a jump, yet the launch must keep 95 % of its speed.
    Step(FramesFor(Wait) - 1);
    ASSERT_TRUE(Movement(Character)->IsFalling());
    EXPECT_GT(Speed2D(Character), 0.95 * Launched);
}

TEST_F(FMovementJumpTest, AHeldOrDownedCharacterDoesNotJump)
{
    // Stands 20 m away: being entered as a holder is enough, no contact is needed.
    AVNCreature* Grabber = World->SpawnActor<AVNCreature>(FTransform(FVector(0.0, 2000.0, 200.0)));
    for (const bool bDowned : {false, true})
    {
        SCOPED_TRACE(bDowned ? "downed" : "held");
        if (bDowned)
        {
            // Clears the hold left by the first pass, so that the second tests being downed by
            // itself.
            Character->CombatComp->ResetCombatState();
            // An end time far beyond the few frames stepped here, so the character stays down
            // throughout.
            Character->CombatComp->SetDownedUntil(100.0);
        }
        else
        {
            Character->CombatComp->AddHolder(Grabber);
        }
        Movement(Character)->SetJumpHeld(true);
        Character->Jump();
        Step(5);
        EXPECT_LE(Character->GetVelocity().Z, 0.0);
        EXPECT_EQ(Character->GetMoveSpeed(), 0.0f);
    }
}
