// The player's ground movement at 60 Hz with the shipped settings: sprinting
// with its stamina, exhaustion and recovery, crouching, and the settings that
// become engine parameters.
#include "CharacterTestWorld.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Physics/CapsuleComponent.h"

#include "Core/MathUtil.h"

#include <cmath>

class FMovementGroundTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        Character = SpawnCharacter();
        // Lets the character settle on the floor before a test measures it.
        Step(10);
    }

    // Holds forward along +X for the given time. Whether that is a walk or a sprint depends on the
    // sprint key set beforehand.
    void Run(double Seconds) { Step(FramesFor(Seconds), Character, FVector(1.0, 0.0, 0.0)); }

    AVNCharacter* Character = nullptr;
};

TEST_F(FMovementGroundTest, SprintReachesTopSpeedThenExhaustsAndResumesOnceRested)
{
    const UVNPlayerSettings& S = Settings();
    UVNMovementComponent* Move = Movement(Character);
    Move->SetSprintHeld(true);
    Run(1.0);
    EXPECT_TRUE(Move->IsSprinting());
    EXPECT_NEAR(Speed2D(Character), S.SprintSpeed * 100.0, 30.0);
    // One second of sprint must have cost at least half a second's worth, which leaves room for
    // the run-up.
    EXPECT_LT(Move->GetStamina(), S.MaxStamina - 0.5f * S.SprintStaminaPerSecond);

    // Long enough to empty a full bar at the sprint's rate, with half a second over, although part
    // of it is already gone. The floor of 1 keeps a zero rate from dividing by zero.
    Run(S.MaxStamina / FMath::Max(S.SprintStaminaPerSecond, 1.0f) + 0.5);
    EXPECT_FALSE(Move->IsSprinting());
    EXPECT_TRUE(Move->GetMoveState().bExhausted);
    // The sprint key is still held here; exhaustion alone brings the speed down to walking.
    EXPECT_LE(Speed2D(Character), S.WalkSpeed * 100.0 + 30.0);

    Move->SetSprintHeld(false);
    // The rest has to cover the delay before regeneration starts and then the time to refill up to
    // the resume threshold. The character keeps walking meanwhile, so walking must not hold
    // recovery back.
    Run(S.SprintResumeStamina / FMath::Max(S.StaminaRegenPerSecond, 1.0f) + S.StaminaRegenDelay + 0.3);
    Move->SetSprintHeld(true);
    Run(0.3);
    EXPECT_TRUE(Move->IsSprinting());
}

TEST_F(FMovementGroundTest, StaminaWaitsForTheRestDelayBeforeItComesBack)
{
    const UVNPlayerSettings& S = Settings();
    UVNMovementComponent* Move = Movement(Character);
    Move->SetSprintHeld(true);
    Run(2.0);
    Move->SetSprintHeld(false);
    // The stamina left after the sprint, not the amount used.
    const float Spent = Move->GetStamina();
    // Stops two frames short of the delay, where nothing may have come back yet.
    Step(FramesFor(S.StaminaRegenDelay) - 2);
    EXPECT_FLOAT_EQ(Move->GetStamina(), Spent);
    Step(FramesFor(1.0));
    // The last two frames of the delay fall inside this second, so about 2/60 of it brings nothing
    // back; the tolerance of a tenth covers that.
    EXPECT_NEAR(Move->GetStamina(), Spent + S.StaminaRegenPerSecond * 1.0f, S.StaminaRegenPerSecond * 0.1f);
}

TEST_F(FMovementGroundTest, WithoutStaminaItStaysFullWhateverTheCharacterDoes)
{
    Settings().bStamina = false;
    Settings().MaxStamina = 140.0f;
    // The character was spawned under the old settings, so the new maximum has to be applied to it
    // before the run.
    Movement(Character)->ApplyPlayerSettings();
    Movement(Character)->SetSprintHeld(true);
    Run(3.0);
    EXPECT_TRUE(Movement(Character)->IsSprinting());
    EXPECT_EQ(Movement(Character)->GetStamina(), 140.0f);
}

