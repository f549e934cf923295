// The character across the loopback network: who receives which replicated
// value, the owning client adopting the server's stamina only when it is far
// off, other machines reading it from the replicated attribute, and the health
// and ability system reaching the player's own machine.
#include "CharacterTestWorld.h"
#include "GameLoopbackSetup.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"

#include "Vorna/Abilities/VNAttributeSet.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "Physics/CapsuleComponent.h"

#include "Core/NetworkVersion.h"

namespace
{
// One server and two clients. Player 0's character is the one watched: ClientCopy(0, 0) is its
// owner's copy, ClientCopy(1, 0) the one on the other player's machine.
class FCharacterNetTest : public FTwoPlayerLoopbackTest
{
protected:
    // Standing players keep their stamina where the test puts it.
    void AdjustSettings() override { GetMutableDefault<UVNPlayerSettings>()->StaminaRegenPerSecond = 0.0f; }

    void SetUp() override
    {
        FTwoPlayerLoopbackTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base SetUp still
        // returns here, and the harness must not be used then.
        if (HasFatalFailure())
        {
            return;
        }
        // The tests follow pointers to player 0's character on both clients without a null check,
        // so they start only once both copies exist and have their player state.
        ASSERT_TRUE(Harness->StepUntil([&] { return ClientCopy(0, 0) && ClientCopy(1, 0); }));
    }

    AVNCharacter* ServerCharacter(int32 Player) const { return Cast<AVNCharacter>(Harness->ServerControllerOf(Player)->GetPawn()); }
    // Player's character as Viewer's machine sees it, found by its player's name.
    AVNCharacter* ClientCopy(int32 Viewer, int32 Player) const
    {
        // Each world has its own objects, so pointers cannot be compared across machines; the
        // replicated name is the link, which needs the two players' names to differ.
        const APlayerState* Original = Harness->ServerControllerOf(Player)->PlayerState;
        for (AVNCharacter* Copy : Harness->ClientWorld(Viewer)->GetActorsOfClass<AVNCharacter>())
        {
            // The player state can arrive later than the character; until then the copy is passed
            // over, and callers waiting in StepUntil try again.
            const APlayerState* Seen = Copy->GetPlayerState();
            if (Original && Seen && Seen->GetPlayerName() == Original->GetPlayerName())
            {
                return Copy;
            }
        }
        return nullptr;
    }

};
} // namespace

TEST_F(FCharacterNetTest, TheServersStaminaReachesItsOwnerOnlyAndDowningReachesEveryone)
{
    AVNCharacter* Ann = ServerCharacter(0);
    Ann->GetVNMovement()->SetStamina(42.0f);
    Ann->CombatComp->SetDownedUntil(1234.0);
    // Waits for the owner's 42 as well as the other client's downed flag, so the 0 read on the
    // other client at the end is not merely a value still on its way.
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientCopy(1, 0)->CombatComp->bDowned && ClientCopy(0, 0)->GetServerStamina() == 42.0f; }));
    EXPECT_EQ(ClientCopy(1, 0)->CombatComp->DownedUntil, 1234.0);
    EXPECT_EQ(ClientCopy(0, 0)->CombatComp->DownedUntil, 1234.0);
    EXPECT_EQ(ClientCopy(1, 0)->GetServerStamina(), 0.0f);
}

TEST_F(FCharacterNetTest, OtherMachinesReadAPlayersStaminaFromTheReplicatedAttribute)
{
    AVNCharacter* Ann = ServerCharacter(0);
    Ann->GetVNMovement()->SetStamina(42.0f);
    AVNCharacter* Seen = ClientCopy(1, 0);
    ASSERT_TRUE(Harness->StepUntil([&] { return Seen->GetAbilitySystemComponent() != nullptr; }));
    const UAbilitySystemComponent* Abilities = Seen->GetAbilitySystemComponent();
    const FGameplayAttribute Stamina = UVNAttributeSet::GetStaminaAttribute();
    EXPECT_TRUE(Harness->StepUntil([&] { return Abilities->GetNumericAttribute(Stamina) == 42.0f; }));
    // The owner-only value stays 0 here, so the 42 from GetStamina on the next line comes from the
    // replicated attribute that was just awaited.
    EXPECT_EQ(Seen->GetServerStamina(), 0.0f);
    EXPECT_FLOAT_EQ(Seen->GetStamina(), 42.0f);
    EXPECT_FLOAT_EQ(Abilities->GetNumericAttribute(UVNAttributeSet::GetMaxStaminaAttribute()),
                    GetDefault<UVNPlayerSettings>()->MaxStamina);
}

