// The engine defaults the game's tuning relies on, and the velocity and
// sub-step rules at their edges.
#include "MovementTestWorld.h"

// Most values are read from a freshly spawned character, so the test also notices a constant that
// is right but never reaches the component. The last four rows check the constants directly.
TEST_F(FMovementTest, EveryEngineDefaultHasItsDocumentedValue)
{
    ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    const UCharacterMovementComponent* M = Character->GetCharacterMovement();
    struct FCase
    {
        const char* Name;
        // Flags and counts are cast to double in the table because brace initialisation does not
        // allow that narrowing conversion by itself.
        double Actual;
        double Expected;
    };
    const FCase Cases[] = {
        {"MaxWalkSpeed", M->MaxWalkSpeed, 600.0},
        {"MaxWalkSpeedCrouched", M->MaxWalkSpeedCrouched, 300.0},
        {"MaxAcceleration", M->MaxAcceleration, 2048.0},
        {"BrakingDecelerationWalking", M->BrakingDecelerationWalking, 2048.0},
        {"BrakingDecelerationFalling", M->BrakingDecelerationFalling, 0.0},
        {"GroundFriction", M->GroundFriction, 8.0},
        {"BrakingFriction", M->BrakingFriction, 0.0},
        {"BrakingFrictionFactor", M->BrakingFrictionFactor, 2.0},
        {"bUseSeparateBrakingFriction", double(M->bUseSeparateBrakingFriction), 0.0},
        {"BrakingSubStepTime", M->BrakingSubStepTime, 1.0 / 33.0},
        {"JumpZVelocity", M->JumpZVelocity, 420.0},
        {"AirControl", M->AirControl, 0.05},
        {"AirControlBoostMultiplier", M->AirControlBoostMultiplier, 2.0},
        {"AirControlBoostVelocityThreshold", M->AirControlBoostVelocityThreshold, 25.0},
        {"FallingLateralFriction", M->FallingLateralFriction, 0.0},
        {"GravityZ", M->GetGravityZ(), -980.0},
        {"TerminalVelocity", M->TerminalVelocity, 4000.0},
        {"MaxStepHeight", M->MaxStepHeight, 45.0},
        {"WalkableFloorAngle", M->GetWalkableFloorAngle(), 44.765},
        {"WalkableFloorZ", M->GetWalkableFloorZ(), 0.71},
        {"CrouchedHalfHeight", M->GetCrouchedHalfHeight(), 40.0},
        {"MaxSimulationTimeStep", M->MaxSimulationTimeStep, 0.05},
        {"MaxSimulationIterations", double(M->MaxSimulationIterations), 8.0},
        {"PerchRadiusThreshold", M->PerchRadiusThreshold, 0.0},
        {"bCanWalkOffLedges", double(M->bCanWalkOffLedges), 1.0},
        {"bCanWalkOffLedgesWhenCrouching", double(M->bCanWalkOffLedgesWhenCrouching), 0.0},
        {"JumpMaxCount", double(Character->JumpMaxCount), 1.0},
        {"JumpMaxHoldTime", Character->JumpMaxHoldTime, 0.0},
        {"MinFloorDist", VNMovementDefaults::MinFloorDist, 1.9},
        {"MaxFloorDist", VNMovementDefaults::MaxFloorDist, 2.4},
        {"SweepEdgeRejectDistance", VNMovementDefaults::SweepEdgeRejectDistance, 0.15},
        {"BrakeToStopVelocity", VNMovementDefaults::BrakeToStopVelocity, 10.0},
    };
    for (const FCase& Case : Cases)
    {
        // The tolerance takes up the rounding of decimals stored as float, such as 44.765. An
        // expectation rather than an assertion lets one run report all the wrong defaults
        // together.
        EXPECT_NEAR(Case.Actual, Case.Expected, 1e-5) << Case.Name;
    }
}

// The limit is 600² x 1.01 = 363600. 602² = 362404 stays under it and 603² = 363609 is just over,
// so the real margin on the speed is about half a percent.
TEST_F(FMovementTest, ExceedingTheTopSpeedAllowsOnePercentOnTheSquare)
{
    UCharacterMovementComponent* Movement = SpawnCharacter(FVector(0.0, 0.0, 0.0))->GetCharacterMovement();
    Movement->Velocity = FVector(602.0, 0.0, 0.0);
    EXPECT_FALSE(Movement->IsExceedingMaxSpeed(600.0f));
    Movement->Velocity = FVector(603.0, 0.0, 0.0);
    EXPECT_TRUE(Movement->IsExceedingMaxSpeed(600.0f));
}

