// UAbilitySystemComponent: holds an actor's attribute sets and changes their
// attributes: base values set directly or by instant gameplay effects, current
// values following the base (there are no lasting effects), each change passed
// through the set's hooks and announced to listeners of that attribute.
//
// Owner and avatar: the owner actor holds the component (a player state, a
// creature), the avatar is the body it acts through (the character); both are
// set by InitAbilityActorInfo (until then, the component's owner for both). Attribute sets are objects of the owner actor,
// added with AddAttributeSet.
//
// Replication: the component replicates and its sets travel with it as sub-objects;
// when a replicated attribute arrives, its set's notify hands it to
// SetBaseAttributeValueFromReplication, which announces it on every arrival.
#pragma once
#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayEffect.h"

#include "World/ActorComponent.h"

#include "Object/MulticastDelegate.h"

#include <memory>
#include <vector>

enum class EGameplayEffectReplicationMode : uint8
{
    Minimal,
    Mixed,
    Full,
};

struct FOnAttributeChangeData
{
    FGameplayAttribute Attribute;
    float NewValue = 0.0f;
    float OldValue = 0.0f;
};

using FOnGameplayAttributeValueChange = TMulticastDelegate<const FOnAttributeChangeData&>;

class UAbilitySystemComponent : public UActorComponent
{
    VN_CLASS(UAbilitySystemComponent, UActorComponent)
public:
    UAbilitySystemComponent();

    void InitAbilityActorInfo(AActor* InOwnerActor, AActor* InAvatarActor);
    AActor* GetOwnerActor() const;
    AActor* GetAvatarActor() const;

    void SetReplicationMode(EGameplayEffectReplicationMode Mode) { ReplicationMode = Mode; }
    EGameplayEffectReplicationMode GetReplicationMode() const { return ReplicationMode; }

    // Makes a set of SetClass owned by the owner actor (or this component without one) and adds it.
    UAttributeSet* AddAttributeSet(UClass* SetClass);
    template <class T>
    T* AddAttributeSet()
    {
        return static_cast<T*>(AddAttributeSet(T::StaticClass()));
    }
    // Adds a set made elsewhere; false when a set of its class is already here.
    bool AddSpawnedAttribute(UAttributeSet* Set);
    const std::vector<UAttributeSet*>& GetSpawnedAttributes() const { return Sets; }
    // The sets travel with the component, in the order they were added.
    void GetReplicatedSubobjects(std::vector<UObject*>& Out) const override
    {
        Out.insert(Out.end(), Sets.begin(), Sets.end());
    }
    UAttributeSet* GetAttributeSet(UClass* SetClass) const;
    template <class T>
    const T* GetSet() const
    {
        return static_cast<const T*>(GetAttributeSet(T::StaticClass()));
    }
    bool HasAttributeSetForAttribute(const FGameplayAttribute& Attribute) const;

    // Current and base values; 0 for an attribute no set here has.
    float GetNumericAttribute(const FGameplayAttribute& Attribute) const;
    float GetNumericAttributeBase(const FGameplayAttribute& Attribute) const;
    // Sets the base value; the current value follows through PreAttributeChange.
    void SetNumericAttributeBase(const FGameplayAttribute& Attribute, float NewBaseValue);
    // One instant modifier, run like an effect's (with the set's execute hooks).
    void ApplyModToAttribute(const FGameplayAttribute& Attribute, EGameplayModOp ModifierOp, float ModifierMagnitude);
    // Runs every modifier of an instant effect in order; false when nothing here could take it.
    bool ApplyGameplayEffectToSelf(const FGameplayEffect& Effect);

    // A replicated attribute arrived (called by the sets' notifies, on every arrival).
    void SetBaseAttributeValueFromReplication(const FGameplayAttribute& Attribute, const FGameplayAttributeData& NewValue,
                                              const FGameplayAttributeData& OldValue);

    // Called whenever the attribute's current value changes, or it arrives by replication.
    FOnGameplayAttributeValueChange& GetGameplayAttributeValueChangeDelegate(const FGameplayAttribute& Attribute);

private:
    UAttributeSet* SetFor(const FGameplayAttribute& Attribute) const;
    void UpdateCurrentValue(UAttributeSet& Set, const FGameplayAttribute& Attribute);
    bool ExecuteModifier(const FGameplayEffect& Effect, const FGameplayModifierInfo& Modifier);
    void Announce(const FGameplayAttribute& Attribute, float NewValue, float OldValue);

    TWeakObjectPtr<AActor> OwnerActor;
    TWeakObjectPtr<AActor> AvatarActor;
    EGameplayEffectReplicationMode ReplicationMode = EGameplayEffectReplicationMode::Full;
    std::vector<UAttributeSet*> Sets;
    std::vector<std::pair<FGameplayAttribute, std::unique_ptr<FOnGameplayAttributeValueChange>>> Listeners;
};