TEST_F(FCharacterNetTest, TheOwningClientAdoptsTheServersStaminaOnlyWhenFarOff)
{
    AVNCharacter* Ann = ServerCharacter(0);
    Ann->GetVNMovement()->SetStamina(60.0f);
    AVNCharacter* Own = ClientCopy(0, 0);
    ASSERT_TRUE(Harness->StepUntil([&] { return Own->GetServerStamina() == 60.0f; }));
    ASSERT_TRUE(Own->IsLocallyControlled());

    // 75 is 15 away from the server's 60, and the client's own value is kept. With regeneration
    // set to 0 it can be compared exactly.
    Own->GetVNMovement()->SetStamina(75.0f);
    Harness->Step(2);
    EXPECT_FLOAT_EQ(Own->GetVNMovement()->GetStamina(), 75.0f);
    EXPECT_FLOAT_EQ(Own->GetStamina(), 75.0f);

    // Now 25 away, past the allowed gap, so one step puts the client back at 60.
    Own->GetVNMovement()->SetStamina(85.0f);
    Harness->Step(1);
    EXPECT_FLOAT_EQ(Own->GetVNMovement()->GetStamina(), 60.0f);
}

TEST_F(FCharacterNetTest, HealthIsFullEverywhereAndTheAbilitySystemBindsOnBothSides)
{
    const float MaxHealth = GetDefault<UVNPlayerSettings>()->MaxHealth;
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientCopy(1, 0)->HealthComp->Max == MaxHealth; }));
    EXPECT_EQ(ClientCopy(1, 0)->HealthComp->Current, MaxHealth);
    UAbilitySystemComponent* ServerAbilities = ServerCharacter(0)->GetAbilitySystemComponent();
    ASSERT_NE(ServerAbilities, nullptr);
    // Each side's ability system must point to the character in its own world: the server's here,
    // the client's copy at the end.
    EXPECT_EQ(ServerAbilities->GetAvatarActor(), ServerCharacter(0));
    EXPECT_EQ(ServerAbilities->GetNumericAttribute(UVNAttributeSet::GetMaxStaminaAttribute()), GetDefault<UVNPlayerSettings>()->MaxStamina);
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientCopy(0, 0)->GetAbilitySystemComponent() != nullptr; }));
    EXPECT_EQ(ClientCopy(0, 0)->GetAbilitySystemComponent()->GetAvatarActor(), ClientCopy(0, 0));
}

TEST_F(FCharacterNetTest, OtherMachinesSeeThePlayersMoveModeVelocityAndCrouch)
{
    AVNCharacter* Own = ClientCopy(0, 0);
    ASSERT_TRUE(Own->IsLocallyControlled());
    AVNCharacter* Seen = ClientCopy(1, 0);
    // A simulated proxy has no input of its own, so what it shows below came over the network.
    ASSERT_EQ(Seen->GetLocalRole(), ENetRole::SimulatedProxy);
    Own->Crouch();
    double FastestSeen = 0.0;
    for (int32 Frame = 0; Frame < 40; ++Frame)
    {
        Own->AddMovementInput(FVector(0.0, 1.0, 0.0));
        Harness->Step(1);
        FastestSeen = FMath::Max(FastestSeen, Seen->GetVelocity().Y);
    }
    EXPECT_TRUE(Seen->bIsCrouched);
    EXPECT_DOUBLE_EQ(Seen->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), Own->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight());
    EXPECT_GT(FastestSeen, 100.0) << "the walk's velocity, not only its steps";
    EXPECT_TRUE(Seen->GetCharacterMovement()->IsMovingOnGround());

    Own->UnCrouch();
    // Gives the stand-up time to take effect before the jump.
    Harness->Step(5);
    Own->Jump();
    // The airborne phase is short, so it is looked for after each step and not at a fixed frame.
    ASSERT_TRUE(Harness->StepUntil([&] { return Seen->GetCharacterMovement()->IsFalling(); }, 60));
    EXPECT_FALSE(Seen->bIsCrouched);
    EXPECT_TRUE(Harness->StepUntil([&] { return Seen->GetCharacterMovement()->IsMovingOnGround(); }, 120));
}
