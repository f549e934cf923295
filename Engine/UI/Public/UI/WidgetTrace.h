// FWidgetTrace: what the widget kit drew in one frame, item by item: the kind,
// the caller's id, the text shown (a password box gives one '*' a character),
// the place and size in UI pixels, whether it was enabled and the colour or
// tint it was drawn with. Tests read screens back from it without pixels; the
// viewport keeps the last frame's for scripted clicks. Owned by whoever set it.
#pragma once
#include "Core/Color.h"

#include <string>
#include <string_view>
#include <vector>

enum class EWidgetKind : uint8
{
    Text,
    Button,
    TextBox,
    CheckBox,
    Slider,
    SpinBox,
};

struct FWidgetTraceItem
{
    EWidgetKind Kind = EWidgetKind::Text;
    std::string Id;
    std::string Text;
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    bool bEnabled = true;
    FLinearColor Colour;
    // Text boxes: the hint, and whether the box holds the keyboard (spin boxes: whether typed into).
    std::string Hint;
    bool bFocused = false;
    // Check boxes: ticked.
    bool bChecked = false;
};

class FWidgetTrace
{
public:
    static constexpr size_t MaxItems = 10000;

    void Clear() { Items.clear(); }
    // The kept item; null past MaxItems.
    FWidgetTraceItem* Add(FWidgetTraceItem&& Item);
    const std::vector<FWidgetTraceItem>& GetItems() const { return Items; }

    // The first item of Kind whose text is exactly Text; null when none.
    const FWidgetTraceItem* Find(EWidgetKind Kind, std::string_view Text) const;
    // The first item of Kind with the caller's id; null when none.
    const FWidgetTraceItem* FindById(EWidgetKind Kind, std::string_view Id) const;
    // Every text shown, in drawing order (labels of buttons included).
    std::vector<std::string> Texts() const;

private:
    std::vector<FWidgetTraceItem> Items;
};
