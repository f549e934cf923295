// UVNAttributeSet: the game's ability-system attributes — the vitals Health,
// MaxHealth, Mana, MaxMana, Stamina, MaxStamina, and the meta attribute Damage
// that carries an effect's incoming damage into Health (0 at rest). A player's
// set lives on the player state's ability system component, a creature's on
// its own. It runs beside the health component, never through it.
//
// Current values of Health, Mana and Stamina stay within 0 .. their maximum.
// Replicated to every connection without conditions, notifying on every
// update (changed or not): the six vitals; Damage stays on the server.
#pragma once
#include "Abilities/AttributeSet.h"

#include "Object/Replicated.h"

class UAbilitySystemComponent;

class UVNAttributeSet : public UAttributeSet
{
    VN_CLASS(UVNAttributeSet, UAttributeSet)
public:
    // Handles, looked up once per process.
    static FGameplayAttribute GetHealthAttribute();
    static FGameplayAttribute GetMaxHealthAttribute();
    static FGameplayAttribute GetManaAttribute();
    static FGameplayAttribute GetMaxManaAttribute();
    static FGameplayAttribute GetStaminaAttribute();
    static FGameplayAttribute GetMaxStaminaAttribute();
    static FGameplayAttribute GetDamageAttribute();

    float GetHealth() const { return Health->GetCurrentValue(); }
    float GetMaxHealth() const { return MaxHealth->GetCurrentValue(); }
    float GetMana() const { return Mana->GetCurrentValue(); }
    float GetMaxMana() const { return MaxMana->GetCurrentValue(); }
    float GetStamina() const { return Stamina->GetCurrentValue(); }
    float GetMaxStamina() const { return MaxStamina->GetCurrentValue(); }
    float GetDamage() const { return Damage.GetCurrentValue(); }

    // Sets Health's base value through the owning component; the set must have one.
    void SetHealth(float NewValue);

    // Server only: with a component holding this set, the maxima get the three values and the
    // vitals start full (MaxHealth, MaxMana, MaxStamina, then Health, Mana, Stamina). Else nothing.
    static void InitStats(UAbilitySystemComponent* AbilitySystem, float InMaxHealth, float InMaxMana, float InMaxStamina);

    void PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue) override;
    void PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data) override;

    // Rep-notifies: each hands the arrival to the owning component.
    void OnRep_Health(const FGameplayAttributeData& Old);
    void OnRep_MaxHealth(const FGameplayAttributeData& Old);
    void OnRep_Mana(const FGameplayAttributeData& Old);
    void OnRep_MaxMana(const FGameplayAttributeData& Old);
    void OnRep_Stamina(const FGameplayAttributeData& Old);
    void OnRep_MaxStamina(const FGameplayAttributeData& Old);

    TReplicated<FGameplayAttributeData> Health = FGameplayAttributeData(1.0f);
    TReplicated<FGameplayAttributeData> MaxHealth = FGameplayAttributeData(1.0f);
    TReplicated<FGameplayAttributeData> Mana = FGameplayAttributeData(0.0f);
    TReplicated<FGameplayAttributeData> MaxMana = FGameplayAttributeData(0.0f);
    TReplicated<FGameplayAttributeData> Stamina = FGameplayAttributeData(0.0f);
    TReplicated<FGameplayAttributeData> MaxStamina = FGameplayAttributeData(0.0f);
    FGameplayAttributeData Damage = 0.0f;

private:
    void NotifyArrival(const FGameplayAttribute& Attribute, const FGameplayAttributeData& Now, const FGameplayAttributeData& Old);
};
