// The dodge roll and the slide at 60 Hz with the shipped settings: the roll's
// distance, time, cooldown and dodge window, the slide from a sprint-crouch,
// its ends and cooldown, and the move state other machines are shown.
#include "CharacterTestWorld.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Core/MathUtil.h"

// Each test drives one spawned character through the base fixture's stepped world, writing
// requests such as a roll, sprint or crouch and then advancing frames with forward input held.
// Requests take effect only when frames are stepped, so every check follows a Forward call. Wait
// times come from the settings through FramesFor, and settings in metres are multiplied by 100 to
// compare with positions and speeds in centimetres.
class FMovementRollSlideTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        Character = SpawnCharacter();
        Step(10);
    }

    void RequestRoll() { Movement(Character)->SetRollRequested(true); }
    void Forward(int32 Frames) { Step(Frames, Character, FVector(1.0, 0.0, 0.0)); }
    // Returns the damage the health component reports as dealt, so 0 means the hit was dodged.
    float Hit() { return Character->HealthComp->ApplyDamage(10.0f, nullptr); }

    // Sprints forward for a second, so the speed is up.
    void SprintUp()
    {
        Movement(Character)->SetSprintHeld(true);
        Forward(FramesFor(1.0));
    }

    AVNCharacter* Character = nullptr;
};

TEST_F(FMovementRollSlideTest, ARollCoversItsDistanceInItsTimeAndDodgesHitsAtItsStart)
{
    const UVNPlayerSettings& S = Settings();
    const FVector Start = Character->GetActorLocation();
    const float StaminaBefore = Movement(Character)->GetStamina();
    RequestRoll();
    Forward(2);
    ASSERT_TRUE(Movement(Character)->IsRolling());
    EXPECT_NEAR(Movement(Character)->GetStamina(), StaminaBefore - S.RollStamina, 1.0);
    EXPECT_TRUE(Character->bIsCrouched);
    EXPECT_TRUE(Movement(Character)->IsRollInvulnerable());
    EXPECT_EQ(Character->GetReplicatedMove(), EVNReplicatedMove::Rolling);
    EXPECT_EQ(Hit(), 0.0f) << "a hit inside the dodge window takes nothing";

    // Two frames of the roll have already run, so this ends slightly past it. Those extra walked
    // frames count towards the distance, which the upper bound of 1.3 leaves room for.
    Forward(FramesFor(S.RollSeconds));
    EXPECT_FALSE(Movement(Character)->IsRolling());
    const double Covered = (Character->GetActorLocation() - Start).Size2D();
    EXPECT_GE(Covered, 0.85 * S.RollDistance * 100.0);
    EXPECT_LE(Covered, 1.3 * S.RollDistance * 100.0);
    EXPECT_GT(Hit(), 0.0f);
}

TEST_F(FMovementRollSlideTest, ARollWaitsOutItsCooldownAndNeverStartsWhenSwitchedOff)
{
    const UVNPlayerSettings& S = Settings();
    // The second request is performed on the third frame after the roll is seen to be over, and 3
    // / 60 = 0.05 s. A shorter cooldown could have run out by then.
    ASSERT_GT(S.RollCooldown, 0.05f);
    RequestRoll();
    Forward(FramesFor(FMath::Max(S.RollSeconds, 0.05f)) + 1);
    ASSERT_FALSE(Movement(Character)->IsRolling());
    Forward(2);
    RequestRoll();
    Forward(1);
    EXPECT_FALSE(Movement(Character)->IsRolling()) << "still cooling down";
    EXPECT_FALSE(Movement(Character)->GetMoveInput().bRollRequested) << "a refused request is dropped";
    Forward(FramesFor(S.RollCooldown + 0.2));
    RequestRoll();
    Forward(1);
    EXPECT_TRUE(Movement(Character)->IsRolling());

    // Outlasts both the roll just started and its cooldown, so only the switch can refuse the next
    // request.
    Forward(FramesFor(S.RollSeconds + S.RollCooldown + 0.2));
    Settings().bRoll = false;
    RequestRoll();
    Forward(2);
    EXPECT_FALSE(Movement(Character)->IsRolling());
}

TEST_F(FMovementRollSlideTest, ASprintCrouchSlidesUntilItsTimeIsUpOrCrouchIsReleased)
{
    const UVNPlayerSettings& S = Settings();
    Character->Crouch();
    Forward(FramesFor(0.5));
    EXPECT_FALSE(Movement(Character)->IsSliding()) << "crouching at walking speed does not slide";
    Character->UnCrouch();

    SprintUp();
    Character->Crouch();
    Forward(2);
    ASSERT_TRUE(Movement(Character)->IsSliding());
    EXPECT_GT(Speed2D(Character), S.SlideMinSpeed * 100.0);
    EXPECT_EQ(Character->GetReplicatedMove(), EVNReplicatedMove::Sliding);
    // Crouch stays held past the time limit, which also shows that holding it does not start
    // another slide.
    Forward(FramesFor(S.SlideMaxSeconds + 0.1));
    EXPECT_FALSE(Movement(Character)->IsSliding());
    EXPECT_EQ(Character->GetReplicatedMove(), EVNReplicatedMove::None);

    // Up to speed again after the cooldown, then crouch let go of mid-slide.
    Character->UnCrouch();
    // This second of sprinting is also what lets the slide cooldown run out.
    SprintUp();
    Character->Crouch();
    Forward(2);
    ASSERT_TRUE(Movement(Character)->IsSliding());
    Character->UnCrouch();
    Forward(1);
    EXPECT_FALSE(Movement(Character)->IsSliding());
}

TEST_F(FMovementRollSlideTest, ASlideSlowsByItsDecelerationAndWaitsOutItsCooldown)
{
    const UVNPlayerSettings& S = Settings();
    SprintUp();
    Character->Crouch();
    Forward(1);
    ASSERT_TRUE(Movement(Character)->IsSliding());
    // Read after the slide's first frame, so whatever starting does to the speed stays out of the
    // comparison.
    const double Before = Speed2D(Character);
    Forward(6);
    ASSERT_TRUE(Movement(Character)->IsSliding());
    // Six frames are 0.1 s, so a deceleration of 5 m/s² would take off 50 cm/s.
    EXPECT_NEAR(Speed2D(Character), Before - S.SlideDeceleration * 100.0 * 6 * FrameTime, 1.0);

    Character->UnCrouch();
    Forward(1);
    ASSERT_FALSE(Movement(Character)->IsSliding());
    Character->Crouch();
    Forward(1);
    EXPECT_FALSE(Movement(Character)->IsSliding()) << "cooling down";
}
