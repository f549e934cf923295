// FVirtualUIDevice: a virtual input device that can also point and type, so
// tests and scripted play can use the UI as a person would: move the pointer
// to a place (UI pixels), press and release buttons and keys there (delivered
// like any device's key events), and type text. The viewport owns one and
// hands its pointer and text to the UI each frame; the console commands
// UIClick, UIKey and UIType drive it by widget id from the last frame drawn.
#pragma once
#include "Input/VirtualInputDevice.h"

#include "Core/Vector2D.h"

#include <optional>
#include <string>
#include <string_view>

class FVirtualUIDevice : public FVirtualInputDevice
{
public:
    static constexpr size_t MaxPendingTextBytes = 4096;

    const char* GetDeviceName() const override { return "VirtualUI"; }

    void PointTo(float X, float Y) { Pointer = FVector2D(X, Y); }
    // Where the pointer stays; none until the first PointTo.
    const std::optional<FVector2D>& GetPointer() const { return Pointer; }
    // Points there, then presses and releases the left button.
    void ClickAt(float X, float Y);
    // Text for the UI's text boxes; past MaxPendingTextBytes the rest is dropped.
    void TypeText(std::string_view Text);
    // The text typed since the last call.
    std::string TakeText();

private:
    std::optional<FVector2D> Pointer;
    std::string PendingText;
};
