/*
 * Keeps health, mana and stamina, each with a maximum, plus a working Damage value, as attributes
 * of an ability system component. Code here changes them through that component rather than by
 * writing the fields. PreAttributeChange holds a proposed pool value between zero and its maximum,
 * and PostGameplayEffectExecute turns the Damage an effect has left into a loss of Health. On a
 * machine that receives replicated values, each OnRep handler passes the arrived value on to the
 * component through NotifyArrival, so that the component's record follows the field.
 */
#include "Vorna/Abilities/VNAttributeSet.h"

#include "Abilities/AbilitySystemComponent.h"

#include "Core/Check.h"
#include "Core/MathUtil.h"
#include "Net/NetReplication.h"

#include "Object/Reflection.h"

// The handle functions further down look attributes up in this class by these names, so a renamed
// field has to change in both places.
VN_IMPLEMENT_CLASS(UVNAttributeSet,
    VN_FIELD(Health),
    VN_FIELD(MaxHealth),
    VN_FIELD(Mana),
    VN_FIELD(MaxMana),
    VN_FIELD(Stamina),
    VN_FIELD(MaxStamina),
    VN_FIELD(Damage))
// Damage is the server's working value and stays there.
VN_REPLICATION(UVNAttributeSet,
    VN_REP(Health).Notify(&ThisClass::OnRep_Health, ERepNotify::Always),
    VN_REP(MaxHealth).Notify(&ThisClass::OnRep_MaxHealth, ERepNotify::Always),
    VN_REP(Mana).Notify(&ThisClass::OnRep_Mana, ERepNotify::Always),
    VN_REP(MaxMana).Notify(&ThisClass::OnRep_MaxMana, ERepNotify::Always),
    VN_REP(Stamina).Notify(&ThisClass::OnRep_Stamina, ERepNotify::Always),
    VN_REP(MaxStamina).Notify(&ThisClass::OnRep_MaxStamina, ERepNotify::Always))

#define VN_ATTRIBUTE_HANDLE(Name)                                                              \
    FGameplayAttribute UVNAttributeSet::Get##Name##Attribute()                                \
    {                                                                                          \
        static const FGameplayAttribute Handle = FGameplayAttribute::Find(StaticClass(), #Name); \
        return Handle;                                                                         \
    }

VN_ATTRIBUTE_HANDLE(Health)
VN_ATTRIBUTE_HANDLE(MaxHealth)
VN_ATTRIBUTE_HANDLE(Mana)
VN_ATTRIBUTE_HANDLE(MaxMana)
VN_ATTRIBUTE_HANDLE(Stamina)
VN_ATTRIBUTE_HANDLE(MaxStamina)
VN_ATTRIBUTE_HANDLE(Damage)

#undef VN_ATTRIBUTE_HANDLE

namespace
{
// The lower bound is applied last, so the result is never negative even when Limit is. With a
// limit of 100, 120 becomes 100 and -5 becomes 0.
float ClampToLimit(float Value, float Limit)
{
    return FMath::Max(0.0f, FMath::Min(Value, Limit));
}
} // namespace

void UVNAttributeSet::SetHealth(float NewValue)
{
    UAbilitySystemComponent* Owner = GetOwningAbilitySystemComponent();
    // A set is always made through its component.
    VN_CHECKF(Owner, "%s: SetHealth on a set without an ability system component", GetName().c_str());
    // Setting the base value on the component, instead of the field, lets the component account
    // for the change.
    Owner->SetNumericAttributeBase(GetHealthAttribute(), NewValue);
}

void UVNAttributeSet::InitStats(UAbilitySystemComponent* AbilitySystem, float InMaxHealth, float InMaxMana, float InMaxStamina)
{
    // Does nothing without a component, or when the component does not hold this kind of set.
    if (!AbilitySystem || !AbilitySystem->GetSet<UVNAttributeSet>())
    {
        return;
    }
    // The maximums go first because PreAttributeChange limits a pool to the maximum held at that
    // moment. Filling Health to 150 while MaxHealth was still 100 would leave it at 100.
    AbilitySystem->SetNumericAttributeBase(GetMaxHealthAttribute(), InMaxHealth);
    AbilitySystem->SetNumericAttributeBase(GetMaxManaAttribute(), InMaxMana);
    AbilitySystem->SetNumericAttributeBase(GetMaxStaminaAttribute(), InMaxStamina);
    AbilitySystem->SetNumericAttributeBase(GetHealthAttribute(), InMaxHealth);
    AbilitySystem->SetNumericAttributeBase(GetManaAttribute(), InMaxMana);
    AbilitySystem->SetNumericAttributeBase(GetStaminaAttribute(), InMaxStamina);
}

// NewValue is corrected in place, so the caller stores the clamped number. The maximums and Damage
// match no branch and pass unchanged.
void UVNAttributeSet::PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue)
{
    if (Attribute == GetHealthAttribute())
    {
        NewValue = ClampToLimit(NewValue, GetMaxHealth());
    }
    else if (Attribute == GetManaAttribute())
    {
        NewValue = ClampToLimit(NewValue, GetMaxMana());
    }
    else if (Attribute == GetStaminaAttribute())
    {
        NewValue = ClampToLimit(NewValue, GetMaxStamina());
    }
}