// Calls the braking directly with one frame's time, so friction and deceleration can be tried
// apart from each other and from any input.
TEST_F(FMovementTest, BrakingStopsBelowTheStopSpeedAndNeverTurnsRound)
{
    UCharacterMovementComponent* Movement = SpawnCharacter(FVector(0.0, 0.0, 0.0))->GetCharacterMovement();
    struct FCase
    {
        const char* What;
        double Speed;
        float Friction;
        float Deceleration;
        // The speed after one frame. With a deceleration of 1, 10.05 drops to 10.033 and stays
        // above the stop speed of 10, while 10.01 drops to 9.993 and is set to zero. The friction
        // row ends at about 4.83, below 10, and still moves because its deceleration is zero. In
        // the last row the frame would take off about 1667 from a speed of 600.
        double Expected;
    };
    const FCase Cases[] = {
        {"just above the stop speed after braking", 10.05, 0.0f, 1.0f, 10.05 - FrameTime},
        {"just below it: stopped", 10.01, 0.0f, 1.0f, 0.0},
        {"friction alone never snaps to a stop", 5.0, 1.0f, 0.0f, 5.0 * (1.0 - 2.0 * FrameTime)},
        {"a deceleration bigger than the speed stops, not reverses", 600.0, 0.0f, 100000.0f, 0.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // Set again for each row, because the braking changes the velocity in place.
        Movement->Velocity = FVector(Case.Speed, 0.0, 0.0);
        Movement->ApplyVelocityBraking(FrameTime, Case.Friction, Case.Deceleration);
        EXPECT_NEAR(Movement->Velocity.X, Case.Expected, 1e-9);
    }
}

// Compares six frames of 1/60 s with a single one of 0.1 s from the same starting speed, to show
// that the braking depends little on the frame rate.
TEST_F(FMovementTest, OneLongFrameBrakesAboutAsMuchAsSeveralShortOnes)
{
    UCharacterMovementComponent* Movement = SpawnCharacter(FVector(0.0, 0.0, 0.0))->GetCharacterMovement();
    const float Friction = VNMovementDefaults::GroundFriction;
    Movement->Velocity = FVector(600.0, 0.0, 0.0);
    for (int32 Frame = 0; Frame < 6; ++Frame)
    {
        // Each call is shorter than the braking sub-step of 1/33 s. Friction 8 times the factor 2
        // takes off 16/60 of the speed, so six calls leave 0.733 to the sixth power, or about 93
        // of the 600 cm/s.
        Movement->ApplyVelocityBraking(0.1f / 6.0f, Friction, 0.0f);
    }
    const double Short = Movement->Velocity.X;
    Movement->Velocity = FVector(600.0, 0.0, 0.0);
    // Longer than 1/33 s, so the braking has to split it by itself.
    Movement->ApplyVelocityBraking(0.1f, Friction, 0.0f);
    const double Long = Movement->Velocity.X;
    // One unsplit step of 0.1 s would brake 16/s x 0.1 s = 160 % of the speed and stop dead.
    EXPECT_GT(Long, 0.0);
    // The split steps differ in length from the short frames, so the results only come close:
    // within a quarter of about 93, roughly 70 to 117 cm/s.
    EXPECT_NEAR(Long, Short, 0.25 * Short);
}

// Asks for the step length directly, without moving the character, using the default maximum step
// of 0.05 s and the default limit of 8 iterations.
TEST_F(FMovementTest, PhysicsStepsAreSplitIntoBoundedSubSteps)
{
    const UCharacterMovementComponent* Movement = SpawnCharacter(FVector(0.0, 0.0, 0.0))->GetCharacterMovement();
    struct FCase
    {
        float Remaining;
        // Counted from 1, so 8 is the last one allowed. Its step may exceed the maximum, since
        // time left over after it would otherwise be lost.
        int32 Iteration;
        float Expected;
    };
    const FCase Cases[] = {
        {1.0f / 60.0f, 1, 1.0f / 60.0f}, // small enough: whole
        {0.08f, 1, 0.04f},               // half of what is left, under the maximum
        {0.3f, 2, 0.05f},                // at most the maximum step
        {0.3f, 8, 0.3f},                 // the last iteration takes everything left
    };
    for (const FCase& Case : Cases)
    {
        // 0.08 exceeds the maximum and is halved to 0.04, which avoids a step of 0.05 followed by
        // a short rest of 0.03. Half of 0.3 is 0.15, still too long, so it is cut to 0.05.
        EXPECT_FLOAT_EQ(Movement->GetSimulationTimeStep(Case.Remaining, Case.Iteration), Case.Expected)
            << Case.Remaining << " at iteration " << Case.Iteration;
    }
}
