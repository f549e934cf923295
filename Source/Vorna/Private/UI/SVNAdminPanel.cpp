/*
 * Draws the admin panel with ImGui, afresh each frame: a password form, or a browser of settings
 * with tabs, search and rows. The model decides what is shown, and clicks and edits go straight to
 * it. Hooks built in the constructor let the model reach the player, the world and the close
 * callback. Draw ticks the model first, then lays out one of the two forms. Controls note their
 * rectangles by name in a map that Draw empties at the start of the next frame. Password text
 * lives in three places, each wiped separately: the panel's buffer, the model and ImGui's editing
 * state.
 */
#include "Vorna/UI/SVNAdminPanel.h"

#include "Vorna/Travel/VNGateway.h"
#include "Vorna/UI/VNAdminChannel.h"
#include "Vorna/UI/VNHostedWidgets.h"

#include "UI/ImGuiCanvas.h"
#include "UI/UIFonts.h"
#include "UI/WidgetWindow.h"
#include "UI/Widgets.h"

#include "Framework/PlayerController.h"

#include "World/World.h"

#include "Core/Color.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const FLinearColor White(1.0f, 1.0f, 1.0f, 1.0f);
const FLinearColor NoteColour(0.6f, 0.6f, 0.65f, 1.0f);
const FLinearColor ReplyColour(1.0f, 0.78f, 0.3f, 1.0f);
const FLinearColor HeadingColour(0.4f, 0.9f, 1.0f, 1.0f);
const FLinearColor ShadeColour(0.0f, 0.0f, 0.0f, 0.55f);
const FLinearColor PanelColour(0.07f, 0.06f, 0.11f, 0.97f);
const FLinearColor RowColour(1.0f, 1.0f, 1.0f, 0.03f);
// The two tints are multipliers for ButtonBase, not colours, so channels above 1 are fine here.
const FLinearColor ChosenTint(0.45f, 1.6f, 2.2f, 1.0f);
const FLinearColor PlainTint(0.55f, 0.55f, 0.62f, 1.0f);
const FLinearColor ButtonBase(0.2f, 0.2f, 0.22f, 1.0f);
constexpr float PanelWidth = 840.0f;
constexpr const char* LoginText = "This server's settings are its own. An admin changes them for everyone while it "
                                  "runs: log in with the server's admin password.";
constexpr const char* BrowserHint =
    "Hover a setting for what it does and its Project Settings value. Most apply at once; a trip under way keeps its "
    "corridor, and the next uses the new values. Drag a number, or click it and type.";

// Goes through the packed 32-bit colour, so style colours get the same conversion as shapes drawn
// straight to the draw list with ToImColor.
ImVec4 ToVec(const FLinearColor& Colour)
{
    return ImGui::ColorConvertU32ToFloat4(FImGuiCanvas::ToImColor(Colour));
}

// Multiplies base, tint and brightness per channel, capped at 1, and keeps the button opaque. Blue
// for a chosen button is 0.22 * 2.2 = 0.484; pressed, at 1.6, it becomes about 0.774.
FLinearColor Tinted(const FLinearColor& Tint, float Brighten = 1.0f)
{
    auto Channel = [&](float Base, float By) { return std::min(Base * By * Brighten, 1.0f); };
    return FLinearColor(Channel(ButtonBase.R, Tint.R), Channel(ButtonBase.G, Tint.G), Channel(ButtonBase.B, Tint.B), 1.0f);
}

// Pushes three style colours, so a caller must pop three after its button.
void PushButtonTint(const FLinearColor& Tint)
{
    ImGui::PushStyleColor(ImGuiCol_Button, ToVec(Tinted(Tint)));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ToVec(Tinted(Tint, 1.3f)));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ToVec(Tinted(Tint, 1.6f)));
}

// Text from outside (names, replies) never reaches ImGui as a format or as an id.
std::string ButtonLabel(const std::string& Text, const char* Id)
{
    std::string Label = Text;
    // ImGui hides what follows "##", so each pair in the text is split by a space. The search
    // resumes at At + 2, on the second "#" of the split pair, which catches longer runs: "a###b"
    // becomes "a# ##b", then "a# # #b".
    for (size_t At = Label.find("##"); At != std::string::npos; At = Label.find("##", At + 2))
    {
        Label.replace(At, 2, "# #");
    }
    return Label + "##" + Id;
}

