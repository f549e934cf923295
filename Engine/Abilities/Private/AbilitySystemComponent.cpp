/*
 * Every write made here goes to the attribute set that SetFor finds for the handle; without one,
 * reads give 0 and writes are dropped. An effect passes each modifier to ExecuteModifier, which
 * works out a new base for SetNumericAttributeBase; that stores it and has UpdateCurrentValue
 * derive the current value and call Announce if it moved. Values arriving by replication skip this
 * chain and its hooks, and go straight to the field and to Announce.
 */
#include "Abilities/AbilitySystemComponent.h"

#include "World/Actor.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UAbilitySystemComponent)

UAbilitySystemComponent::UAbilitySystemComponent()
{
    SetIsReplicated(true);
}

void UAbilitySystemComponent::InitAbilityActorInfo(AActor* InOwnerActor, AActor* InAvatarActor)
{
    OwnerActor = InOwnerActor;
    AvatarActor = InAvatarActor;
}

// The weak pointer is null before InitAbilityActorInfo and again once that actor is gone; both
// cases fall back to GetOwner().
AActor* UAbilitySystemComponent::GetOwnerActor() const
{
    AActor* Set = OwnerActor.Get();
    return Set ? Set : GetOwner();
}

AActor* UAbilitySystemComponent::GetAvatarActor() const
{
    AActor* Set = AvatarActor.Get();
    return Set ? Set : GetOwnerActor();
}

UAttributeSet* UAbilitySystemComponent::AddAttributeSet(UClass* SetClass)
{
    // A class that is already present also gives null, not the existing set, so callers that want
    // that one must use GetAttributeSet.
    if (!SetClass || !SetClass->IsChildOf(UAttributeSet::StaticClass()) || GetAttributeSet(SetClass))
    {
        return nullptr;
    }
    UObject* Outer = GetOwner() ? static_cast<UObject*>(GetOwner()) : static_cast<UObject*>(this);
    auto* Set = NewObject<UAttributeSet>(Outer, SetClass);
    if (Set)
    {
        AddSpawnedAttribute(Set);
    }
    return Set;
}

bool UAbilitySystemComponent::AddSpawnedAttribute(UAttributeSet* Set)
{
    if (!Set || GetAttributeSet(Set->GetClass()))
    {
        return false;
    }
    // The back pointer is what lets the set reach this component and its owner actor from its own
    // code.
    Set->OwningComponent = this;
    Sets.push_back(Set);
    // Comes after the push, so that GetReplicatedSubobjects already lists the new set.
    NoteReplicatedSetChanged();
    return true;
}

UAttributeSet* UAbilitySystemComponent::GetAttributeSet(UClass* SetClass) const
{
    for (UAttributeSet* Set : Sets)
    {
        // Exact class match: a set of a derived class is not found under its base class, and the
        // two can be added side by side.
        if (Set->GetClass() == SetClass)
        {
            return Set;
        }
    }
    return nullptr;
}

bool UAbilitySystemComponent::HasAttributeSetForAttribute(const FGameplayAttribute& Attribute) const
{
    return SetFor(Attribute) != nullptr;
}

// Takes the first set, in order of adding, whose class is the handle's class or derives from it.
UAttributeSet* UAbilitySystemComponent::SetFor(const FGameplayAttribute& Attribute) const
{
    for (UAttributeSet* Set : Sets)
    {
        if (Attribute.GetData(static_cast<const UAttributeSet*>(Set)))
        {
            return Set;
        }
    }
    return nullptr;
}

float UAbilitySystemComponent::GetNumericAttribute(const FGameplayAttribute& Attribute) const
{
    // The cast selects the const GetData, because the mutable one would count this read as a
    // change to replicate.
    const FGameplayAttributeData* Data = Attribute.GetData(static_cast<const UAttributeSet*>(SetFor(Attribute)));
    return Data ? Data->GetCurrentValue() : 0.0f;
}

float UAbilitySystemComponent::GetNumericAttributeBase(const FGameplayAttribute& Attribute) const
{
    const FGameplayAttributeData* Data = Attribute.GetData(static_cast<const UAttributeSet*>(SetFor(Attribute)));
    return Data ? Data->GetBaseValue() : 0.0f;
}

void UAbilitySystemComponent::SetNumericAttributeBase(const FGameplayAttribute& Attribute, float NewBaseValue)
{
    UAttributeSet* Set = SetFor(Attribute);
    FGameplayAttributeData* Data = Attribute.GetData(Set);
    if (!Data)
    {
        return;
    }
    // The hook gets NewBaseValue by reference, so it must run before the store for its adjustment
    // to count.
    Set->PreAttributeBaseChange(Attribute, NewBaseValue);
    Data->SetBaseValue(NewBaseValue);
    UpdateCurrentValue(*Set, Attribute);
}

