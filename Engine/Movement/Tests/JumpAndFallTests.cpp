// Jumping and falling at 60 Hz: the jump's arc, the jump state, air control,
// terminal speed and launches.
#include "MovementTestWorld.h"

// The expected arc comes from the textbook formulas v²/2g and v/g, so the test checks the
// integration at 60 Hz against exact values. The defaults give 420² / 1960 = 90 cm after about
// 0.43 s.
TEST_F(FMovementTest, AJumpPeaksAndLandsWhereItsSpeedAndGravitySay)
{
    struct FCase
    {
        const char* What;
        float JumpZVelocity;
        float GravityScale;
    };
    // The engine's defaults, and a snappy game jump: 120 cm high, 0.4 s to the top.
    const FCase Cases[] = {
        {"engine defaults", VNMovementDefaults::JumpZVelocity, 1.0f},
        {"a snappy jump", 600.0f, 1500.0f / 980.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 0.0));
        UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
        Movement->JumpZVelocity = Case.JumpZVelocity;
        Movement->GravityScale = Case.GravityScale;
        // Lets the character settle on the ground first, so that StartFeet is its resting height
        // and not the spawn height.
        Step(Character, 5);
        const double StartFeet = Feet(Character);
        const double JumpSpeed = Case.JumpZVelocity;
        // Read after GravityScale is set, since the result includes the scale. It is negative for
        // a downward pull, hence the sign change.
        const double Gravity = -Movement->GetGravityZ();
        const double ApexHeight = JumpSpeed * JumpSpeed / (2.0 * Gravity);
        const double ApexTime = JumpSpeed / Gravity;

        Character->Jump();
        double Highest = StartFeet;
        double HighestAt = 0.0;
        // Stays negative until the landing, so a character that never lands fails the comparison
        // with the landing time.
        double LandedAt = -1.0;
        // 90 frames are 1.5 s, longer than either flight: about 0.86 s with the defaults and 0.8 s
        // for the snappy jump.
        Step(Character, 90, FVector(0.0, 0.0, 0.0), [&](int32 Frame) {
            // The callback runs after the frame's move, so frame 0 ends at one FrameTime, not at
            // zero.
            const double Now = (Frame + 1) * FrameTime;
            if (Feet(Character) > Highest)
            {
                Highest = Feet(Character);
                HighestAt = Now;
            }
            // Keeps the first landing only, and skips frame 0 so that the take-off frame cannot
            // count as one.
            if (LandedAt < 0.0 && Frame > 0 && Movement->IsMovingOnGround())
            {
                LandedAt = Now;
            }
        });
        // The apex gets a sub-step of its own, so the top of the arc is not cut off.
        EXPECT_NEAR(Highest - StartFeet, ApexHeight, 0.5);
        // Heights are seen only at the ends of frames, so the highest one can be up to a frame
        // away from the true apex.
        EXPECT_NEAR(HighestAt, ApexTime, FrameTime);
        EXPECT_NEAR(LandedAt, 2.0 * ApexTime, 1.5 * FrameTime);
        EXPECT_NEAR(Feet(Character), StartFeet, 0.3);
        EXPECT_EQ(Character->JumpCurrentCount, 0);
        // The next case spawns at the same spot and must not find this character standing there.
        Character->Destroy();
    }
}

// Follows the press, the jump count and the count before the jump through one jump, a refused
// press, a second jump and the landing.
TEST_F(FMovementTest, TheJumpStateCountsJumpsAndResetsOnLanding)
{
    ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    Step(Character, 2);
    Character->Jump();
    Step(Character, 1);
    // Jump only records the press; the move in the next step performs it, so the state is checked
    // after that step.
    EXPECT_TRUE(Character->GetCharacterMovement()->IsFalling());
    EXPECT_EQ(Character->JumpCurrentCount, 1);
    EXPECT_EQ(Character->JumpCurrentCountPreJump, 0);
    EXPECT_FALSE(Character->bPressedJump) << "without a hold time the press lasts one move";

    // A second press in the air is refused with one jump allowed ...
    const double RisingSpeed = Character->GetVelocity().Z;
    Character->Jump();
    Step(Character, 1);
    // A refused press leaves gravity alone to act, so the rise must be slower than before.
    EXPECT_LT(Character->GetVelocity().Z, RisingSpeed);
    EXPECT_EQ(Character->JumpCurrentCount, 1);
    // ... and accepted with two.
    Character->JumpMaxCount = 2;
    Character->Jump();
    Step(Character, 1);
    // The second jump replaces the vertical speed instead of adding to it. After one frame of
    // gravity that leaves 420 - 980 / 60 = about 403.7 cm/s.
    EXPECT_NEAR(Character->GetVelocity().Z, VNMovementDefaults::JumpZVelocity + VNMovementDefaults::DefaultGravityZ * FrameTime, 1.0);
    EXPECT_EQ(Character->JumpCurrentCount, 2);

    Step(Character, 120);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
    EXPECT_EQ(Character->JumpCurrentCount, 0);
    EXPECT_EQ(Character->JumpCurrentCountPreJump, 0);
}