void Wipe(char* Bytes, size_t Size)
{
    // Writes through a volatile pointer have to be carried out, so the compiler can't drop them as
    // stores to memory nobody reads again.
    volatile char* Target = Bytes;
    for (size_t At = 0; At < Size; ++At)
    {
        Target[At] = 0;
    }
}

// F12 and the pause menu's admin button open this panel through the HUD.
const bool bMakerRegistered = [] {
    Vorna::HostedWidgets::AdminPanelMaker() = [](const FVNHostedWidgetArgs& Args) -> std::shared_ptr<SWidget> {
        return std::make_shared<SVNAdminPanel>(Args.OwningPlayer, Args.OnClosed);
    };
    return true;
}();
} // namespace

SVNAdminPanel::SVNAdminPanel(TWeakObjectPtr<APlayerController> InOwningPlayer, std::function<void()> InOnClosed)
    : OwningPlayer(InOwningPlayer), OnClosed(std::move(InOnClosed))
{
    // Each hook holds its own copy of the weak pointer and resolves it when called, so a player
    // who has gone yields no channel, no gateways or no net mode instead of a dangling pointer.
    FVNAdminPanelHooks Hooks;
    Hooks.Channel = [Owner = OwningPlayer]() -> IVNAdminChannel* { return dynamic_cast<IVNAdminChannel*>(Owner.Get()); };
    Hooks.Gateways = [Owner = OwningPlayer] {
        std::vector<std::string> Names;
        const UWorld* World = Owner.Get() ? Owner.Get()->GetWorld() : nullptr;
        for (const AVNGateway* Gateway : World ? World->GetActorsOfClass<AVNGateway>() : std::vector<AVNGateway*>())
        {
            Names.push_back(Gateway->GatewayName);
        }
        return Names;
    };
    Hooks.NetMode = [Owner = OwningPlayer]() -> std::optional<ENetMode> {
        const UWorld* World = Owner.Get() ? Owner.Get()->GetWorld() : nullptr;
        return World ? std::optional<ENetMode>(World->GetNetMode()) : std::nullopt;
    };
    // Drawing carries on after a click on Close or on a gateway, still using the model and this
    // panel, so OnClosed must not destroy the panel before Draw returns.
    Hooks.Close = [this] {
        ForgetPasswordBoxState();
        if (OnClosed)
        {
            OnClosed();
        }
    };
    Model = std::make_unique<FVNAdminPanelModel>(std::move(Hooks));
}

SVNAdminPanel::~SVNAdminPanel()
{
    Wipe(PasswordBuffer, sizeof(PasswordBuffer));
}

bool SVNAdminPanel::OnKeyDown(const FKey& Key)
{
    // Tab closes the panel too, so it does not step between fields here. Returning true reports
    // the key as handled.
    if (Key == EKeys::F12 || Key == EKeys::Escape || Key == EKeys::Tab)
    {
        Model->Close();
        return true;
    }
    return SCompoundWidget::OnKeyDown(Key);
}

// Reads the rectangle of ImGui's last item, so it must come right after the control or group it
// names, before another item is submitted. Stored as left, top, right, bottom in screen
// coordinates. A name used twice in a frame keeps the later rectangle.
void SVNAdminPanel::Remember(const std::string& Name)
{
    const ImVec2 Min = ImGui::GetItemRectMin();
    const ImVec2 Max = ImGui::GetItemRectMax();
    DrawnControls[Name] = {Min.x, Min.y, Max.x, Max.y};
}

