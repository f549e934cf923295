// IAbilitySystemInterface: an actor that has an ability system component
// somewhere (its own, or its player state's) says where.
#pragma once

class AActor;
class UAbilitySystemComponent;

class IAbilitySystemInterface
{
public:
    virtual ~IAbilitySystemInterface() = default;
    virtual UAbilitySystemComponent* GetAbilitySystemComponent() const = 0;
};

// The actor's component through the interface, else the first one it owns; null when none.
UAbilitySystemComponent* GetAbilitySystemComponentFromActor(const AActor* Actor);
