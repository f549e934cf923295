/*
 * Checks how the viewport's widget list orders drawing, routes keys and copes with widgets that
 * remove themselves. A recording widget writes each draw, key and focus change into a log owned by
 * the test, and several widgets share that log, so comparing it with a list checks order across
 * widgets as well as content. Widgets are added with a Z order, focus is set on one of them, and
 * then DrawAll or RouteKeyDown drives the callbacks. A widget that is to close itself needs its
 * Host set first.
 */
#include "UI/ViewportWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records what happens to it; may close itself on a key.
class STestWidget : public SCompoundWidget
{
public:
    STestWidget(std::string InName, std::vector<std::string>& InLog, bool bInFocusable = true)
        : Name(std::move(InName)), Log(InLog), bFocusable(bInFocusable)
    {
    }
    void Draw(const FWidgetDrawContext& Context) override
    {
        // The suffix exposes the focus flag passed in the draw context, which the focus callbacks
        // alone would not verify.
        Log.push_back(Name + (Context.bHasKeyboardFocus ? " draw focused" : " draw"));
        if (bCloseOnDraw && Host)
        {
            // Removal happens while DrawAll is still running, so the list has to tolerate changes
            // in mid-draw. shared_from_this requires that a shared_ptr already owns the widget,
            // hence make_shared in the tests.
            Host->Remove(std::static_pointer_cast<SWidget>(shared_from_this()));
        }
    }
    bool SupportsKeyboardFocus() const override { return bFocusable; }
    bool OnKeyDown(const FKey& Key) override
    {
        Log.push_back(Name + " key " + Key.ToString());
        if (Key == EKeys::Escape && Host)
        {
            Host->Remove(std::static_pointer_cast<SWidget>(shared_from_this()));
        }
        // Tab is reported as unhandled although it is logged, which lets a test tell "not
        // delivered" from "delivered but refused".
        return Key != EKeys::Tab;
    }
    void OnFocusReceived() override { Log.push_back(Name + " focus"); }
    void OnFocusLost() override { Log.push_back(Name + " blur"); }

    std::string Name;
    // Held by reference: the vector must outlive the widget, so each test declares it first.
    std::vector<std::string>& Log;
    bool bFocusable;
    bool bCloseOnDraw = false;
    FViewportWidgets* Host = nullptr;
};
} // namespace

TEST(ViewportWidgets, DrawInRisingZOrderWithTiesInAddingOrder)
{
    std::vector<std::string> Log;
    FViewportWidgets Widgets;
    auto Hud = std::make_shared<STestWidget>("hud", Log);
    auto Menu = std::make_shared<STestWidget>("menu", Log);
    auto Title = std::make_shared<STestWidget>("title", Log);
    auto Picker = std::make_shared<STestWidget>("picker", Log);
    // Menu and Picker tie at 100 with Title added between them, so the expected order can't come
    // from adding order alone.
    Widgets.Add(Menu, 100);
    Widgets.Add(Title, 10);
    Widgets.Add(Picker, 100);
    Widgets.Add(Hud, 0);
    Widgets.DrawAll(1280, 720);
    EXPECT_EQ(Log, (std::vector<std::string>{"hud draw", "title draw", "menu draw", "picker draw"}));

    Log.clear();
    // Title moves from 10 to 200, above the two widgets at 100, so it is now drawn last.
    Widgets.Add(Title, 200);
    EXPECT_EQ(Widgets.Num(), 4) << "adding again only moves it";
    Widgets.DrawAll(1280, 720);
    EXPECT_EQ(Log.back(), "title draw");
}

TEST(ViewportWidgets, KeysGoToTheFocusedWidgetUnlessATextBoxHoldsTheKeyboard)
{
    std::vector<std::string> Log;
    FViewportWidgets Widgets;
    auto Menu = std::make_shared<STestWidget>("menu", Log);
    auto Label = std::make_shared<STestWidget>("label", Log, false);
    auto Stranger = std::make_shared<STestWidget>("stranger", Log);
    Widgets.Add(Menu, 100);
    Widgets.Add(Label, 100);
    EXPECT_FALSE(Widgets.RouteKeyDown(EKeys::Escape, false)) << "nobody has focus";
    EXPECT_FALSE(Widgets.SetKeyboardFocus(Label)) << "takes no focus";
    EXPECT_FALSE(Widgets.SetKeyboardFocus(Stranger)) << "not on the viewport";
    ASSERT_TRUE(Widgets.SetKeyboardFocus(Menu));

    EXPECT_TRUE(Widgets.RouteKeyDown(EKeys::One, false));
    EXPECT_FALSE(Widgets.RouteKeyDown(EKeys::Tab, false)) << "the widget did not handle it";
    EXPECT_FALSE(Widgets.RouteKeyDown(EKeys::Escape, true)) << "a text box swallows it";
    // The Escape presses left no entry: the first had no focused widget and the second was held
    // back by the text box flag.
    EXPECT_EQ(Log, (std::vector<std::string>{"menu focus", "menu key One", "menu key Tab"}));
}

TEST(ViewportWidgets, AWidgetMayCloseItselfAndTakesItsFocusAlong)
{
    std::vector<std::string> Log;
    FViewportWidgets Widgets;
    auto Menu = std::make_shared<STestWidget>("menu", Log);
    auto Flash = std::make_shared<STestWidget>("flash", Log);
    Menu->Host = &Widgets;
    Flash->Host = &Widgets;
    Flash->bCloseOnDraw = true;
    Widgets.Add(Flash, 0);
    Widgets.Add(Menu, 1);
    Widgets.SetKeyboardFocus(Menu);
    // Flash is drawn first and removes itself; "menu draw focused" in the log proves that the
    // widget after it is not skipped.
    Widgets.DrawAll(100, 100);
    EXPECT_FALSE(Widgets.Contains(Flash.get()));
    EXPECT_TRUE(Widgets.RouteKeyDown(EKeys::Escape, false));
    EXPECT_EQ(Widgets.Num(), 0);
    EXPECT_EQ(Widgets.GetKeyboardFocus(), nullptr);
    // The blur comes after the key entry because Menu removes itself inside its key handler, and
    // removal takes the focus away.
    EXPECT_EQ(Log, (std::vector<std::string>{"menu focus", "flash draw", "menu draw focused", "menu key Escape", "menu blur"}));
}
