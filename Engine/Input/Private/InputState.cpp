/*
 * Filters raw events into per-frame input state. Apply checks each event against the held keys,
 * and only accepted ones reach FrameEvents, which answers the pressed and released queries. Call
 * BeginFrame before applying a new frame's events, or old presses and moves count again.
 */
#include "Input/InputState.h"

#include <algorithm>

void FInputState::BeginFrame()
{
    FrameEvents.clear();
    Axes.clear();
}

void FInputState::Apply(const FInputEvent& Event)
{
    if (!Event.Key.IsValid())
    {
        return;
    }
    const bool bHeld = IsKeyDown(Event.Key);
    switch (Event.Event)
    {
    case EInputEvent::Pressed:
        if (bHeld || Event.Key.IsAxis())
        {
            return;
        }
        Held.push_back(Event.Key);
        break;
    case EInputEvent::Released:
        if (!bHeld)
        {
            return;
        }
        // bHeld guarantees a match, so erase is not given end().
        Held.erase(std::find(Held.begin(), Held.end(), Event.Key));
        break;
    case EInputEvent::Repeat:
        if (!bHeld)
        {
            return;
        }
        break;
    case EInputEvent::Axis:
        if (!Event.Key.IsAxis())
        {
            return;
        }
        // A missing axis starts at 0, so moves of 3 and -1 give 2.
        Axes[Event.Key] += Event.Value;
        break;
    }
    FrameEvents.push_back(Event);
}

void FInputState::ReleaseAllKeys()
{
    // Copied because Apply erases from Held, which would invalidate the loop.
    const std::vector<FKey> Releasing = Held;
    for (const FKey& Key : Releasing)
    {
        Apply(FInputEvent::Release(Key));
    }
}

bool FInputState::IsKeyDown(const FKey& Key) const
{
    return std::find(Held.begin(), Held.end(), Key) != Held.end();
}

bool FInputState::WasKeyPressed(const FKey& Key) const
{
    // Searches events, not Held, so a key tapped within one frame still counts.
    return std::any_of(FrameEvents.begin(), FrameEvents.end(), [&](const FInputEvent& Each) {
        return Each.Key == Key && Each.Event == EInputEvent::Pressed;
    });
}

bool FInputState::WasKeyReleased(const FKey& Key) const
{
    return std::any_of(FrameEvents.begin(), FrameEvents.end(), [&](const FInputEvent& Each) {
        return Each.Key == Key && Each.Event == EInputEvent::Released;
    });
}

float FInputState::GetAxisValue(const FKey& Key) const
{
    auto Found = Axes.find(Key);
    return Found == Axes.end() ? 0.0f : Found->second;
}
