/*
 * Builds action values and fills mapping contexts: each mapping joins a key to an action, and
 * MapKeyNegated adds a modifier whose ModifyRaw flips the signs of a value.
 */
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "Input/InputModifiers.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UInputAction)
VN_IMPLEMENT_CLASS(UInputModifier)
VN_IMPLEMENT_CLASS(UInputModifierNegate)
VN_IMPLEMENT_CLASS(UInputMappingContext)

FInputActionValue::FInputActionValue(EInputActionValueType InType, float InX, float InY)
    : Type(InType), X(InX), Y(InType == EInputActionValueType::Axis2D ? InY : 0.0f)
{
}

const char* LexToString(ETriggerEvent Event)
{
    switch (Event)
    {
    case ETriggerEvent::Triggered:
        return "Triggered";
    case ETriggerEvent::Started:
        return "Started";
    case ETriggerEvent::Completed:
        return "Completed";
    case ETriggerEvent::None:
        break;
    }
    return "None";
}

FInputActionValue UInputModifierNegate::ModifyRaw(const FInputActionValue& Value) const
{
    // The constructor zeroes Y unless the type is Axis2D, so an Axis1D value of 1 becomes -1 with
    // Y still 0.
    return FInputActionValue(Value.GetValueType(), bX ? -Value.GetX() : Value.GetX(), bY ? -Value.GetY() : Value.GetY());
}

FEnhancedActionKeyMapping& UInputMappingContext::MapKey(const UInputAction* Action, const FKey& Key)
{
    Mappings.push_back(FEnhancedActionKeyMapping{Action, Key, {}});
    // This points into the vector, so finish with it before the next MapKey call, which may
    // reallocate and leave it dangling.
    return Mappings.back();
}

FEnhancedActionKeyMapping& UInputMappingContext::MapKeyNegated(const UInputAction* Action, const FKey& Key)
{
    FEnhancedActionKeyMapping& Mapping = MapKey(Action, Key);
    Mapping.Modifiers.push_back(NewObject<UInputModifierNegate>(this));
    return Mapping;
}
