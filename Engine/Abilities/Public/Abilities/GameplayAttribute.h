// Attributes: FGameplayAttributeData is the value an attribute set holds for
// one attribute (a base value, and the current value derived from it), and
// FGameplayAttribute the handle that names such a field of an attribute set
// class. Handles are found by the field's name in the class's field table.
#pragma once
#include "Object/Object.h"

#include <string>
#include <string_view>

class UAttributeSet;

struct FGameplayAttributeData
{
    VN_STRUCT(FGameplayAttributeData)

    float BaseValue = 0.0f;
    float CurrentValue = 0.0f;

    FGameplayAttributeData() = default;
    FGameplayAttributeData(float DefaultValue) : BaseValue(DefaultValue), CurrentValue(DefaultValue) {}

    float GetBaseValue() const { return BaseValue; }
    float GetCurrentValue() const { return CurrentValue; }
    void SetBaseValue(float NewValue) { BaseValue = NewValue; }
    void SetCurrentValue(float NewValue) { CurrentValue = NewValue; }
};

class FGameplayAttribute
{
public:
    FGameplayAttribute() = default;

    // The attribute field Name of SetClass (or a base of it); invalid when there is none.
    static FGameplayAttribute Find(UClass* SetClass, std::string_view Name);

    bool IsValid() const { return Property != nullptr; }
    // "None" for an invalid handle.
    std::string GetName() const;
    UClass* GetAttributeSetClass() const { return SetClass; }
    // The field in Set; null when Set is not of the attribute's class.
    FGameplayAttributeData* GetData(UAttributeSet* Set) const;
    const FGameplayAttributeData* GetData(const UAttributeSet* Set) const;

    bool operator==(const FGameplayAttribute& Other) const { return Property == Other.Property; }
    bool operator!=(const FGameplayAttribute& Other) const { return Property != Other.Property; }

private:
    const FProperty* Property = nullptr;
    UClass* SetClass = nullptr;
};
