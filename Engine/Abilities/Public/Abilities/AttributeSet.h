// UAttributeSet: a group of attributes (FGameplayAttributeData fields, listed
// in the class's field table) owned by one ability system component. The
// component calls the hooks below as values change; subclasses clamp and
// react there.
#pragma once
#include "Abilities/GameplayAttribute.h"
#include "Abilities/GameplayEffect.h"

#include "Object/Object.h"

class AActor;
class UAbilitySystemComponent;

class UAttributeSet : public UObject
{
    VN_CLASS(UAttributeSet, UObject)
public:
    // Before a current value changes: NewValue may be changed (clamped).
    virtual void PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue);
    // After a current value changed.
    virtual void PostAttributeChange(const FGameplayAttribute& Attribute, float OldValue, float NewValue);
    // Before a base value changes: NewValue may be changed.
    virtual void PreAttributeBaseChange(const FGameplayAttribute& Attribute, float& NewValue) const;
    // Before an effect's modifier executes; false skips it.
    virtual bool PreGameplayEffectExecute(FGameplayEffectModCallbackData& Data);
    // After an effect's modifier changed the base (and current) value.
    virtual void PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data);

    // The component this set was added to (null before).
    UAbilitySystemComponent* GetOwningAbilitySystemComponent() const { return OwningComponent; }
    AActor* GetOwningActor() const;

private:
    friend class UAbilitySystemComponent;
    UAbilitySystemComponent* OwningComponent = nullptr;
};
