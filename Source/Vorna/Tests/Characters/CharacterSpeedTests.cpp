// The character's ground speed, slowing on hits, and the stamina it mirrors
// into the ability system's attribute.
#include "CharacterTestWorld.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"

#include "Vorna/Abilities/VNAttributeSet.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Abilities/AbilitySystemComponent.h"

#include "Core/MathUtil.h"

// Creature stands 30 m off and serves as the other party in a hit or a hold. The tests call
// ApplyDamage and AddHolder directly, so the distance does not matter.
class FCharacterSpeedTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        Character = SpawnCharacter();
        Creature = World->SpawnActor<AVNCreature>(FTransform(FVector(0.0, 3000.0, 200.0)));
        Step(2);
    }

    AVNCharacter* Character = nullptr;
    AVNCreature* Creature = nullptr;
};

TEST_F(FCharacterSpeedTest, AHitFromSomeoneElseSlowsForTheSetTimeOnlyWhenHitsSlow)
{
    const UVNPlayerSettings& S = Settings();
    const float Full = Character->GetMoveSpeed();
    // Speeds are set in metres per second and moved in centimetres, so a WalkSpeed of 4 would give
    // 400. Full is the baseline for the later checks, hence the assert.
    ASSERT_EQ(Full, S.WalkSpeed * 100.0f);
    Character->HealthComp->ApplyDamage(5.0f, Creature);
    EXPECT_NEAR(Character->GetMoveSpeed(), Full * S.SlowFactor, 1.0);
    // Ticks at 30 Hz rather than Step's 60, for 0.2 seconds longer than the slowing, so rounding
    // at the end does not matter. A SlowSeconds of 1 would take 36 ticks.
    for (int32 Frame = 0; Frame < FMath::CeilToInt((S.SlowSeconds + 0.2) * 30.0); ++Frame)
    {
        World->Tick(1.0f / 30.0f);
    }
    EXPECT_EQ(Character->GetMoveSpeed(), Full);

    // The slowing has run out by now, so the same character can take a second hit from full speed.
    Settings().bHitsSlow = false;
    Character->HealthComp->ApplyDamage(5.0f, Creature);
    EXPECT_EQ(Character->GetMoveSpeed(), Full);
}

TEST_F(FCharacterSpeedTest, NoInstigatorOrTheCharacterItselfNeverSlows)
{
    const float Full = Character->GetMoveSpeed();
    Character->HealthComp->ApplyDamage(5.0f, nullptr);
    Character->HealthComp->ApplyDamage(5.0f, Character);
    EXPECT_EQ(Character->GetMoveSpeed(), Full);
    // The timer is checked as well as the speed, so a slowing that started without changing the
    // speed would still fail.
    EXPECT_EQ(Character->CombatComp->SlowLeft, 0.0f);
}

TEST_F(FCharacterSpeedTest, ASecondHitRestartsTheSlowingInsteadOfAddingToIt)
{
    const float SlowSeconds = Settings().SlowSeconds;
    Character->HealthComp->ApplyDamage(5.0f, Creature);
    // Six frames use up 0.1 seconds of the first slowing. Adding would then leave nearly twice
    // SlowSeconds; restarting leaves exactly SlowSeconds, as no frame runs between the second hit
    // and the check.
    Step(6);
    Character->HealthComp->ApplyDamage(5.0f, Creature);
    EXPECT_EQ(Character->CombatComp->SlowLeft, SlowSeconds);
}

TEST_F(FCharacterSpeedTest, AHitMarksThePlayerInCombatOnTheServer)
{
    Character->HealthComp->ApplyDamage(5.0f, Creature);
    EXPECT_GT(Character->TravelComp->CombatSecondsLeft(), 0.0f);
}

