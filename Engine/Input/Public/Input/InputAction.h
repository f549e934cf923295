// UInputAction: one thing the player can do ("Jump", "Look"), with the kind of
// value it reads. Its owner (usually a pawn) makes it with NewObject and keeps
// it; mapping contexts say which keys drive it, and input components bind its
// trigger events to handlers.
#pragma once
#include "Input/InputActionValue.h"

#include "Object/Object.h"

// The events an action's trigger state gives each frame.
enum class ETriggerEvent : uint8
{
    None = 0,
    // Every frame the action is actuated.
    Triggered = 1,
    // The first frame it is actuated.
    Started = 2,
    // The first frame it is no longer actuated.
    Completed = 16,
};

const char* LexToString(ETriggerEvent Event);

class UInputAction : public UObject
{
    VN_CLASS(UInputAction, UObject)
public:
    EInputActionValueType ValueType = EInputActionValueType::Boolean;
};
