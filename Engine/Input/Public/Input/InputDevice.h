// IInputDevice: a source of input events (the SDL keyboard and mouse, or a
// virtual device in tests). The viewport collects every device's events once
// per frame, in the order they happened, and routes them to the UI or the game.
#pragma once
#include "Input/InputEvent.h"

#include <optional>
#include <vector>

// Where a device points on the UI, in window points, and whether its left button is down.
struct FUIPointer
{
    float X = 0.0f;
    float Y = 0.0f;
    bool bLeftDown = false;
};

class IInputDevice
{
public:
    virtual ~IInputDevice() = default;
    virtual const char* GetDeviceName() const = 0;
    // Appends the events since the last call, oldest first.
    virtual void CollectEvents(std::vector<FInputEvent>& Out) = 0;
    // A device that points at the UI itself (the window's mouse reaches the UI through its events).
    virtual std::optional<FUIPointer> GetUIPointer() const { return std::nullopt; }
};

// A device whose events are queued as they arrive and handed over on collection.
class FQueuedInputDevice : public IInputDevice
{
public:
    void CollectEvents(std::vector<FInputEvent>& Out) override;
    bool HasPendingEvents() const { return !Pending.empty(); }

protected:
    // Keeps at most MaxPendingEvents: a stalled frame drops the oldest axis moves first.
    void Push(const FInputEvent& Event);
    // Mouse counts, right and forward positive; an axis that did not move is not queued.
    void PushMouseMove(float DeltaX, float DeltaY);
    // Wheel notches, away from the user positive: the wheel axis, then a tap of the scroll key.
    void PushWheel(float Notches);

private:
    static constexpr size_t MaxPendingEvents = 4096;
    std::vector<FInputEvent> Pending;
};