// ImGui keeps its own copy of the text box being edited; once the password box lets go, wipe it.
void SVNAdminPanel::ForgetPasswordBoxState()
{
    ImGuiContext* Context = ImGui::GetCurrentContext();
    // ImGui has one editing state for all text boxes. It is left alone if the password box hasn't
    // been drawn yet, if the state now belongs to another box, or if the password box is still
    // active and needs its text.
    if (!Context || PasswordBoxId == 0 || Context->InputTextState.ID != PasswordBoxId || Context->ActiveId == PasswordBoxId)
    {
        return;
    }
    ImGuiInputTextState& State = Context->InputTextState;
    // TextW holds wide characters, so its length is turned into bytes; the two buffers after it
    // already count bytes.
    Wipe(reinterpret_cast<char*>(State.TextW.Data), static_cast<size_t>(State.TextW.Size) * sizeof(ImWchar));
    Wipe(State.TextA.Data, static_cast<size_t>(State.TextA.Size));
    Wipe(State.InitialTextA.Data, static_cast<size_t>(State.InitialTextA.Size));
    // With no owner, the blanked state can't be taken for the password box's text, and later calls
    // return early.
    State.ID = 0;
}

void SVNAdminPanel::Draw(const FWidgetDrawContext& Context)
{
    // Ticking comes before any drawing, because it can switch between the two forms and rebuild
    // the list that DrawList walks.
    Model->Tick();
    DrawnControls.clear();
    // Sizes are designed for a screen 1080 high: 1080 gives 1, 720 gives about 0.67, and 2160 or
    // more gives 2. Below 540 it stays at 0.5 so text doesn't shrink further.
    Scale = std::clamp(Context.SizeY / 1080.0f, 0.5f, 2.0f);
    ImFont* Regular = FUIFonts::Get().GetFont(EFontFace::Regular, VNUI::PointsToPixels(12.0f) * Scale);
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(Context.SizeX, Context.SizeY));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ToVec(ShadeColour));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    const ImGuiWindowFlags Flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
    if (VNUI::BeginWidgetWindow("Admin panel", nullptr, Flags))
    {
        ImGui::PushFont(Regular);
        const float Width = std::min(Px(PanelWidth) + 2.0f * Px(28.0f), Context.SizeX);
        const std::optional<float> BoxHeight = Model->GetBoxHeight();
        // The login form takes the height it needed last frame (ImGui children don't size to their content).
        const float Height = std::min(BoxHeight ? Px(*BoxHeight) + 2.0f * Px(22.0f) : LoginFormHeight, Context.SizeY);
        // The browser is centred vertically, while the login form starts 30% down the screen, so a
        // change in its measured height moves only its bottom edge. The clamp below keeps the top
        // on screen.
        const float Top = BoxHeight ? (Context.SizeY - Height) * 0.5f : Context.SizeY * 0.3f;
        ImGui::SetCursorPos(ImVec2((Context.SizeX - Width) * 0.5f, std::max(Top, 0.0f)));
        ImGui::PushStyleColor(ImGuiCol_ChildBg, ToVec(PanelColour));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Px(28.0f), Px(22.0f)));
        // ImGui ignores window padding for a child without a border unless AlwaysUseWindowPadding
        // is set.
        const ImGuiWindowFlags ChildFlags = ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoNav;
        ImGui::BeginChild("Panel", ImVec2(Width, Height), false, ChildFlags);
        ImGui::PushFont(FUIFonts::Get().GetFont(EFontFace::Bold, VNUI::PointsToPixels(24.0f) * Scale));
        ImGui::TextColored(ToVec(White), "%s", Model->GetTitle().c_str());
        ImGui::PopFont();
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - Px(120.0f));
        if (ImGui::Button("Close (F12)"))
        {
            Model->Close();
        }
        Remember("Close");
        if (Model->IsShowingSettings())
        {
            DrawBrowser();
        }
        else
        {
            DrawLoginForm();
            // The cursor's Y already counts the top padding, so only the bottom padding is added.
            // It is read before EndChild, while the cursor still belongs to the child.
            LoginFormHeight = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
        }
        ImGui::EndChild();
        ImGui::PopStyleVar();
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }
    // ImGui wants End after every Begin, even one that returned false, so this and the two pops
    // stay outside the if.
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

