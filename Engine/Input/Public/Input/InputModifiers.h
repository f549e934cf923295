// Input modifiers change a key's raw value before it reaches its action. The
// mapping that uses one owns it (its context is the object's outer).
#pragma once
#include "Input/InputActionValue.h"

#include "Object/Object.h"

class UInputModifier : public UObject
{
    VN_CLASS(UInputModifier, UObject)
public:
    virtual FInputActionValue ModifyRaw(const FInputActionValue& Value) const { return Value; }
};

// Turns the sign of each flagged axis: "S" on a forward axis reads -1.
class UInputModifierNegate : public UInputModifier
{
    VN_CLASS(UInputModifierNegate, UInputModifier)
public:
    FInputActionValue ModifyRaw(const FInputActionValue& Value) const override;

    bool bX = true;
    bool bY = true;
    bool bZ = true;
};
