/*
 * Draws a menu's item list as a centred ImGui panel over a shade that fills the window, then runs
 * what the player chose. DrawPanel walks the items and DrawItem turns each into a widget. Slider
 * moves and typing act at once, while clicks, ticks and commits wait in Pending until the panel is
 * closed. FVNMenuDrawState lasts between frames and holds the typed text by item index, so whoever
 * changes the list must raise ListVersion and set ResetFrom.
 */
#include "Vorna/UI/VNMenuDraw.h"

#include "UI/ImGuiCanvas.h"
#include "UI/WidgetWindow.h"

#include <imgui.h>

#include <algorithm>
#include <functional>

namespace
{
// Goes through the canvas's own packed colour, so panels and canvas drawing turn a colour into
// ImGui's in the same way.
ImVec4 Colour4(const FLinearColor& Colour)
{
    return ImGui::ColorConvertU32ToFloat4(FImGuiCanvas::ToImColor(Colour));
}

constexpr ImGuiWindowFlags PanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
// The panel: no title, frame or resizing, but its scroll bar when the items overflow.
constexpr ImGuiWindowFlags ScrollingPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
constexpr float ScreenMargin = 8.0f;

VNWidgets::FTextStyle TextStyleOf(const FVNMenuItem& Item)
{
    VNWidgets::FTextStyle Style;
    Style.Face = Item.bBold ? EFontFace::Bold : EFontFace::Regular;
    Style.Points = Item.Size;
    Style.Colour = Item.Colour;
    Style.bCentred = Item.bCentred;
    return Style;
}

// A Button fills the line with roomier padding; a SmallButton passes width 0, so that several can
// share a line. Both use the id "button", which is unique only inside DrawItem's id scope.
bool DrawButton(const FVNMenuItem& Item, const std::string& Text)
{
    VNWidgets::FButtonStyle Style;
    Style.Points = Item.Size;
    const bool bRow = Item.Kind == EVNMenuItemKind::Button;
    Style.ContentPadding = bRow ? FPadding::Symmetric(12.0f, 8.0f) : FPadding::Symmetric(10.0f, 4.0f);
    Style.Width = bRow ? VNWidgets::AvailableWidth() : 0.0f;
    Style.bAlignLeft = bRow && !Item.bCentred;
    Style.bEnabled = Item.bEnabled;
    return VNWidgets::Button("button", Text, Style);
}

// One item; an action to run once the panel is done goes to Pending.
void DrawItem(const FVNMenuItem& Item, size_t Index, bool bRoomForNext, FVNMenuDrawState& State,
              std::function<void()>& Pending)
{
    const std::string Text = Item.ShownText();
    // Widget ids such as "check" repeat from item to item; the index keeps them apart for ImGui.
    const FWidgetIdScope Id(static_cast<int>(Index));
    switch (Item.Kind)
    {
    case EVNMenuItemKind::Text:
    case EVNMenuItemKind::Heading: VNWidgets::Text(Text, TextStyleOf(Item)); break;
    case EVNMenuItemKind::Button:
    case EVNMenuItemKind::SmallButton:
        if (DrawButton(Item, Text) && Item.OnClick)
        {
            Pending = Item.OnClick;
        }
        break;
    case EVNMenuItemKind::Check:
    {
        bool bChecked = Item.IsChecked && Item.IsChecked();
        if (VNWidgets::CheckBox("check", bChecked, Text, Item.bEnabled) && Item.OnChecked)
        {
            // The new state is captured by value, since bChecked is gone by the time Pending runs.
            // The next frame asks IsChecked again.
            Pending = [Call = Item.OnChecked, bChecked] { Call(bChecked); };
        }
        break;
    }
    case EVNMenuItemKind::Slider:
    {
        float Value = Item.Value ? Item.Value() : Item.Min;
        VNWidgets::FSliderStyle Style;
        Style.Height = 26.0f;
        Style.Bar = Vorna::MenuColours::SliderBar;
        Style.Handle = Vorna::MenuColours::Accent;
        if (VNWidgets::Slider("slider", Value, Item.Min, Item.Max, Style) && Item.OnValue)
        {
            // Runs in the middle of DrawPanel's loop, so a handler must not change the list.
            // OnChanged below is under the same rule.
            Item.OnValue(Value);
        }
        break;
    }
    case EVNMenuItemKind::TextBox:
    {
        // Indexing makes an empty entry the first time, which is then filled from Item.Text. From
        // then on the buffer holds what was typed, and a new Item.Text shows only after the buffer
        // is dropped.
        std::unique_ptr<FEditableText>& Box = State.Buffers[Index];
        if (!Box)
        {
            Box = std::make_unique<FEditableText>();
            Box->Set(Item.Text);
        }
        VNWidgets::FEditStyle Style;
        Style.Hint = Item.Hint;
        Style.Points = 13.0f;
        // A button beside the box (Join) keeps its room on the line.
        Style.Width = bRoomForNext ? VNWidgets::AvailableWidth() - 70.0f : 0.0f;
        const VNWidgets::FTextEditResult Edit = VNWidgets::EditableText("text", *Box, Style);
        if (Edit.bChanged && Item.OnChanged)
        {
            Item.OnChanged(std::string(Box->Get()));
        }
        if (Edit.Commit != ETextCommit::None && Item.OnCommitted)
        {
            // The text is copied now, because the handler may rebuild the list or close the menu,
            // and the box with it.
            Pending = [Call = Item.OnCommitted, Typed = std::string(Box->Get()), bEnter = Edit.Commit == ETextCommit::OnEnter] {
                Call(Typed, bEnter);
            };
        }
        break;
    }
    }
}
} // namespace

