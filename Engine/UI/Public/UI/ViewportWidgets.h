// FViewportWidgets: the widgets on the viewport, drawn in rising z-order
// (equal orders in the order they were added), and the one holding keyboard
// focus. Removing the focused widget clears the focus. Works without any
// window, so game logic that opens and closes screens runs headless.
#pragma once
#include "UI/Widget.h"

#include "Core/CoreTypes.h"

#include <memory>
#include <vector>

class FViewportWidgets
{
public:
    // Adding a widget again moves it to the new z-order.
    void Add(const std::shared_ptr<SWidget>& Widget, int32 ZOrder);
    bool Remove(const std::shared_ptr<SWidget>& Widget);
    void RemoveAll();
    bool Contains(const SWidget* Widget) const;
    int32 Num() const { return static_cast<int32>(Entries.size()); }
    std::vector<std::shared_ptr<SWidget>> GetDrawOrder() const;

    // False (focus unchanged) when the widget is not on the viewport or takes no focus; null clears.
    bool SetKeyboardFocus(const std::shared_ptr<SWidget>& Widget);
    std::shared_ptr<SWidget> GetKeyboardFocus() const { return Focus.lock(); }
    // Hands a key press to the focused widget unless a text box holds the keyboard.
    bool RouteKeyDown(const FKey& Key, bool bTextInputActive);
    // Calls every widget's Draw in z-order (inside a UI frame).
    void DrawAll(float SizeX, float SizeY);

private:
    struct FEntry
    {
        std::shared_ptr<SWidget> Widget;
        int32 ZOrder = 0;
        uint64 Sequence = 0;
    };
    void ChangeFocus(const std::shared_ptr<SWidget>& Widget);

    std::vector<FEntry> Entries;
    std::weak_ptr<SWidget> Focus;
    uint64 NextSequence = 0;
};