void SVNAdminPanel::DrawLoginForm()
{
    ImGui::Spacing();
    ImGui::PushStyleColor(ImGuiCol_Text, ToVec(NoteColour));
    ImGui::TextWrapped("%s", LoginText);
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0.0f, Px(14.0f)));
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - Px(100.0f));
    // With EnterReturnsTrue the call returns true for Enter, not for ordinary typing, so edits are
    // picked up by IsItemEdited below.
    const bool bEnter = ImGui::InputTextWithHint("##password", "Admin password", PasswordBuffer, sizeof(PasswordBuffer),
                                                 ImGuiInputTextFlags_Password | ImGuiInputTextFlags_EnterReturnsTrue);
    PasswordBoxId = ImGui::GetItemID();
    Remember("Password");
    if (ImGui::IsItemEdited())
    {
        Model->EditPassword(PasswordBuffer);
    }
    // Enter both commits and logs in. Leaving the box another way, such as by clicking elsewhere,
    // just hands the text over. The else matters because Enter also deactivates the box, which
    // would commit twice.
    if (bEnter)
    {
        Model->CommitPassword(PasswordBuffer, true);
    }
    else if (ImGui::IsItemDeactivated())
    {
        Model->CommitPassword(PasswordBuffer, false);
    }
    // Comes after the checks above, so the model has the final text before ImGui's copy is wiped.
    ForgetPasswordBoxState();
    ImGui::SameLine();
    if (ImGui::Button("Log in", ImVec2(Px(90.0f), 0.0f)))
    {
        Model->LogIn();
    }
    Remember("Log in");
    ImGui::Dummy(ImVec2(0.0f, Px(10.0f)));
    ImGui::PushStyleColor(ImGuiCol_Text, ToVec(ReplyColour));
    ImGui::TextWrapped("%s", Model->GetReply().c_str());
    ImGui::PopStyleColor();
}

void SVNAdminPanel::DrawBrowser()
{
    ImGui::PushStyleColor(ImGuiCol_Text, ToVec(NoteColour));
    ImGui::TextWrapped("%s", Model->GetNote().c_str());
    ImGui::PopStyleColor();
    ImGui::PushStyleColor(ImGuiCol_Text, ToVec(ReplyColour));
    ImGui::TextWrapped("%s", Model->GetReply().c_str());
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0.0f, Px(6.0f)));
    DrawTabs();
    DrawSearchRow();
    // Keeps two and a half lines free under the list for the hint; the negative child height means
    // "all that is left, less this". Only the child scrolls, so the tabs, search box and hint stay
    // in view.
    const float HintHeight = ImGui::GetTextLineHeightWithSpacing() * 2.5f;
    ImGui::BeginChild("Settings", ImVec2(0.0f, -HintHeight), false, ImGuiWindowFlags_NoNav);
    DrawList();
    ImGui::EndChild();
    ImGui::PushFont(FUIFonts::Get().GetFont(EFontFace::Regular, VNUI::PointsToPixels(10.0f) * Scale));
    ImGui::PushStyleColor(ImGuiCol_Text, ToVec(NoteColour));
    ImGui::TextWrapped("%s", BrowserHint);
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

void SVNAdminPanel::DrawTabs()
{
    std::vector<std::string> Labels;
    for (const FVNAdminTab& Tab : AdminTabs())
    {
        Labels.emplace_back(Tab.Label);
    }
    ImGui::PushFont(FUIFonts::Get().GetFont(EFontFace::Bold, VNUI::PointsToPixels(12.0f) * Scale));
    size_t Clicked = 0;
    if (DrawWrappedButtons(Labels, Clicked, [this](size_t Tab) { return Model->IsTabHighlighted(static_cast<int32>(Tab)); }))
    {
        Model->ClickTab(static_cast<int32>(Clicked));
    }
    ImGui::PopFont();
    // The shared button helper files each rectangle under "Button ...", so the tabs are copied to
    // "Tab ..." names as well.
    for (size_t Tab = 0; Tab < Labels.size(); ++Tab)
    {
        DrawnControls["Tab " + Labels[Tab]] = DrawnControls["Button " + Labels[Tab]];
    }
}

