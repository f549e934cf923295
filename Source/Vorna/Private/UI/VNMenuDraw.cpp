#include "Vorna/UI/VNMenuDraw.h"

#include "UI/ImGuiCanvas.h"
#include "UI/UIFonts.h"
#include "UI/WidgetWindow.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{
ImU32 ColourOf(const FLinearColor& Colour)
{
    return FImGuiCanvas::ToImColor(Colour);
}

ImVec4 Colour4(const FLinearColor& Colour)
{
    return ImGui::ColorConvertU32ToFloat4(ColourOf(Colour));
}

ImFont* FontOf(const FVNMenuItem& Item)
{
    return FUIFonts::Get().GetFont(Item.bBold ? EFontFace::Bold : EFontFace::Regular, VNUI::PointsToPixels(Item.Size));
}

constexpr ImGuiWindowFlags PanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;

// A button whose label is drawn as plain text: outside names never become ImGui ids or formats.
bool TextButton(const FVNMenuItem& Item, const std::string& Text, bool bFullWidth)
{
    const ImVec2 Pad = Item.Kind == EVNMenuItemKind::Button ? ImVec2(12.0f, 8.0f) : ImVec2(10.0f, 4.0f);
    const ImVec2 TextSize = ImGui::CalcTextSize(Text.c_str(), Text.c_str() + Text.size());
    const float Width = bFullWidth ? ImGui::GetContentRegionAvail().x : TextSize.x + 2.0f * Pad.x;
    ImGui::BeginDisabled(!Item.bEnabled);
    const bool bPressed = ImGui::Button("###button", ImVec2(Width, TextSize.y + 2.0f * Pad.y));
    const ImVec2 Min = ImGui::GetItemRectMin();
    const float X = bFullWidth && Item.bCentred ? Min.x + (Width - TextSize.x) * 0.5f : Min.x + Pad.x;
    ImGui::GetWindowDrawList()->AddText(ImVec2(X, Min.y + Pad.y), ColourOf(Item.Colour), Text.c_str(),
                                        Text.c_str() + Text.size());
    ImGui::EndDisabled();
    return bPressed && Item.bEnabled;
}

void PlainText(const FVNMenuItem& Item, const std::string& Text)
{
    ImGui::PushStyleColor(ImGuiCol_Text, Colour4(Item.Colour));
    if (Item.bCentred)
    {
        const float Width = ImGui::CalcTextSize(Text.c_str(), Text.c_str() + Text.size()).x;
        const float Room = ImGui::GetContentRegionAvail().x;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (Room - Width) * 0.5f));
        ImGui::TextUnformatted(Text.c_str(), Text.c_str() + Text.size());
    }
    else
    {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(Text.c_str(), Text.c_str() + Text.size());
        ImGui::PopTextWrapPos();
    }
    ImGui::PopStyleColor();
}