TEST_F(FMovementGroundTest, ACharacterStartsWithFullStaminaEvenAboveTheComponentsOwnStart)
{
    Settings().MaxStamina = 160.0f;
    // A new character reads the changed maximum as it spawns, with no call to ApplyPlayerSettings.
    // It stands 5 m to the side of the fixture's own.
    EXPECT_EQ(Movement(SpawnCharacter(FVector(0.0, 500.0, 0.0)))->GetStamina(), 160.0f);
}

TEST_F(FMovementGroundTest, CrouchHeldWhileWalkingCrouchesToTheSetHeightWithoutSliding)
{
    Character->Crouch();
    Run(0.3);
    EXPECT_TRUE(Movement(Character)->IsCrouching());
    EXPECT_EQ(Movement(Character)->GetMoveState().SlideTimeLeft, 0.0f);
    // The capsule gives half its height in cm and the setting is the full height in metres: 1.0 m
    // must come out as a half height of 50.
    const double Height = 2.0 * Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    EXPECT_NEAR(Height, Settings().CrouchHeight * 100.0, 2.0);
    EXPECT_LE(Speed2D(Character), Settings().CrouchSpeed * 100.0 + 1.0);

    Character->UnCrouch();
    Run(0.1);
    EXPECT_FALSE(Movement(Character)->IsCrouching());
}

TEST_F(FMovementGroundTest, SettingsBecomeEngineParametersWithTheirFloors)
{
    struct FCase
    {
        const char* Name;
        float JumpHeight, JumpApexSeconds, CrouchHeight;
        float ExpectedJumpZ, ExpectedGravityZ, ExpectedCrouchedHalfHeight;
    };
    // With height h and apex time t, the take-off speed is 2h/t and gravity -2h/t², times 100 for
    // cm. 1 m in 0.5 s gives 400 and -800. An apex time of 0.01 s counts as 0.05, and a crouch
    // height of 0.2 m, half of which is 10 cm, is raised to a half height of 30.
    const FCase Cases[] = {
        {"shipped", 1.3f, 0.38f, 1.0f, 2.0f * 1.3f / 0.38f * 100.0f, -2.0f * 1.3f / (0.38f * 0.38f) * 100.0f, 50.0f},
        {"apex floored", 1.0f, 0.01f, 1.0f, 2.0f * 1.0f / 0.05f * 100.0f, -2.0f * 1.0f / (0.05f * 0.05f) * 100.0f, 50.0f},
        {"crouch floored", 1.0f, 0.5f, 0.2f, 400.0f, -800.0f, 30.0f},
    };
    UVNMovementComponent* Move = Movement(Character);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Settings().JumpHeight = Case.JumpHeight;
        Settings().JumpApexSeconds = Case.JumpApexSeconds;
        Settings().CrouchHeight = Case.CrouchHeight;
        Move->ApplyPlayerSettings();
        EXPECT_NEAR(Move->JumpZVelocity, Case.ExpectedJumpZ, 0.01);
        // Gravity is set as a scale on -980 cm/s², so the scale is turned back into an
        // acceleration to compare.
        EXPECT_NEAR(-980.0f * Move->GravityScale, Case.ExpectedGravityZ, 0.05);
        EXPECT_EQ(Move->GetCrouchedHalfHeight(), Case.ExpectedCrouchedHalfHeight);
    }
    const UVNPlayerSettings& S = Settings();
    EXPECT_EQ(Move->MaxWalkSpeed, S.WalkSpeed * 100.0f);
    EXPECT_EQ(Move->MaxAcceleration, S.Acceleration * 100.0f);
    EXPECT_EQ(Move->BrakingDecelerationWalking, S.Braking * 100.0f);
    // The turn rate is not a length, so unlike the speeds above it is passed on without the factor
    // of 100.
    EXPECT_EQ(Move->RotationRate.Yaw, S.TurnRate);
}