void SVNAdminPanel::DrawSearchRow()
{
    // The model's text is copied into the box only when its revision moves, as when a tab click
    // clears a search. Copying it each frame would fight the typist: the model trims, so "max "
    // would lose its space before the next word. DrawTabs runs first, so a cleared search shows in
    // the same frame.
    if (SeenSearchRevision != Model->GetSearchBoxRevision())
    {
        SeenSearchRevision = Model->GetSearchBoxRevision();
        SearchBox.Set(Model->GetSearchText());
    }
    VNWidgets::FEditStyle Style;
    Style.Hint = "Search every setting (name or section)";
    Style.Points = 12.0f * Scale;
    Style.Width = ImGui::GetContentRegionAvail().x - Px(230.0f);
    if (VNWidgets::EditableText("search", SearchBox, Style).bChanged)
    {
        // This refills the list at once, which is fine here because DrawList takes its reference
        // later in the frame.
        Model->EditSearch(std::string(SearchBox.Get()));
    }
    Remember("Search");
    ImGui::SameLine();
    ImGui::BeginDisabled(!Model->CanPutAllBack());
    const std::string Label = Model->GetPutAllBackLabel() + "##putallback";
    if (ImGui::Button(Label.c_str(), ImVec2(Px(220.0f), 0.0f)))
    {
        Model->ClickPutAllBack();
    }
    ImGui::EndDisabled();
    Remember("Put all back");
}

// Lays buttons out in rows and returns true if one was clicked, with its index in OutClicked;
// otherwise OutClicked is left as it was. IsChosen may be null, and then all get the plain tint.
bool SVNAdminPanel::DrawWrappedButtons(const std::vector<std::string>& Labels, size_t& OutClicked,
                                       const std::function<bool(size_t)>& IsChosen)
{
    bool bClicked = false;
    const float Right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    const ImGuiStyle& Style = ImGui::GetStyle();
    for (size_t At = 0; At < Labels.size(); ++At)
    {
        const float Width = ImGui::CalcTextSize(Labels[At].c_str()).x + Style.FramePadding.x * 2.0f;
        if (At > 0)
        {
            ImGui::SameLine(0.0f, Px(4.0f));
            // SameLine has moved the cursor to where the button would start. With the right edge
            // at 500, a start of 440 and a width of 80 end at 520, so the button wraps. The first
            // button is not tested, so an overwide one can't leave an empty row.
            if (ImGui::GetCursorScreenPos().x + Width > Right)
            {
                ImGui::NewLine();
            }
        }
        // The position is part of the id, so two entries with the same name are still separate
        // buttons.
        ImGui::PushID(static_cast<int>(At));
        PushButtonTint(IsChosen && IsChosen(At) ? ChosenTint : PlainTint);
        if (ImGui::Button(ButtonLabel(Labels[At], "b").c_str()))
        {
            OutClicked = At;
            bClicked = true;
        }
        ImGui::PopStyleColor(3);
        Remember("Button " + Labels[At]);
        ImGui::PopID();
    }
    return bClicked;
}

void SVNAdminPanel::DrawList()
{
    // No click inside the list refills it at once (tabs and entries wait a frame), so the
    // items stay put while they are drawn.
    const std::vector<FVNAdminListItem>& Items = Model->GetList();
    for (size_t At = 0; At < Items.size(); ++At)
    {
        ImGui::PushID(static_cast<int>(At));
        DrawItem(Items[At]);
        ImGui::PopID();
    }
}

