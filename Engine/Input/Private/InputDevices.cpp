/*
 * Holds device events between two collections. Mouse moves and wheel turns are split into single
 * events that pass through Push, which bounds the queue, until CollectEvents empties it into the
 * caller's list.
 */
#include "Input/InputDevice.h"

#include <algorithm>

const char* LexToString(EInputEvent Event)
{
    switch (Event)
    {
    case EInputEvent::Pressed:
        return "Pressed";
    case EInputEvent::Released:
        return "Released";
    case EInputEvent::Repeat:
        return "Repeat";
    case EInputEvent::Axis:
        return "Axis";
    }
    return "Unknown";
}

void FQueuedInputDevice::CollectEvents(std::vector<FInputEvent>& Out)
{
    Out.insert(Out.end(), Pending.begin(), Pending.end());
    Pending.clear();
}

void FQueuedInputDevice::Push(const FInputEvent& Event)
{
    if (Pending.size() >= MaxPendingEvents)
    {
        // Presses and releases matter more than a stale bit of mouse movement.
        auto Axis = std::find_if(Pending.begin(), Pending.end(),
                                 [](const FInputEvent& Each) { return Each.Event == EInputEvent::Axis; });
        // With no axis event queued the oldest event goes, whatever its kind. One erase is enough
        // because Push adds one event at a time.
        Pending.erase(Axis != Pending.end() ? Axis : Pending.begin());
    }
    Pending.push_back(Event);
}

void FQueuedInputDevice::PushMouseMove(float DeltaX, float DeltaY)
{
    if (DeltaX != 0.0f)
    {
        Push(FInputEvent::Axis(EKeys::MouseX, DeltaX));
    }
    if (DeltaY != 0.0f)
    {
        Push(FInputEvent::Axis(EKeys::MouseY, DeltaY));
    }
}

void FQueuedInputDevice::PushWheel(float Notches)
{
    if (Notches == 0.0f)
    {
        return;
    }
    Push(FInputEvent::Axis(EKeys::MouseWheelAxis, Notches));
    // The tap does not scale with the distance: -2 notches queue an axis move of -2 but one
    // MouseScrollDown press and release.
    const FKey& Step = Notches > 0.0f ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
    Push(FInputEvent::Press(Step));
    Push(FInputEvent::Release(Step));
}
