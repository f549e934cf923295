// FVirtualInputDevice: keys and mouse moves made up by tests (and by scripted
// play), delivered like a real device's.
#pragma once
#include "Input/InputDevice.h"

class FVirtualInputDevice : public FQueuedInputDevice
{
public:
    const char* GetDeviceName() const override { return "Virtual"; }

    // The left mouse button also presses and lets go of the UI pointer, when it points.
    void PressKey(const FKey& Key)
    {
        Push(FInputEvent::Press(Key));
        SetPointerButton(Key, true);
    }
    void ReleaseKey(const FKey& Key)
    {
        Push(FInputEvent::Release(Key));
        SetPointerButton(Key, false);
    }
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

    // Points the UI's cursor at a place of the window (points), as the mouse over the window would.
    void PointAt(float X, float Y) { Pointer = FUIPointer{X, Y, Pointer && Pointer->bLeftDown}; }
    void StopPointing() { Pointer.reset(); }
    std::optional<FUIPointer> GetUIPointer() const override { return Pointer; }

private:
    void SetPointerButton(const FKey& Key, bool bDown)
    {
        if (Pointer && Key == EKeys::LeftMouseButton)
        {
            Pointer->bLeftDown = bDown;
        }
    }

    std::optional<FUIPointer> Pointer;
};
