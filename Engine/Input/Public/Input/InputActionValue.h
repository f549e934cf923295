// FInputActionValue: what an input action reads this frame: a press (digital),
// one axis or two. Every kind is kept as two floats so that a value can be
// compared and scaled the same way whatever its kind; the kind only decides
// what the getters return.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector2D.h"

enum class EInputActionValueType : uint8
{
    Boolean,
    Axis1D,
    Axis2D,
};

struct FInputActionValue
{
    // An action counts as actuated (pressed) from this squared length on.
    static constexpr float ActuationSquared = 1e-8f;

    FInputActionValue() = default;
    FInputActionValue(EInputActionValueType InType, float InX, float InY = 0.0f);

    EInputActionValueType GetValueType() const { return Type; }
    float GetX() const { return X; }
    float GetY() const { return Y; }
    float GetMagnitudeSq() const { return X * X + Y * Y; }
    bool IsActuated() const { return GetMagnitudeSq() >= ActuationSquared; }
    bool GetBool() const { return IsActuated(); }
    float GetAxis1D() const { return X; }
    FVector2D GetAxis2D() const { return FVector2D(X, Y); }

private:
    EInputActionValueType Type = EInputActionValueType::Boolean;
    float X = 0.0f;
    float Y = 0.0f;
};
