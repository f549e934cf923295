// Gameplay effects as far as this engine has them: an instant effect is a list
// of modifiers, each changing one attribute's base value once (added to it,
// multiplied, divided or replaced). The attribute set sees each executed
// modifier through FGameplayEffectModCallbackData.
#pragma once
#include "Abilities/GameplayAttribute.h"

#include <vector>

class UAbilitySystemComponent;

enum class EGameplayModOp : uint8
{
    Additive,
    Multiplicitive,
    Division,
    Override,
};

enum class EGameplayEffectDurationType : uint8
{
    Instant,
};

struct FGameplayModifierInfo
{
    FGameplayAttribute Attribute;
    EGameplayModOp ModifierOp = EGameplayModOp::Additive;
    float Magnitude = 0.0f;
};

struct FGameplayEffect
{
    EGameplayEffectDurationType DurationPolicy = EGameplayEffectDurationType::Instant;
    std::vector<FGameplayModifierInfo> Modifiers;

    // An instant effect of one modifier.
    static FGameplayEffect MakeInstant(const FGameplayAttribute& Attribute, EGameplayModOp Op, float Magnitude);
};

// One modifier as executed.
struct FGameplayModifierEvaluatedData
{
    FGameplayAttribute Attribute;
    EGameplayModOp ModifierOp = EGameplayModOp::Additive;
    float Magnitude = 0.0f;
};

struct FGameplayEffectModCallbackData
{
    const FGameplayEffect& Effect;
    FGameplayModifierEvaluatedData& EvaluatedData;
    UAbilitySystemComponent& Target;
};