void UVNAttributeSet::PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data)
{
    const FGameplayAttribute& Changed = Data.EvaluatedData.Attribute;
    if (Changed == GetDamageAttribute())
    {
        // Read before the reset on the next line, which would otherwise lose the hit.
        const float Incoming = GetDamage();
        // Damage goes back to zero so that the next effect adds to nothing and this hit is not
        // counted twice.
        Data.Target.SetNumericAttributeBase(GetDamageAttribute(), 0.0f);
        // A hit of 45 on 30 health gives -15, which is stored as 0.
        SetHealth(ClampToLimit(GetHealth() - Incoming, GetMaxHealth()));
    }
    else if (Changed == GetHealthAttribute())
    {
        // An effect can change Health without going through Damage; writing it back clamped keeps
        // the base value in range too.
        SetHealth(ClampToLimit(GetHealth(), GetMaxHealth()));
    }
}

// When a handler calls this, the field already holds the arrived value, passed as Now, while Old
// is the value before it. Without a component there is nobody to tell and the field simply keeps
// what arrived.
void UVNAttributeSet::NotifyArrival(const FGameplayAttribute& Attribute, const FGameplayAttributeData& Now, const FGameplayAttributeData& Old)
{
    if (UAbilitySystemComponent* Owner = GetOwningAbilitySystemComponent())
    {
        Owner->SetBaseAttributeValueFromReplication(Attribute, Now, Old);
    }
}

void UVNAttributeSet::OnRep_Health(const FGameplayAttributeData& Old)
{
    NotifyArrival(GetHealthAttribute(), Health, Old);
}

void UVNAttributeSet::OnRep_MaxHealth(const FGameplayAttributeData& Old)
{
    NotifyArrival(GetMaxHealthAttribute(), MaxHealth, Old);
}

void UVNAttributeSet::OnRep_Mana(const FGameplayAttributeData& Old)
{
    NotifyArrival(GetManaAttribute(), Mana, Old);
}

void UVNAttributeSet::OnRep_MaxMana(const FGameplayAttributeData& Old)
{
    NotifyArrival(GetMaxManaAttribute(), MaxMana, Old);
}

void UVNAttributeSet::OnRep_Stamina(const FGameplayAttributeData& Old)
{
    NotifyArrival(GetStaminaAttribute(), Stamina, Old);
}

void UVNAttributeSet::OnRep_MaxStamina(const FGameplayAttributeData& Old)
{
    NotifyArrival(GetMaxStaminaAttribute(), MaxStamina, Old);
}
