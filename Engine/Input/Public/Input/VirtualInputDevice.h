// FVirtualInputDevice: keys and mouse moves made up by tests (and by scripted
// play), delivered like a real device's.
#pragma once
#include "Input/InputDevice.h"

class FVirtualInputDevice : public FQueuedInputDevice
{
public:
    const char* GetDeviceName() const override { return "Virtual"; }

    void PressKey(const FKey& Key) { Push(FInputEvent::Press(Key)); }
    void ReleaseKey(const FKey& Key) { Push(FInputEvent::Release(Key)); }
    // A press and its release, both delivered with the next collection.
    void TapKey(const FKey& Key)
    {
        PressKey(Key);
        ReleaseKey(Key);
    }
    void RepeatKey(const FKey& Key) { Push(FInputEvent::Repeat(Key)); }
    // Mouse counts: right and forward positive.
    void MoveMouse(float DeltaX, float DeltaY) { PushMouseMove(DeltaX, DeltaY); }
    // Wheel notches: away from the user positive.
    void ScrollWheel(float Notches) { PushWheel(Notches); }
};
