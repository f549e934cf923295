// FVNMenuList: what a hosted menu shows, as a list of items from top to bottom
// (headings, texts, buttons, check boxes, a slider, a text box), each with its
// text, size, colour and action. A menu builds its list when its content
// changes; Vorna::MenuDraw puts it on screen each frame and tests read and press it
// without drawing. Texts are shown as they are, never read as a format.
// Bound items (BoundText, IsChecked, Value) are re-read every frame.
#pragma once
#include "Core/Color.h"
#include "Core/CoreTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class EVNMenuItemKind : uint8
{
    Text,
    Heading,
    Button,
    SmallButton,
    Check,
    Slider,
    TextBox,
};

namespace Vorna::MenuColours
{
inline constexpr FLinearColor White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr FLinearColor Accent{0.4f, 0.9f, 1.0f, 1.0f};
inline constexpr FLinearColor Note{0.6f, 0.6f, 0.65f, 1.0f};
inline constexpr FLinearColor SliderBar{0.3f, 0.3f, 0.35f, 1.0f};
inline constexpr FLinearColor Invitation{1.0f, 0.9f, 0.4f, 1.0f};
inline constexpr FLinearColor PartyMate{0.6f, 1.0f, 0.6f, 1.0f};
inline constexpr FLinearColor PanelBrush{0.07f, 0.06f, 0.11f, 0.96f};
} // namespace Vorna::MenuColours

struct FVNMenuItem
{
    EVNMenuItemKind Kind = EVNMenuItemKind::Text;
    std::string Text;
    // Read each frame instead of Text when set.
    std::function<std::string()> BoundText;
    float Size = 13.0f;
    bool bBold = false;
    FLinearColor Colour = Vorna::MenuColours::White;
    // Placed right of the previous item instead of below it.
    bool bSameLine = false;
    bool bCentred = false;
    // Space above the item, in points.
    float PadAbove = 0.0f;
    bool bEnabled = true;
    std::function<void()> OnClick;
    // Check boxes.
    std::function<bool()> IsChecked;
    std::function<void(bool)> OnChecked;
    // The slider.
    float Min = 0.0f;
    float Max = 1.0f;
    std::function<float()> Value;
    std::function<void(float)> OnValue;
    // The text box: what it starts with, its hint, every change, and commits (true for Enter).
    std::string Hint;
    std::function<void(const std::string&)> OnChanged;
    std::function<void(const std::string&, bool)> OnCommitted;

    std::string ShownText() const { return BoundText ? BoundText() : Text; }
};

class FVNMenuList
{
public:
    FVNMenuItem& Add(FVNMenuItem Item);
    FVNMenuItem& AddText(std::string Text, float Size, const FLinearColor& Colour);
    FVNMenuItem& AddHeading(std::string Text);
    FVNMenuItem& AddButton(std::string Text, std::function<void()> OnClick);
    FVNMenuItem& AddSmallButton(std::string Text, std::function<void()> OnClick);
    void Append(const FVNMenuList& Other);
    void Clear() { Items.clear(); }

    const std::vector<FVNMenuItem>& GetItems() const { return Items; }
    std::vector<FVNMenuItem>& GetItems() { return Items; }
    // The first item whose shown text equals Text (any kind when Kind is not given); null when none.
    const FVNMenuItem* Find(std::string_view Text) const;
    const FVNMenuItem* FindKind(EVNMenuItemKind Kind, std::string_view Text) const;
    // The first item whose shown text holds Fragment.
    const FVNMenuItem* FindHolding(std::string_view Fragment) const;
    // Presses the enabled button with that text; false when there is none.
    bool Press(std::string_view Text) const;
    // Every shown text, in order (for checks of order and of what is absent).
    std::vector<std::string> Texts() const;

private:
    std::vector<FVNMenuItem> Items;
};
