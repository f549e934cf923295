/*
 * Keeps the widgets shown on the viewport, their stacking order and the one that takes key
 * presses. Entries share ownership of the widgets, while Focus only observes through a weak
 * pointer and is locked before each use. SetKeyboardFocus, Remove and RemoveAll change focus
 * through ChangeFocus, which tells the old and new widget, and DrawAll walks the sorted copy that
 * GetDrawOrder makes.
 */
#include "UI/ViewportWidgets.h"

#include "FocusChain.h"

#include <algorithm>

void FViewportWidgets::Add(const std::shared_ptr<SWidget>& Widget, int32 ZOrder)
{
    if (!Widget)
    {
        return;
    }
    for (FEntry& Entry : Entries)
    {
        if (Entry.Widget == Widget)
        {
            // Adding a widget again only changes its ZOrder. It keeps its Sequence, and so its
            // place among widgets of equal order.
            Entry.ZOrder = ZOrder;
            return;
        }
    }
    Entries.push_back(FEntry{Widget, ZOrder, NextSequence++});
}

bool FViewportWidgets::Remove(const std::shared_ptr<SWidget>& Widget)
{
    auto Found = std::find_if(Entries.begin(), Entries.end(), [&](const FEntry& Entry) { return Entry.Widget == Widget; });
    if (Found == Entries.end())
    {
        return false;
    }
    // Holds the widget past the erase, so that the focus test and OnFocusLost still have a live
    // object.
    const std::shared_ptr<SWidget> Keep = Found->Widget;
    Entries.erase(Found);
    if (Focus.lock() == Keep)
    {
        ChangeFocus(nullptr);
    }
    return true;
}

void FViewportWidgets::RemoveAll()
{
    ChangeFocus(nullptr);
    Entries.clear();
}

bool FViewportWidgets::Contains(const SWidget* Widget) const
{
    return std::any_of(Entries.begin(), Entries.end(), [&](const FEntry& Entry) { return Entry.Widget.get() == Widget; });
}

std::vector<std::shared_ptr<SWidget>> FViewportWidgets::GetDrawOrder() const
{
    std::vector<FEntry> Sorted = Entries;
    std::sort(Sorted.begin(), Sorted.end(), [](const FEntry& A, const FEntry& B) {
        // Equal ZOrder falls back to the order of adding, with the highest drawn last. Orders 1,
        // 0, 0 added in that sequence draw as second, third, first.
        return A.ZOrder != B.ZOrder ? A.ZOrder < B.ZOrder : A.Sequence < B.Sequence;
    });
    std::vector<std::shared_ptr<SWidget>> Order;
    for (const FEntry& Entry : Sorted)
    {
        Order.push_back(Entry.Widget);
    }
    return Order;
}

bool FViewportWidgets::SetKeyboardFocus(const std::shared_ptr<SWidget>& Widget)
{
    if (Widget && (!Contains(Widget.get()) || !Widget->SupportsKeyboardFocus()))
    {
        return false;
    }
    ChangeFocus(Widget);
    return true;
}

void FViewportWidgets::ChangeFocus(const std::shared_ptr<SWidget>& Widget)
{
    const std::shared_ptr<SWidget> Previous = Focus.lock();
    if (Previous == Widget)
    {
        return;
    }
    // Stored before the callbacks run, so a callback that looks at the focus finds the new state.
    Focus = Widget;
    if (Previous)
    {
        Previous->OnFocusLost();
    }
    if (Widget)
    {
        Widget->OnFocusReceived();
    }
}

bool FViewportWidgets::RouteKeyDown(const FKey& Key, bool bTextInputActive)
{
    const std::shared_ptr<SWidget> Target = Focus.lock();
    if (!Target || bTextInputActive || !Contains(Target.get()))
    {
        return false;
    }
    return Target->OnKeyDown(Key);
}

void FViewportWidgets::DrawAll(float SizeX, float SizeY)
{
    // A copy: widgets may add or remove widgets while they draw.
    const std::shared_ptr<SWidget> Focused = Focus.lock();
    for (const std::shared_ptr<SWidget>& Widget : GetDrawOrder())
    {
        // Skips a widget that one drawn earlier in this pass has removed.
        if (Contains(Widget.get()))
        {
            VNFocusChain::SetOwner(Widget.get());
            Widget->Draw(FWidgetDrawContext{SizeX, SizeY, Widget == Focused});
            VNFocusChain::SetOwner(nullptr);
        }
    }
}