void Vorna::MenuDraw::DrawPanel(const FVNMenuPanelStyle& Style, const FVNMenuList& List, FVNMenuDrawState& State,
                           float SizeX, float SizeY)
{
    // Runs once for each new list version, however many rebuilds came between two frames. Boxes
    // below ResetFrom keep their text; the rest start again from their items.
    if (State.DrawnVersion != State.ListVersion)
    {
        State.Buffers.erase(State.Buffers.lower_bound(State.ResetFrom), State.Buffers.end());
        State.DrawnVersion = State.ListVersion;
    }
    const std::string ShadeId = std::string(Style.Id) + "Shade";
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(SizeX, SizeY));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, Colour4(FLinearColor(0.0f, 0.0f, 0.0f, Style.ShadeAlpha)));
    // Drawn before the panel so that it lies behind it. End and the style pop follow whatever
    // Begin returns, as ImGui requires.
    VNUI::BeginWidgetWindow(ShadeId.c_str(), nullptr, PanelFlags | ImGuiWindowFlags_NoScrollbar);
    ImGui::End();
    ImGui::PopStyleColor();

    const float OuterWidth = Style.Width + 2.0f * Style.PadX;
    // The panel keeps clear of the window's edges; past its height its items scroll, with the bar shown.
    const float Room = std::max(SizeY - 2.0f * ScreenMargin, 2.0f * Style.PadY + 1.0f);
    // A MaxHeight of 0 means no limit but the window. With 900 and a PadY of 28, a window 1080
    // high allows 956 px, and one 720 high allows 704.
    const float MaxHeight = Style.MaxHeight > 0.0f ? std::min(Style.MaxHeight + 2.0f * Style.PadY, Room) : Room;
    // Set each frame with the pivot at the middle, so the panel stays centred as its height
    // follows its items.
    ImGui::SetNextWindowPos(ImVec2(SizeX * 0.5f, SizeY * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(OuterWidth, 0.0f), ImVec2(OuterWidth, MaxHeight));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, Colour4(Vorna::MenuColours::PanelBrush));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Style.PadX, Style.PadY));
    std::function<void()> Pending;
    if (VNUI::BeginWidgetWindow(Style.Id, nullptr, ScrollingPanelFlags | ImGuiWindowFlags_AlwaysAutoResize))
    {
        if (!State.bOpened)
        {
            // ImGui keeps a window's scroll by its name: a menu opened anew starts at its top.
            ImGui::SetScrollY(0.0f);
            State.bOpened = true;
        }
        const std::vector<FVNMenuItem>& Items = List.GetItems();
        State.ItemRects.assign(Items.size(), {0.0f, 0.0f, 0.0f, 0.0f});
        for (size_t Index = 0; Index < Items.size(); ++Index)
        {
            const FVNMenuItem& Item = Items[Index];
            if (Item.bSameLine)
            {
                ImGui::SameLine();
            }
            else if (Item.PadAbove > 0.0f)
            {
                VNWidgets::Space(Item.PadAbove);
            }
            const bool bRoomForNext = Index + 1 < Items.size() && Items[Index + 1].bSameLine;
            DrawItem(Item, Index, bRoomForNext, State, Pending);
            // These report the last ImGui item submitted, so they must be read straight after
            // DrawItem.
            const ImVec2 Min = ImGui::GetItemRectMin();
            const ImVec2 Max = ImGui::GetItemRectMax();
            State.ItemRects[Index] = {Min.x, Min.y, Max.x, Max.y};
        }
    }
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    // Last of all, as the action may destroy the menu that owns List and State. Pending is a local
    // copy and outlives them; if two items fire in one frame, the later one wins.
    if (Pending)
    {
        Pending();
    }
}
