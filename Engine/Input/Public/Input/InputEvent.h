// One thing a device saw: a key going down, repeating or up, or an axis
// moving by a value this frame.
#pragma once
#include "Input/Keys.h"

#include "Core/CoreTypes.h"

enum class EInputEvent : uint8
{
    Pressed,
    Released,
    // The keyboard's auto-repeat while a key is held.
    Repeat,
    Axis,
};

const char* LexToString(EInputEvent Event);

struct FInputEvent
{
    FKey Key;
    EInputEvent Event = EInputEvent::Pressed;
    // The axis movement (mouse counts, wheel notches); 1 for a press or a repeat, 0 for a release.
    float Value = 0.0f;

    static FInputEvent Press(const FKey& Key) { return {Key, EInputEvent::Pressed, 1.0f}; }
    static FInputEvent Release(const FKey& Key) { return {Key, EInputEvent::Released, 0.0f}; }
    static FInputEvent Repeat(const FKey& Key) { return {Key, EInputEvent::Repeat, 1.0f}; }
    static FInputEvent Axis(const FKey& Key, float Value) { return {Key, EInputEvent::Axis, Value}; }
};
