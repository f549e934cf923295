/*
 * Turns a field name into a handle, and a handle into the field's address inside a given set. Find
 * checks the field's type once, which is what allows both GetData overloads to cast the address
 * without checking again.
 */
#include "Abilities/GameplayAttribute.h"

#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayEffect.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_STRUCT(FGameplayAttributeData,
    VN_FIELD(BaseValue),
    VN_FIELD(CurrentValue))

FGameplayAttribute FGameplayAttribute::Find(UClass* SetClass, std::string_view Name)
{
    FGameplayAttribute Found;
    const FProperty* Property = SetClass ? SetClass->FindProperty(Name) : nullptr;
    // Structs are compared by identity, so a plain float field or another struct yields an invalid
    // handle.
    if (Property && Property->GetKind() == EPropertyKind::Struct && Property->GetStruct() == &FGameplayAttributeData::StaticStruct())
    {
        Found.Property = Property;
        Found.SetClass = SetClass;
    }
    return Found;
}

std::string FGameplayAttribute::GetName() const
{
    return Property ? Property->GetName() : std::string("None");
}

FGameplayAttributeData* FGameplayAttribute::GetData(UAttributeSet* Set) const
{
    // The property's place in memory only makes sense in an object of SetClass or a class derived
    // from it, so IsA must come first.
    if (!Property || !Set || !Set->IsA(SetClass))
    {
        return nullptr;
    }
    return static_cast<FGameplayAttributeData*>(Property->ContainerPtrToValuePtr(static_cast<UObject*>(Set)));
}

const FGameplayAttributeData* FGameplayAttribute::GetData(const UAttributeSet* Set) const
{
    // Through the const access: a read must not count as a change to replicate.
    if (!Property || !Set || !Set->IsA(SetClass))
    {
        return nullptr;
    }
    return static_cast<const FGameplayAttributeData*>(Property->ContainerPtrToValuePtr(static_cast<const UObject*>(Set)));
}

FGameplayEffect FGameplayEffect::MakeInstant(const FGameplayAttribute& Attribute, EGameplayModOp Op, float Magnitude)
{
    FGameplayEffect Effect;
    Effect.Modifiers.push_back(FGameplayModifierInfo{Attribute, Op, Magnitude});
    return Effect;
}
