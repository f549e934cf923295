// FSDLInputDevice: the keyboard and mouse of the game window. The window's
// event pump hands it every SDL event; keys are read by scancode (their place
// on the keyboard) and mapped to the engine's key names.
#pragma once
#include "Input/InputDevice.h"

union SDL_Event;

class FSDLInputDevice : public FQueuedInputDevice
{
public:
    const char* GetDeviceName() const override { return "KeyboardMouse"; }
    // True when the event was keyboard or mouse input (queued, or ignored as unknown).
    bool HandleEvent(const SDL_Event& Event);
};

namespace VNSDLKeys
{
// The key at an SDL scancode; an invalid key for scancodes without a name.
FKey KeyFromScancode(int Scancode);
// SDL's button numbers (1 left, 2 middle, 3 right, 4 and 5 the thumb buttons).
FKey KeyFromMouseButton(int Button);
} // namespace VNSDLKeys
