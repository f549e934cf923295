// AVNCharacter: ground speed, slowing on hits, the stamina between its three
// owners (the movement's prediction, the server's copy, the attribute), and the
// binding to the player state's ability system that holds the attribute.
#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Abilities/VNAttributeSet.h"
#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Framework/PlayerState.h"

#include "Core/MathUtil.h"

namespace
{
// The owning client adopts the server's stamina when its prediction is further off than this.
constexpr float StaminaSnapDistance = 20.0f;
// Drifts below this are not written into the attribute every frame.
constexpr float AttributeDrift = 0.5f;
} // namespace

float AVNCharacter::GetMoveSpeed() const
{
    if (IsHeldOrDowned())
    {
        return 0.0f;
    }
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    const float Speed = (GetVNMovement()->IsSprinting() ? S->SprintSpeed : S->WalkSpeed) * 100.0f;
    return CombatComp->IsSlowed() ? Speed * S->SlowFactor : Speed;
}

float AVNCharacter::GetStamina() const
{
    if (IsLocallyControlled() || HasAuthority())
    {
        return GetVNMovement()->GetStamina();
    }
    // The server's copy reaches the owner only; every other machine reads the attribute the
    // server mirrors it into, which travels with the player state.
    const UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    const FGameplayAttribute Attribute = UVNAttributeSet::GetStaminaAttribute();
    if (Abilities && Abilities->HasAttributeSetForAttribute(Attribute))
    {
        return Abilities->GetNumericAttribute(Attribute);
    }
    return ServerStamina;
}

void AVNCharacter::HandleDamaged(float, AActor* Instigator)
{
    if (!Instigator || Instigator == this)
    {
        return;
    }
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    if (S->bHitsSlow)
    {
        CombatComp->StartSlow(S->SlowSeconds);
    }
    if (HasAuthority())
    {
        TravelComp->MarkInCombat();
    }
}

void AVNCharacter::MirrorStaminaAttribute()
{
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    if (!Abilities || !Abilities->HasAttributeSetForAttribute(UVNAttributeSet::GetStaminaAttribute()))
    {
        return;
    }
    const FGameplayAttribute Attribute = UVNAttributeSet::GetStaminaAttribute();
    const float Mirrored = Abilities->GetNumericAttribute(Attribute);
    const float Server = ServerStamina;
    const bool bDrifted = FMath::Abs(Mirrored - Server) >= AttributeDrift;
    const bool bEdge = Mirrored != Server && (Server <= 0.0f || Server >= GetDefault<UVNPlayerSettings>()->MaxStamina);
    if (bDrifted || bEdge)
    {
        Abilities->SetNumericAttributeBase(Attribute, Server);
    }
}

void AVNCharacter::OnRep_ServerStamina()
{
    bServerStaminaKnown = true;
}

void AVNCharacter::CorrectPredictedStamina()
{
    UVNMovementComponent* Movement = GetVNMovement();
    if (bServerStaminaKnown && FMath::Abs(Movement->GetStamina() - ServerStamina) > StaminaSnapDistance)
    {
        Movement->SetStamina(ServerStamina);
    }
}

UAbilitySystemComponent* AVNCharacter::GetAbilitySystemComponent() const
{
    // A player state keeps the ability system it was made with: it is looked up again only when the
    // character's player state is another one (or none).
    const APlayerState* State = GetPlayerState();
    if (!(TWeakObjectPtr<const APlayerState>(State) == AbilitiesFrom))
    {
        const auto* Source = dynamic_cast<const IAbilitySystemInterface*>(State);
        Abilities = Source ? Source->GetAbilitySystemComponent() : nullptr;
        AbilitiesFrom = State;
    }
    return Abilities;
}

void AVNCharacter::InitAbilitySystem()
{
    APlayerState* State = GetPlayerState();
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    if (!Abilities)
    {
        return;
    }
    Abilities->InitAbilityActorInfo(State, this);
    if (HasAuthority())
    {
        const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
        UVNAttributeSet::InitStats(Abilities, S->MaxHealth, S->MaxMana, S->MaxStamina);
    }
}