TEST_F(FCharacterSpeedTest, HeldOrDownedItCannotMoveAndFreedItCanAgain)
{
    Character->CombatComp->AddHolder(Creature);
    EXPECT_TRUE(Character->CombatComp->IsHeld());
    EXPECT_EQ(Character->GetMoveSpeed(), 0.0f);
    // Pushes forward for ten frames to show that a zero move speed really keeps the body still,
    // not just that the number is zero.
    Step(10, Character, FVector(1.0, 0.0, 0.0));
    EXPECT_LT(Speed2D(Character), 1.0);

    // Killing the holder frees the player within a tenth of a second.
    Creature->Destroy();
    // Nothing takes the holder off by hand, so the combat component has to notice within these six
    // frames that it is gone, and clear the shown flag too.
    Step(FramesFor(0.1));
    EXPECT_FALSE(Character->CombatComp->IsHeld());
    EXPECT_FALSE(Character->CombatComp->bHeldShown);
    EXPECT_GT(Character->GetMoveSpeed(), 0.0f);

    // No frame runs between these calls and the checks, so the move speed must follow the downed
    // state at once. Zero lifts it.
    Character->CombatComp->SetDownedUntil(50.0);
    EXPECT_EQ(Character->GetMoveSpeed(), 0.0f);
    Character->CombatComp->SetDownedUntil(0.0);
    EXPECT_GT(Character->GetMoveSpeed(), 0.0f);
}

TEST_F(FCharacterSpeedTest, SprintingUsesTheSprintSpeed)
{
    Movement(Character)->SetSprintHeld(true);
    Step(5, Character, FVector(1.0, 0.0, 0.0));
    EXPECT_EQ(Character->GetMoveSpeed(), Settings().SprintSpeed * 100.0f);
}

TEST_F(FCharacterSpeedTest, TheStaminaAttributeFollowsBigDriftsAndAlwaysEmptyAndFull)
{
    // Without regeneration the stamina stays exactly as each row sets it through the frame that
    // mirrors it.
    Settings().StaminaRegenPerSecond = 0.0f;
    AVNPlayerState* State = World->SpawnActor<AVNPlayerState>();
    // The character is not possessed here, so its player state is set by hand, and before
    // InitAbilitySystem. The last test shows that a bare spawn has no ability system.
    Character->PlayerState = State;
    Character->InitAbilitySystem();
    UAbilitySystemComponent* Abilities = Character->GetAbilitySystemComponent();
    ASSERT_NE(Abilities, nullptr);
    EXPECT_EQ(Abilities->GetAvatarActor(), Character);
    const FGameplayAttribute Stamina = UVNAttributeSet::GetStaminaAttribute();
    ASSERT_EQ(Abilities->GetNumericAttribute(Stamina), Settings().MaxStamina);

    struct FCase
    {
        float Predicted;
        float Mirrored;
    };
    // The order matters, as each row is measured against the value last written. From 99.0, 99.6
    // is a drift of 0.6 and is written; 99.3 is then only 0.3 off and is not. A drift of 0.4 is
    // skipped from 1.0 to 0.6, yet written from 99.6 to 100 and from 0.4 to 0, because full and
    // empty must be exact.
    const FCase Cases[] = {
        {99.7f, 100.0f}, // a small drift is not written
        {99.0f, 99.0f},  {99.6f, 99.6f}, {99.3f, 99.6f},
        {100.0f, 100.0f}, // full is always exact
        {1.0f, 1.0f},    {0.6f, 1.0f}, {0.4f, 0.4f},
        {0.0f, 0.0f}, // and so is empty
    };
    for (const FCase& Case : Cases)
    {
        Movement(Character)->SetStamina(Case.Predicted);
        Step(1);
        EXPECT_FLOAT_EQ(Character->GetServerStamina(), Case.Predicted);
        EXPECT_FLOAT_EQ(Abilities->GetNumericAttribute(Stamina), Case.Mirrored) << "after " << Case.Predicted;
    }
}

TEST_F(FCharacterSpeedTest, WithoutAnAbilitySystemTheMirrorIsSkipped)
{
    EXPECT_EQ(Character->GetAbilitySystemComponent(), nullptr);
    Movement(Character)->SetStamina(40.0f);
    Step(1);
    // The bound lies just under 40 because regeneration is left on here and may raise the value
    // during the frame.
    EXPECT_GT(Character->GetServerStamina(), 39.0f);
}
