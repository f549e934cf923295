// Crouching: the capsule shrinks with the feet kept down, and stands up only where it fits.
#include "MovementTestWorld.h"

namespace
{
ATestCharacter* MakeCrouchable(ATestCharacter* Character)
{
    Character->GetCharacterMovement()->NavAgentProps.bCanCrouch = true;
    return Character;
}
} // namespace

TEST_F(FMovementTest, CrouchingKeepsTheFeetDownAndStandingUpToo)
{
    ATestCharacter* Character = MakeCrouchable(SpawnCharacter(FVector(0.0, 0.0, 0.0)));
    Step(Character, 5);
    const double StandingFeet = Feet(Character);
    Character->Crouch();
    Step(Character, 1);
    EXPECT_TRUE(Character->bIsCrouched);
    EXPECT_EQ(Character->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), VNMovementDefaults::CrouchedHalfHeight);
    EXPECT_NEAR(Feet(Character), StandingFeet, 1e-6);
    EXPECT_LE(Character->GetCharacterMovement()->GetMaxSpeed(), VNMovementDefaults::MaxWalkSpeedCrouched);

    Character->UnCrouch();
    Step(Character, 1);
    EXPECT_FALSE(Character->bIsCrouched);
    EXPECT_EQ(Character->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), VNMovementDefaults::CapsuleHalfHeight);
    EXPECT_NEAR(Feet(Character), StandingFeet, 0.3);
}

TEST_F(FMovementTest, ACrouchedCharacterStandsUpOnlyWhereThereIsRoom)
{
    // A low ceiling from X = 200 on: its underside 120 cm above the floor.
    AddBox(FVector(700.0, 0.0, 170.0), FVector(500.0, 500.0, 50.0));
    ATestCharacter* Character = MakeCrouchable(SpawnCharacter(FVector(400.0, 0.0, 0.0)));
    Step(Character, 1);
    Character->Crouch();
    Step(Character, 2);
    ASSERT_TRUE(Character->bIsCrouched);
    Character->UnCrouch();
    Step(Character, 10);
    EXPECT_TRUE(Character->bIsCrouched) << "no room to stand under the ceiling";

    // Walking out from under it, the character stands as soon as it can.
    Step(Character, 120, FVector(-1.0, 0.0, 0.0));
    EXPECT_FALSE(Character->bIsCrouched);
    EXPECT_LT(Character->GetActorLocation().X, 200.0 - VNMovementDefaults::CapsuleRadius);
    EXPECT_NEAR(Feet(Character), RestingGap, 0.5);
}

TEST_F(FMovementTest, CrouchingIsNotPossibleWithoutTheAbilityAndStopsAtLedges)
{
    ATestCharacter* Unable = SpawnCharacter(FVector(0.0, 500.0, 0.0));
    Unable->Crouch();
    Step(Unable, 2);
    EXPECT_FALSE(Unable->bIsCrouched);

    // A platform 100 cm high ending at X = 0: crouched characters do not walk off by default.
    AddBox(FVector(-500.0, 0.0, 50.0), FVector(500.0, 200.0, 50.0));
    ATestCharacter* Character = MakeCrouchable(SpawnCharacter(FVector(-200.0, 0.0, 100.0)));
    Character->Crouch();
    Step(Character, 120, FVector(1.0, 0.0, 0.0));
    // It may lean over the edge as far as the edge still carries it, but never falls.
    EXPECT_TRUE(Character->GetCharacterMovement()->IsMovingOnGround());
    EXPECT_GT(Feet(Character), 100.0 - VNMovementDefaults::CapsuleRadius);
    EXPECT_LT(Character->GetActorLocation().X, VNMovementDefaults::CapsuleRadius - VNMovementDefaults::SweepEdgeRejectDistance);

    Character->GetCharacterMovement()->bCanWalkOffLedgesWhenCrouching = true;
    Step(Character, 60, FVector(1.0, 0.0, 0.0));
    EXPECT_NEAR(Feet(Character), RestingGap, 0.5);
}