void SVNAdminPanel::DrawItem(const FVNAdminListItem& Item)
{
    size_t Clicked = 0;
    switch (Item.Kind)
    {
    case EVNAdminListItemKind::Heading:
        ImGui::Dummy(ImVec2(0.0f, Px(12.0f)));
        ImGui::PushFont(FUIFonts::Get().GetFont(EFontFace::Bold, VNUI::PointsToPixels(13.0f) * Scale));
        ImGui::TextColored(ToVec(HeadingColour), "%s", Item.Text.c_str());
        ImGui::PopFont();
        ImGui::Dummy(ImVec2(0.0f, Px(4.0f)));
        break;
    case EVNAdminListItemKind::Note:
        ImGui::PushFont(FUIFonts::Get().GetFont(EFontFace::Regular, VNUI::PointsToPixels(static_cast<float>(Item.FontSize)) * Scale));
        ImGui::PushStyleColor(ImGuiCol_Text, ToVec(NoteColour));
        ImGui::TextWrapped("%s", Item.Text.c_str());
        ImGui::PopStyleColor();
        ImGui::PopFont();
        break;
    case EVNAdminListItemKind::Gateways:
        // Clicked means something only when the helper returns true, which also proves that Names
        // isn't empty.
        if (DrawWrappedButtons(Item.Names, Clicked, nullptr))
        {
            Model->ClickGateway(Item.Names[Clicked]);
        }
        break;
    case EVNAdminListItemKind::ChallengePresets:
        if (DrawWrappedButtons(Item.Names, Clicked, nullptr))
        {
            Model->ClickChallengePreset(static_cast<int32>(Clicked));
        }
        break;
    // For this kind Item.Text is not shown: it holds the section of the array being edited, which
    // with the index identifies the entry.
    case EVNAdminListItemKind::Entries:
        if (DrawWrappedButtons(Item.Names, Clicked,
                               [&](size_t Index) { return Model->IsEntrySelected(Item.Text, static_cast<int32>(Index)); }))
        {
            Model->ClickEntry(Item.Text, static_cast<int32>(Clicked));
        }
        ImGui::Dummy(ImVec2(0.0f, Px(4.0f)));
        break;
    case EVNAdminListItemKind::Setting:
        // Setting items are the ones that carry an editor; for the other kinds the pointer is
        // null.
        DrawSettingRow(*Item.Editor);
        break;
    }
}

void SVNAdminPanel::DrawSettingRow(FVNSettingEditor& Editor)
{
    ImGui::PushID(Editor.GetKey().c_str());
    const ImVec2 Start = ImGui::GetCursorScreenPos();
    const float Width = ImGui::GetContentRegionAvail().x;
    const float ResetWidth = Px(64.0f);
    // Space left for label and editor once the Reset column and margins are taken. With a width of
    // 840, a Reset of 64 and margins of 16, that is 760: 418 for the label and 342 less a gap of
    // 10 for the editor.
    const float Inner = Width - ResetWidth - Px(16.0f);
    bool bResetHovered = false;
    // Drawn before the widgets, since later shapes in a draw list cover earlier ones.
    ImGui::GetWindowDrawList()->AddRectFilled(Start, ImVec2(Start.x + Width, Start.y + ImGui::GetFrameHeight() + Px(6.0f)),
                                              FImGuiCanvas::ToImColor(RowColour));
    ImGui::SetCursorScreenPos(ImVec2(Start.x + Px(8.0f), Start.y + Px(3.0f)));
    ImGui::BeginGroup();
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ToVec(Editor.IsOverridden() ? ReplyColour : White), "%s", Editor.GetLabel().c_str());
    ImGui::SameLine(Px(8.0f) + Inner * 0.55f);
    const float EditorWidth = Inner * 0.45f - Px(10.0f);
    ImGui::SetNextItemWidth(EditorWidth);
    switch (Editor.GetKind())
    {
    case EVNSettingEditorKind::Switch:
    {
        // The checkbox flips this copy; the editor hears of it only on a click and supplies the
        // state again next frame.
        bool bChecked = Editor.IsChecked();
        if (ImGui::Checkbox("##value", &bChecked))
        {
            Editor.Check(bChecked);
        }
        Remember("Edit " + Editor.GetKey());
        break;
    }
    case EVNSettingEditorKind::Choice:
        DrawChoiceEditor(Editor);
        break;
    default:
        DrawNumberEditor(Editor, EditorWidth);
        break;
    }
    ImGui::SameLine(Px(8.0f) + Inner + Px(8.0f));
    if (Editor.IsOverridden())
    {
        ImGui::PushFont(FUIFonts::Get().GetFont(EFontFace::Regular, VNUI::PointsToPixels(10.0f) * Scale));
        if (ImGui::Button("Reset", ImVec2(ResetWidth, 0.0f)))
        {
            Editor.Reset();
        }
        ImGui::PopFont();
        Remember("Reset " + Editor.GetKey());
        bResetHovered = ImGui::IsItemHovered();
        VNWidgets::TooltipForLastItem("Back to Project Settings");
    }
    else
    {
        ImGui::Dummy(ImVec2(ResetWidth, 1.0f)); // the hidden button keeps its column
    }
    ImGui::EndGroup();
    // EndGroup makes the whole row the last item, so its tooltip shows over the label, editor or
    // gap. It is held back over Reset, which has its own, and while something is being dragged or
    // typed into.
    if (!bResetHovered && !ImGui::IsAnyItemActive())
    {
        VNWidgets::TooltipForLastItem(Editor.Tooltip());
    }
    ImGui::Dummy(ImVec2(0.0f, Px(3.0f)));
    ImGui::PopID();
}

