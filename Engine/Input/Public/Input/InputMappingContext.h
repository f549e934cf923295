// UInputMappingContext: a named set of key-to-action mappings, added to a
// player's input as a whole. A context owns the modifiers of its mappings;
// the actions belong to whoever made them and must outlive the context's use.
#pragma once
#include "Input/InputAction.h"
#include "Input/InputModifiers.h"
#include "Input/Keys.h"

#include <vector>

struct FEnhancedActionKeyMapping
{
    const UInputAction* Action = nullptr;
    FKey Key;
    std::vector<UInputModifier*> Modifiers;
};

class UInputMappingContext : public UObject
{
    VN_CLASS(UInputMappingContext, UObject)
public:
    // Adds a mapping and returns it so that modifiers can be added to it.
    FEnhancedActionKeyMapping& MapKey(const UInputAction* Action, const FKey& Key);
    // Adds a mapping whose value is negated on every axis.
    FEnhancedActionKeyMapping& MapKeyNegated(const UInputAction* Action, const FKey& Key);
    const std::vector<FEnhancedActionKeyMapping>& GetMappings() const { return Mappings; }

private:
    std::vector<FEnhancedActionKeyMapping> Mappings;
};
