/*
 * Gives sets their default hooks, which leave values alone and let each modifier run, and links
 * sets, actors and components by lookup.
 */
#include "Abilities/AttributeSet.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"

#include "World/Actor.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UAttributeSet)

void UAttributeSet::PreAttributeChange(const FGameplayAttribute&, float&)
{
}

void UAttributeSet::PostAttributeChange(const FGameplayAttribute&, float, float)
{
}

void UAttributeSet::PreAttributeBaseChange(const FGameplayAttribute&, float&) const
{
}

bool UAttributeSet::PreGameplayEffectExecute(FGameplayEffectModCallbackData&)
{
    return true;
}

void UAttributeSet::PostGameplayEffectExecute(const FGameplayEffectModCallbackData&)
{
}

// Until the set is added to a component, the nearest actor among its outers answers instead.
AActor* UAttributeSet::GetOwningActor() const
{
    return OwningComponent ? OwningComponent->GetOwnerActor() : GetTypedOuter<AActor>();
}

UAbilitySystemComponent* GetAbilitySystemComponentFromActor(const AActor* Actor)
{
    if (!Actor)
    {
        return nullptr;
    }
    // The interface's answer is final: a null from it does not lead to the component search below.
    if (const auto* Interface = dynamic_cast<const IAbilitySystemInterface*>(Actor))
    {
        return Interface->GetAbilitySystemComponent();
    }
    return Actor->FindComponentByClass<UAbilitySystemComponent>();
}