void SVNAdminPanel::DrawNumberEditor(FVNSettingEditor& Editor, float Width)
{
    const FVNSpinLimits& Limits = Editor.GetLimits();
    float Value = Editor.ShownNumber();
    const bool bRange = Limits.SliderMin && Limits.SliderMax;
    VNWidgets::FSpinBoxOptions Options;
    Options.bInteger = Editor.GetKind() == EVNSettingEditorKind::Integer;
    Options.MinSliderValue = Limits.SliderMin;
    Options.MaxSliderValue = Limits.SliderMax;
    // Picks the drag step: the setting's own if positive, else 1/400 of the slider range, else
    // 0.5% of the value's size. A range of 0 to 10 steps by 0.025 and an unbounded 200 by 1.
    // Treating sizes below 1 as 1 keeps the step at 0.005, so a value of 0 can still be dragged.
    Options.Delta = Limits.Delta > 0.0f ? Limits.Delta
                    : bRange          ? (*Limits.SliderMax - *Limits.SliderMin) / 400.0f
                                      : std::max(std::fabs(Value), 1.0f) * 0.005f;
    Options.MinFractionalDigits = Limits.MinFractionalDigits;
    Options.MaxFractionalDigits = Limits.MaxFractionalDigits;
    Options.Points = 12.0f * Scale;
    Options.Width = Width;
    // A plain click types into it, a drag slides it.
    const VNWidgets::FSpinBoxResult Edit = VNWidgets::SpinBox(Editor.GetKey().c_str(), Value, Options);
    Remember("Edit " + Editor.GetKey());
    // Several of these can be true in one frame. This order puts a change between the start and
    // end of its slide, with the commit last.
    if (Edit.bBeganDrag)
    {
        Editor.BeginSlide();
    }
    if (Edit.bChanged)
    {
        Editor.Slide(Value);
    }
    if (Edit.bEndedDrag)
    {
        Editor.EndSlide();
    }
    if (Edit.Commit != ETextCommit::None)
    {
        Editor.Commit(Value);
    }
}

void SVNAdminPanel::DrawChoiceEditor(FVNSettingEditor& Editor)
{
    const std::vector<std::string> Choices = Editor.GetChoices();
    // Grouped so that the buttons count as one item, for the rectangle remembered below and for
    // the row's layout.
    ImGui::BeginGroup();
    ImGui::PushFont(FUIFonts::Get().GetFont(EFontFace::Regular, VNUI::PointsToPixels(11.0f) * Scale));
    for (size_t At = 0; At < Choices.size(); ++At)
    {
        if (At > 0)
        {
            ImGui::SameLine(0.0f, Px(4.0f));
        }
        ImGui::PushID(static_cast<int>(At));
        PushButtonTint(Editor.IsShownChoice(Choices[At]) ? ChosenTint : PlainTint);
        // The display name is only for the label; comparing and choosing use the raw value.
        const std::string Shown = Vorna::SettingEditor::DisplayName(Choices[At], false);
        if (ImGui::SmallButton(ButtonLabel(Shown, "c").c_str()))
        {
            Editor.Choose(Choices[At]);
        }
        ImGui::PopStyleColor(3);
        ImGui::PopID();
    }
    ImGui::PopFont();
    ImGui::EndGroup();
    Remember("Edit " + Editor.GetKey());
}