void UAbilitySystemComponent::UpdateCurrentValue(UAttributeSet& Set, const FGameplayAttribute& Attribute)
{
    // Not checked for null: the caller must already have found the attribute in this set.
    FGameplayAttributeData* Data = Attribute.GetData(&Set);
    // No lasting effects: the current value is the base value, as the set lets it be.
    float NewValue = Data->GetBaseValue();
    Set.PreAttributeChange(Attribute, NewValue);
    const float OldValue = Data->GetCurrentValue();
    Data->SetCurrentValue(NewValue);
    // Runs even when the value stayed the same; only the announcement depends on a difference.
    // With a cap of 10, bases of 25 and then 30 both give 10, so the second is not announced.
    Set.PostAttributeChange(Attribute, OldValue, NewValue);
    if (OldValue != NewValue)
    {
        Announce(Attribute, NewValue, OldValue);
    }
}

void UAbilitySystemComponent::ApplyModToAttribute(const FGameplayAttribute& Attribute, EGameplayModOp ModifierOp, float ModifierMagnitude)
{
    ApplyGameplayEffectToSelf(FGameplayEffect::MakeInstant(Attribute, ModifierOp, ModifierMagnitude));
}

bool UAbilitySystemComponent::ApplyGameplayEffectToSelf(const FGameplayEffect& Effect)
{
    bool bApplied = false;
    for (const FGameplayModifierInfo& Modifier : Effect.Modifiers)
    {
        // The |= keeps going after a refused modifier, so true means at least one ran, not that
        // all did.
        bApplied |= ExecuteModifier(Effect, Modifier);
    }
    return bApplied;
}

bool UAbilitySystemComponent::ExecuteModifier(const FGameplayEffect& Effect, const FGameplayModifierInfo& Modifier)
{
    UAttributeSet* Set = SetFor(Modifier.Attribute);
    if (!Set)
    {
        return false;
    }
    FGameplayModifierEvaluatedData Evaluated{Modifier.Attribute, Modifier.ModifierOp, Modifier.Magnitude};
    // Holds a reference to Evaluated, so a set can alter the operation or magnitude in its
    // pre-execute hook, and the switch below uses the altered values.
    FGameplayEffectModCallbackData Data{Effect, Evaluated, *this};
    if (!Set->PreGameplayEffectExecute(Data))
    {
        return false;
    }
    const float Base = GetNumericAttributeBase(Evaluated.Attribute);
    float NewBase = Base;
    switch (Evaluated.ModifierOp)
    {
    case EGameplayModOp::Additive: NewBase = Base + Evaluated.Magnitude; break;
    case EGameplayModOp::Multiplicitive: NewBase = Base * Evaluated.Magnitude; break;
    // Dividing by zero leaves the base as it was, yet the store and the post-execute hook still
    // follow.
    case EGameplayModOp::Division: NewBase = Evaluated.Magnitude != 0.0f ? Base / Evaluated.Magnitude : Base; break;
    case EGameplayModOp::Override: NewBase = Evaluated.Magnitude; break;
    }
    SetNumericAttributeBase(Evaluated.Attribute, NewBase);
    Set->PostGameplayEffectExecute(Data);
    return true;
}

void UAbilitySystemComponent::SetBaseAttributeValueFromReplication(const FGameplayAttribute& Attribute,
                                                                   const FGameplayAttributeData& NewValue,
                                                                   const FGameplayAttributeData& OldValue)
{
    if (FGameplayAttributeData* Data = Attribute.GetData(SetFor(Attribute)))
    {
        *Data = NewValue;
    }
    // Outside the if, so listeners hear of the arrival even when no set here holds the attribute.
    Announce(Attribute, NewValue.GetCurrentValue(), OldValue.GetCurrentValue());
}

FOnGameplayAttributeValueChange& UAbilitySystemComponent::GetGameplayAttributeValueChangeDelegate(const FGameplayAttribute& Attribute)
{
    for (auto& [Key, Delegate] : Listeners)
    {
        if (Key == Attribute)
        {
            return *Delegate;
        }
    }
    // The delegate lives on the heap, so references handed out earlier stay valid when Listeners
    // grows and moves its entries.
    Listeners.emplace_back(Attribute, std::make_unique<FOnGameplayAttributeValueChange>());
    return *Listeners.back().second;
}

void UAbilitySystemComponent::Announce(const FGameplayAttribute& Attribute, float NewValue, float OldValue)
{
    for (const auto& [Key, Delegate] : Listeners)
    {
        if (Key == Attribute)
        {
            Delegate->Broadcast(FOnAttributeChangeData{Attribute, NewValue, OldValue});
        }
    }
}