// One item; an action to run once the panel is done goes to Pending.
void DrawItem(const FVNMenuItem& Item, size_t Index, bool bRoomForNext, FVNMenuDrawState& State,
              std::function<void()>& Pending)
{
    const std::string Text = Item.ShownText();
    ImGui::PushFont(FontOf(Item));
    ImGui::PushID(static_cast<int>(Index));
    switch (Item.Kind)
    {
    case EVNMenuItemKind::Text:
    case EVNMenuItemKind::Heading: PlainText(Item, Text); break;
    case EVNMenuItemKind::Button:
    case EVNMenuItemKind::SmallButton:
        if (TextButton(Item, Text, Item.Kind == EVNMenuItemKind::Button) && Item.OnClick)
        {
            Pending = Item.OnClick;
        }
        break;
    case EVNMenuItemKind::Check:
    {
        bool bChecked = Item.IsChecked && Item.IsChecked();
        if (ImGui::Checkbox("###check", &bChecked) && Item.OnChecked)
        {
            Pending = [Call = Item.OnChecked, bChecked] { Call(bChecked); };
        }
        ImGui::SameLine();
        PlainText(Item, Text);
        break;
    }
    case EVNMenuItemKind::Slider:
    {
        float Value = Item.Value ? Item.Value() : Item.Min;
        ImGui::PushStyleColor(ImGuiCol_FrameBg, Colour4(Vorna::MenuColours::SliderBar));
        ImGui::PushStyleColor(ImGuiCol_SliderGrab, Colour4(Vorna::MenuColours::Accent));
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::SliderFloat("###slider", &Value, Item.Min, Item.Max, "") && Item.OnValue)
        {
            Item.OnValue(Value);
        }
        ImGui::PopStyleColor(2);
        break;
    }
    case EVNMenuItemKind::TextBox:
    {
        auto [Found, bNew] = State.Buffers.try_emplace(Index);
        std::array<char, 257>& Buffer = Found->second;
        if (bNew)
        {
            Buffer.fill('\0');
            std::memcpy(Buffer.data(), Item.Text.data(), std::min(Item.Text.size(), Buffer.size() - 1));
        }
        // A button beside the box (Join) keeps its room on the line.
        ImGui::SetNextItemWidth(bRoomForNext ? ImGui::GetContentRegionAvail().x - 70.0f : -FLT_MIN);
        if (ImGui::InputTextWithHint("###text", Item.Hint.c_str(), Buffer.data(), Buffer.size()) && Item.OnChanged)
        {
            Item.OnChanged(Buffer.data());
        }
        if (ImGui::IsItemDeactivated() && Item.OnCommitted)
        {
            const bool bEnter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                                ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter));
            Pending = [Call = Item.OnCommitted, Typed = std::string(Buffer.data()), bEnter] { Call(Typed, bEnter); };
        }
        break;
    }
    }
    ImGui::PopID();
    ImGui::PopFont();
}
} // namespace

void Vorna::MenuDraw::DrawPanel(const FVNMenuPanelStyle& Style, const FVNMenuList& List, FVNMenuDrawState& State,
                           float SizeX, float SizeY)
{
    if (State.DrawnVersion != State.ListVersion)
    {
        State.Buffers.erase(State.Buffers.lower_bound(State.ResetFrom), State.Buffers.end());
        State.DrawnVersion = State.ListVersion;
    }
    const std::string ShadeId = std::string(Style.Id) + "Shade";
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(SizeX, SizeY));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, Colour4(FLinearColor(0.0f, 0.0f, 0.0f, Style.ShadeAlpha)));
    VNUI::BeginWidgetWindow(ShadeId.c_str(), nullptr, PanelFlags | ImGuiWindowFlags_NoScrollbar);
    ImGui::End();
    ImGui::PopStyleColor();

    const float OuterWidth = Style.Width + 2.0f * Style.PadX;
    const float MaxHeight = Style.MaxHeight > 0.0f ? std::min(Style.MaxHeight, SizeY) : SizeY;
    ImGui::SetNextWindowPos(ImVec2(SizeX * 0.5f, SizeY * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(OuterWidth, 0.0f), ImVec2(OuterWidth, MaxHeight));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, Colour4(Vorna::MenuColours::PanelBrush));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Style.PadX, Style.PadY));
    std::function<void()> Pending;
    if (VNUI::BeginWidgetWindow(Style.Id, nullptr, PanelFlags | ImGuiWindowFlags_AlwaysAutoResize))
    {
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
                ImGui::Dummy(ImVec2(0.0f, Item.PadAbove));
            }
            const bool bRoomForNext = Index + 1 < Items.size() && Items[Index + 1].bSameLine;
            DrawItem(Item, Index, bRoomForNext, State, Pending);
            const ImVec2 Min = ImGui::GetItemRectMin();
            const ImVec2 Max = ImGui::GetItemRectMax();
            State.ItemRects[Index] = {Min.x, Min.y, Max.x, Max.y};
        }
    }
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    if (Pending)
    {
        Pending();
    }
}
