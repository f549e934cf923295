// SWidget: a piece of UI the viewport hosts. A widget draws itself each frame
// with Dear ImGui calls (its own state is its model; Draw only reads it and
// reports clicks; windows through VNUI::BeginWidgetWindow keep the z-order),
// may take keyboard focus, and gets the keys routed to it
// while it has focus and no text box holds the keyboard. The viewport keeps
// widgets by shared pointer; a widget may remove itself from inside Draw or
// OnKeyDown.
#pragma once
#include "Input/Keys.h"

#include <memory>

struct FWidgetDrawContext
{
    float SizeX = 0.0f;
    float SizeY = 0.0f;
    bool bHasKeyboardFocus = false;
};

class SWidget : public std::enable_shared_from_this<SWidget>
{
public:
    virtual ~SWidget() = default;

    virtual void Draw(const FWidgetDrawContext& Context) { (void)Context; }
    virtual bool SupportsKeyboardFocus() const { return false; }
    // True when the key was handled.
    virtual bool OnKeyDown(const FKey& Key)
    {
        (void)Key;
        return false;
    }
    virtual void OnFocusReceived() {}
    virtual void OnFocusLost() {}
};

// The usual base of the game's screens: it takes keyboard focus.
class SCompoundWidget : public SWidget
{
public:
    bool SupportsKeyboardFocus() const override { return true; }
};