// Walking off or spawning in the air costs the first jump: a press in the fall is refused with one
// jump allowed, yet the count goes to 1.
TEST_F(FMovementTest, AFirstJumpStartedInAFallNeedsASecondJump)
{
    ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 1000.0));
    Step(Character, 2);
    ASSERT_TRUE(Character->GetCharacterMovement()->IsFalling());
    Character->Jump();
    Step(Character, 1);
    EXPECT_LT(Character->GetVelocity().Z, 0.0);
    EXPECT_EQ(Character->JumpCurrentCount, 1) << "the fall used up the first jump";
    Character->JumpMaxCount = 2;
    Character->Jump();
    Step(Character, 1);
    // The second press finds the count at 1 with two allowed, so it turns the fall into a rise.
    EXPECT_GT(Character->GetVelocity().Z, 0.0);
}

TEST_F(FMovementTest, AirControlGivesAShareOfTheInputBoostedFromAStandstill)
{
    ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 5000.0));
    Step(Character, 2);
    ASSERT_TRUE(Character->GetCharacterMovement()->IsFalling());
    const double Accel = VNMovementDefaults::MaxAcceleration;
    const double Control = VNMovementDefaults::AirControl;
    // Below 25 cm/s the control is doubled.
    Step(Character, 1, FVector(1.0, 0.0, 0.0));
    // 2048 x 0.05 x 2 / 60 = about 3.41 cm/s from a standstill.
    EXPECT_NEAR(Character->GetVelocity().X, Accel * Control * VNMovementDefaults::AirControlBoostMultiplier * FrameTime, 1e-3);
    // Lifts the speed over the threshold of 25 so that the boost no longer applies. The next frame
    // then adds just 2048 x 0.05 / 60 = about 1.71 cm/s.
    Character->GetCharacterMovement()->Velocity.X = 100.0;
    Step(Character, 1, FVector(1.0, 0.0, 0.0));
    EXPECT_NEAR(Character->GetVelocity().X, 100.0 + Accel * Control * FrameTime, 1e-3);
}

// At 980 cm/s² the limit of 4000 is reached after about 4.1 s, within the 5 s stepped here. The
// fall covers less than 20000 cm, so the ground stays far away.
TEST_F(FMovementTest, ALongFallStopsGainingSpeedAtTheTerminalSpeed)
{
    ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 200000.0));
    Step(Character, 300);
    EXPECT_TRUE(Character->GetCharacterMovement()->IsFalling());
    // Compared as equal because the speed is cut to the limit itself and does not creep toward it.
    EXPECT_DOUBLE_EQ(Character->GetVelocity().Z, -static_cast<double>(VNMovementDefaults::TerminalVelocity));
}

TEST_F(FMovementTest, ALaunchIsPendingUntilTheNextMoveAndTheModeChangeSeesIt)
{
    ARecordingCharacter* Character = SpawnCharacter<ARecordingCharacter>(FVector(0.0, 0.0, 0.0));
    URecordingMovement* Movement = Character->Recording();
    // Gives the character a walking speed, so the overrides have something to replace.
    Step(Character, 30, FVector(1.0, 0.0, 0.0));
    Movement->ModeChanges.clear();
    Character->LaunchCharacter(FVector(800.0, 0.0, 400.0), true, true);
    // LaunchCharacter has only stored the velocity so far; the mode changes in the next step.
    EXPECT_EQ(Movement->MovementMode, MOVE_Walking);
    Step(Character, 1);
    ASSERT_FALSE(Movement->ModeChanges.empty());
    EXPECT_EQ(Movement->ModeChanges[0].To, MOVE_Falling);
    // The hook must still see the launch velocity, so it may be cleared only after the mode change
    // has been announced.
    EXPECT_EQ(Movement->ModeChanges[0].PendingLaunch, FVector(800.0, 0.0, 400.0));
    EXPECT_EQ(Movement->PendingLaunchVelocity, FVector(0.0, 0.0, 0.0));
    EXPECT_NEAR(Character->GetVelocity().X, 800.0, 1e-6);
    EXPECT_NEAR(Character->GetVelocity().Z, 400.0 + VNMovementDefaults::DefaultGravityZ * FrameTime, 1e-6);

    // Without the overrides the launch adds to the velocity it finds.
    Character->LaunchCharacter(FVector(0.0, 100.0, 0.0), false, false);
    // 800 is the speed left from the first launch, and the new launch adds nothing along X.
    EXPECT_NEAR(Movement->PendingLaunchVelocity.X, 800.0, 1e-6);
    EXPECT_NEAR(Movement->PendingLaunchVelocity.Y, 100.0, 1e-6);
}
