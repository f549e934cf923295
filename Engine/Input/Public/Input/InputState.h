// FInputState: what the game sees of its input in the current frame: which
// keys are held, which went down or up this frame, and how far each axis moved.
// The viewport feeds it the routed events; BeginFrame starts a new frame.
// Releasing every key (focus loss, switching to UI-only input) sends the
// releases, so nothing keeps running after its key is gone.
#pragma once
#include "Input/InputEvent.h"

#include <unordered_map>
#include <vector>

class FInputState
{
public:
    // Forgets the last frame's events and axis moves; held keys stay held.
    void BeginFrame();
    // A press of a held key and a release of a free one are dropped (devices can repeat themselves).
    void Apply(const FInputEvent& Event);
    // Releases every held key, adding the releases to this frame's events.
    void ReleaseAllKeys();

    bool IsKeyDown(const FKey& Key) const;
    bool WasKeyPressed(const FKey& Key) const;
    bool WasKeyReleased(const FKey& Key) const;
    // The sum of this frame's moves of an axis key.
    float GetAxisValue(const FKey& Key) const;
    const std::vector<FKey>& GetHeldKeys() const { return Held; }
    // This frame's accepted events, in order.
    const std::vector<FInputEvent>& GetFrameEvents() const { return FrameEvents; }

private:
    std::vector<FKey> Held;
    std::vector<FInputEvent> FrameEvents;
    std::unordered_map<FKey, float> Axes;
};
