/*
 * Draws immediate-mode widgets on top of ImGui: boxes, text, buttons, edit fields, sliders, spin
 * boxes and tooltips. Open boxes and scroll boxes sit on static stacks, so each Begin needs its
 * End, innermost first, within the same frame. The innermost box sets AvailableWidth, which most
 * widgets use when no width is given. While a trace is set, text, controls and tooltips also
 * report their rectangle and state to it.
 */
#include "UI/Widgets.h"

#include "FocusChain.h"
#include "UI/ImGuiCanvas.h"
#include "UI/UIFonts.h"
#include "UI/WidgetWindow.h"

#include "Core/Check.h"
#include "Core/MathUtil.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>

// Lets EditableText and its ImGui callback work on the same pending flags in FEditableText. ImGui
// takes a plain function as callback, so the object reaches it through UserData.
struct FEditableTextAccess
{
    static std::vector<char>& Buffer(FEditableText& Text) { return Text.Buffer; }
    static bool& ReplacePending(FEditableText& Text) { return Text.bReplacePending; }
    // While the box is typed into ImGui edits its own copy: a replacement goes in there.
    static int ApplyReplacement(ImGuiInputTextCallbackData* Data)
    {
        FEditableText& Text = *static_cast<FEditableText*>(Data->UserData);
        if (Text.bReplacePending)
        {
            const std::string_view Wanted = Text.Get();
            Data->DeleteChars(0, Data->BufTextLen);
            Data->InsertChars(0, Wanted.data(), Wanted.data() + Wanted.size());
            // Puts the caret at the end with nothing selected, so further typing continues after
            // the new text.
            Data->SelectionStart = Data->SelectionEnd = Data->CursorPos = Data->BufTextLen;
            Text.bReplacePending = false;
        }
        return 0;
    }
    // True once when a focus asked for on an earlier frame is due.
    static bool TakeDueFocus(FEditableText& Text)
    {
        // A request made in frame 10 stays pending for the rest of that frame and is taken in
        // frame 11 or later.
        if (!Text.bFocusPending || ImGui::GetFrameCount() <= Text.FocusRequestFrame)
        {
            return false;
        }
        Text.bFocusPending = false;
        return true;
    }
};

namespace
{
// The kit's plain button colour (linear), before a tint.
const FLinearColor PlainButton(0.22f, 0.22f, 0.25f, 1.0f);
// Pushed around buttons, check boxes, sliders and spin boxes so that ImGui's own Tab and
// navigation keys pass them by. Spin boxes take part in VNFocusChain instead.
constexpr ImGuiItemFlags NotFocusable = ImGuiItemFlags_NoTabStop | ImGuiItemFlags_NoNav;

FWidgetTrace* GTrace = nullptr;

// A box being drawn. Its splitter holds the draw list's channels while the box is open, and a
// splitter copied holds the same buffers twice: frames never move or copy (a deque keeps each in
// place as boxes nest).
struct FBoxFrame
{
    FBoxFrame() = default;
    FBoxFrame(const FBoxFrame&) = delete;
    FBoxFrame& operator=(const FBoxFrame&) = delete;

    ImVec2 Start;
    float Width = 0.0f;
    FPadding Padding;
    std::optional<FLinearColor> Background;
    ImDrawListSplitter Splitter;
};
std::deque<FBoxFrame>& BoxStack()
{
    static std::deque<FBoxFrame> Stack;
    return Stack;
}
// The storage key of each open scroll box, kept from BeginScrollBox until EndScrollBox saves the
// content height under it.
std::vector<ImGuiID>& ScrollStack()
{
    static std::vector<ImGuiID> Stack;
    return Stack;
}

// The right edge (screen pixels) of the innermost box's content, or of the window's.
float InnerRight()
{
    if (!BoxStack().empty())
    {
        // Start is in screen pixels, so the edge stays put however the cursor moves. A start of
        // 100, a width of 400 and a right padding of 10 give 490.
        const FBoxFrame& Box = BoxStack().back();
        return Box.Start.x + Box.Width - Box.Padding.Right;
    }
    return ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
}

float Pixels(float Points)
{
    return VNUI::PointsToPixels(Points);
}

ImFont* FontFor(EFontFace Face, float Points)
{
    return FUIFonts::Get().GetFont(Face, Pixels(Points));
}

ImVec4 ToImVec4(const FLinearColor& Colour)
{
    // Goes through the packed colour so that ImGui's style colours get the same conversion as
    // colours sent straight to a draw list.
    return ImGui::ColorConvertU32ToFloat4(FImGuiCanvas::ToImColor(Colour));
}

// The colour with the current style alpha (faded while disabled).
ImU32 StyledColour(const FLinearColor& Colour)
{
    return ImGui::GetColorU32(ToImVec4(Colour));
}

ImVec2 MeasureText(ImFont* Font, float Size, std::string_view Text)
{
    float Width = 0.0f;
    float Height = 0.0f;
    FUIFonts::MeasureText(Font, Size, Text, Width, Height);
    return ImVec2(Width, Height);
}

// Returns null when no trace is set or the trace is full. Callers that add a hint, a check mark or
// focus must test for that.
FWidgetTraceItem* Trace(EWidgetKind Kind, const char* Id, std::string Text, const ImVec2& Min, const ImVec2& Max,
                        bool bEnabled, const FLinearColor& Colour)
{
    if (!GTrace)
    {
        return nullptr;
    }
    FWidgetTraceItem Item;
    Item.Kind = Kind;
    Item.Id = Id ? Id : "";
    Item.Text = std::move(Text);
    Item.X = Min.x;
    Item.Y = Min.y;
    Item.Width = Max.x - Min.x;
    Item.Height = Max.y - Min.y;
    Item.bEnabled = bEnabled;
    Item.Colour = Colour;
    return GTrace->Add(std::move(Item));
}

size_t CountCodePoints(std::string_view Text)
{
    return static_cast<size_t>(std::count_if(Text.begin(), Text.end(), [](char Byte) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the two bytes of
        // "é" count once.
        return (static_cast<unsigned char>(Byte) & 0xC0) != 0x80;
    }));
}

// A press of Enter this frame (the main key or the keypad's).
bool EnterPressed()
{
    // The false turns off key repeat: a key held down counts in its first frame only.
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

void WipeImGuiEditBuffer(ImGuiID Id)
{
    ImGuiContext& Context = *GImGui;
    ImGuiInputTextState& State = Context.InputTextState;
    // ImGui keeps one edit state for all its text boxes. If another box has taken it over, its
    // text must be left alone.
    if (State.ID != Id)
    {
        return;
    }
    // ClearText only resets the lengths and the first character. The fills come first to overwrite
    // the rest of these arrays.
    std::fill(State.TextW.begin(), State.TextW.end(), ImWchar(0));
    std::fill(State.TextA.begin(), State.TextA.end(), '\0');
    std::fill(State.InitialTextA.begin(), State.InitialTextA.end(), '\0');
    State.ClearText();
}

size_t Fingerprint(std::string_view Text)
{
    // EditableText compares two of these values to notice an edit, without keeping a second copy
    // of the text.
    return std::hash<std::string_view>()(Text) ^ Text.size();
}
} // namespace

// ImGui mixes the pushed value into the Id of each widget drawn while the scope lives, so rows of
// a loop can reuse the same Id. The ID stack belongs to the window: a scope must end in the window
// it began in.
FWidgetIdScope::FWidgetIdScope(int Index)
{
    ImGui::PushID(Index);
}

FWidgetIdScope::FWidgetIdScope(const char* Literal)
{
    ImGui::PushID(Literal);
}

FWidgetIdScope::~FWidgetIdScope()
{
    ImGui::PopID();
}

namespace VNWidgets
{
void BeginBox(const FBoxStyle& Style)
{
    // Measured before the new frame is pushed: AvailableWidth reads the top of the stack, which
    // would otherwise be this still empty frame.
    const float Available = AvailableWidth();
    FBoxFrame& Frame = BoxStack().emplace_back();
    Frame.Width = Style.Width > 0.0f ? Style.Width : Available;
    Frame.Padding = Style.Padding;
    Frame.Background = Style.Background;
    if (Style.bCentred && Frame.Width < Available)
    {
        // A box 400 wide in 600 available pixels moves right by 100. A box as wide as the room, or
        // wider, stays at the left.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (Available - Frame.Width) * 0.5f);
    }
    Frame.Start = ImGui::GetCursorScreenPos();
    if (Frame.Background)
    {
        // The background lies under the content, but its height is known only in EndBox. Content
        // goes to channel 1 and channel 0 stays free for the rectangle.
        Frame.Splitter.Split(ImGui::GetWindowDrawList(), 2);
        Frame.Splitter.SetCurrentChannel(ImGui::GetWindowDrawList(), 1);
    }
    ImGui::SetCursorScreenPos(ImVec2(Frame.Start.x + Frame.Padding.Left, Frame.Start.y + Frame.Padding.Top));
    ImGui::BeginGroup();
    // Padding can use up the whole width. ImGui gives zero and negative item widths a meaning of
    // their own, so at least one pixel remains.
    const float Inner = std::max(Frame.Width - Frame.Padding.Left - Frame.Padding.Right, 1.0f);
    // The wrap position is relative to the window, like GetCursorPosX, and not a screen position
    // like Frame.Start.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + Inner);
    ImGui::PushItemWidth(Inner);
}

void EndBox()
{
    VN_CHECK(!BoxStack().empty());
    FBoxFrame& Frame = BoxStack().back();
    // Undoes the pushes of BeginBox in reverse. The group has to be closed before its rectangle
    // can tell how far down the content reaches.
    ImGui::PopItemWidth();
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    const float Bottom = ImGui::GetItemRectMax().y + Frame.Padding.Bottom;
    const ImVec2 End(Frame.Start.x + Frame.Width, Bottom);
    ImDrawList* List = ImGui::GetWindowDrawList();
    if (Frame.Background)
    {
        Frame.Splitter.SetCurrentChannel(List, 0);
        List->AddRectFilled(Frame.Start, End, StyledColour(*Frame.Background));
        // Merging puts channel 0 first, which leaves the rectangle behind the content drawn before
        // it.
        Frame.Splitter.Merge(List);
    }
    // Copied because pop_back destroys the frame that Frame refers to.
    const ImVec2 Start = Frame.Start;
    BoxStack().pop_back();
    // Goes back to the corner and lays one item over the whole box, padding included. The next
    // widget then starts below the box, and questions about the last item concern the box.
    ImGui::SetCursorScreenPos(Start);
    ImGui::Dummy(ImVec2(End.x - Start.x, End.y - Start.y));
}

void FillScreen(const FLinearColor& Colour)
{
    const ImVec2 Size = ImGui::GetIO().DisplaySize;
    // The background list lies behind all ImGui windows. The colour skips StyledColour, so a
    // disabled state does not fade it.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), Size, FImGuiCanvas::ToImColor(Colour));
}

void Space(float Height)
{
    if (Height > 0.0f)
    {
        // ImGui adds the item spacing after the dummy, so it is taken off first: a Height of 20
        // with a spacing of 4 makes a dummy of 16. A Height below the spacing still moves on by
        // the full spacing.
        ImGui::Dummy(ImVec2(0.0f, std::max(Height - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
    }
}

void SameLine(float Gap)
{
    ImGui::SameLine(0.0f, Gap);
}

// Shares the width left after the gaps in proportion. An Available of 120 with three equal shares
// and a Gap of 10 leaves 100, and each column gets 33. Rounding down keeps columns on whole pixels
// and within the room, at the cost of a few unused pixels at the end. Negative shares count as
// zero, and if no share is positive all widths are zero.
std::vector<float> SplitWidth(float Available, const std::vector<float>& Shares, float Gap)
{
    float Total = 0.0f;
    for (float Share : Shares)
    {
        Total += std::max(Share, 0.0f);
    }
    // The size is unsigned, so taking one from an empty list would wrap round to a huge number of
    // gaps.
    const float Room = std::max(Available - Gap * static_cast<float>(Shares.empty() ? 0 : Shares.size() - 1), 0.0f);
    std::vector<float> Widths;
    for (float Share : Shares)
    {
        Widths.push_back(Total > 0.0f ? std::floor(Room * std::max(Share, 0.0f) / Total) : 0.0f);
    }
    return Widths;
}

float AvailableWidth()
{
    return std::max(InnerRight() - ImGui::GetCursorScreenPos().x, 1.0f);
}

// The box is as tall as its content was in the previous frame, because the content is not yet
// drawn when the child window needs its height. With a MaxHeight of 300 the first frame uses 300.
// Content of 120 then shrinks the box to 120, while content of 500 leaves it at 300 and scrolls.
void BeginScrollBox(const char* Id, float MaxHeight)
{
    // Taken before BeginChild, so the key and its storage belong to the parent window, where
    // EndScrollBox writes after EndChild.
    const ImGuiID StorageId = ImGui::GetID(Id);
    const float Last = ImGui::GetStateStorage()->GetFloat(StorageId, MaxHeight > 0.0f ? MaxHeight : 100.0f);
    const float Height = MaxHeight > 0.0f ? std::min(Last, MaxHeight) : Last;
    // Without padding the content starts at zero, so the cursor position at the end is the content
    // height itself.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::BeginChild(Id, ImVec2(0.0f, std::max(Height, 1.0f)), false, ImGuiWindowFlags_NoNav);
    ScrollStack().push_back(StorageId);
}

void EndScrollBox()
{
    VN_CHECK(!ScrollStack().empty());
    const ImGuiID StorageId = ScrollStack().back();
    ScrollStack().pop_back();
    // Read while the child is still the current window. The position includes the scrolled part,
    // and the spacing after the last item is not content.
    const float Content = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    ImGui::GetStateStorage()->SetFloat(StorageId, std::max(Content, 1.0f));
}

FWrapBox::FWrapBox(float InGap) : Gap(InGap) {}

// Call this right before each item, with the width that item will have. It reads the rectangle of
// the item drawn last, so nothing else may be drawn in between.
void FWrapBox::Place(float ItemWidth)
{
    if (bFirst)
    {
        bFirst = false;
        Left = ImGui::GetCursorPosX();
        Right = Left + AvailableWidth();
        return;
    }
    // Turns the last item's right edge from screen to window coordinates, to match Right. An edge
    // at 200 with a Gap of 8 and a new item of 80 ends at 288, and stays on the line if Right is
    // at least that. Otherwise nothing is done, since ImGui has already moved to the next line.
    const float NextX = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetScrollX() + Gap;
    if (NextX + ItemWidth <= Right)
    {
        ImGui::SameLine(0.0f, Gap);
    }
}

void Text(std::string_view Text, const FTextStyle& Style)
{
    ImFont* Font = FontFor(Style.Face, Style.Points);
    const float Size = Pixels(Style.Points);
    ImGui::PushFont(Font);
    // ImGui adds the spacing when the text is submitted. With zero here, the next widget starts
    // directly under the text.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    const float Wrap = Style.bWrap ? AvailableWidth() : 0.0f;
    if (Style.bCentred)
    {
        const ImVec2 Measured = MeasureText(Font, Size, Text);
        // Text that will wrap counts as at most the full width, so it starts at the left. Text 100
        // wide in a room of 400 moves right by 150.
        const float Width = Style.bWrap ? std::min(Measured.x, Wrap) : Measured.x;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max((AvailableWidth() - Width) * 0.5f, 0.0f));
    }
    // A negative position turns wrapping off, even inside a box that has pushed a wrap position of
    // its own.
    ImGui::PushTextWrapPos(Style.bWrap ? ImGui::GetCursorPosX() + Wrap : -1.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, ToImVec4(Style.Colour));
    ImGui::TextUnformatted(Text.data(), Text.data() + Text.size());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    ImGui::PopStyleVar();
    ImGui::PopFont();
    Trace(EWidgetKind::Text, nullptr, std::string(Text), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), true,
          Style.Colour);
}

// The wider of label and details plus the side padding, rounded up: a label of 50.4 with 8 on each
// side gives 67. Style.Width is not considered, so this gives the natural width even for a button
// that is drawn at a fixed one.
float ButtonWidth(std::string_view Label, const FButtonStyle& Style)
{
    const ImVec2 LabelSize = MeasureText(FontFor(Style.Face, Style.Points), Pixels(Style.Points), Label);
    float Width = LabelSize.x;
    if (!Style.Details.empty())
    {
        const ImVec2 DetailsSize =
            MeasureText(FontFor(EFontFace::Regular, Style.DetailsPoints), Pixels(Style.DetailsPoints), Style.Details);
        Width = std::max(Width, DetailsSize.x);
    }
    return std::ceil(Width + Style.ContentPadding.Left + Style.ContentPadding.Right);
}

bool Button(const char* Id, std::string_view Label, const FButtonStyle& Style)
{
    ImFont* Font = FontFor(Style.Face, Style.Points);
    const float Size = Pixels(Style.Points);
    const ImVec2 LabelSize = MeasureText(Font, Size, Label);
    ImFont* DetailsFont = FontFor(EFontFace::Regular, Style.DetailsPoints);
    const float DetailsSize = Pixels(Style.DetailsPoints);
    const ImVec2 DetailsMeasure = Style.Details.empty() ? ImVec2(0, 0) : MeasureText(DetailsFont, DetailsSize, Style.Details);
    const float Width = Style.Width > 0.0f ? Style.Width : ButtonWidth(Label, Style);
    const float Height = std::ceil(LabelSize.y + DetailsMeasure.y + Style.ContentPadding.Top + Style.ContentPadding.Bottom);

    ImGui::PushID(Id);
    ImGui::PushItemFlag(NotFocusable, true);
    ImGui::BeginDisabled(!Style.bEnabled);
    // ImGui handles only the pressing here. The visible button is drawn by hand over the
    // rectangle, and as those calls add no item, the button is still the last item for
    // TooltipForLastItem.
    const bool bClicked = ImGui::InvisibleButton("##button", ImVec2(Width, Height));
    const bool bHovered = ImGui::IsItemHovered();
    const bool bHeld = ImGui::IsItemActive();
    const ImVec2 Min = ImGui::GetItemRectMin();
    const ImVec2 Max = ImGui::GetItemRectMax();
    const FLinearColor Base = TintedButtonColour(Style.Tint);
    // Pressing darkens and hovering brightens. A channel of 0.22 becomes 0.176 or 0.297, and the
    // cap at 1 below holds for bright tints.
    const float Light = bHeld ? 0.8f : (bHovered ? 1.35f : 1.0f);
    const FLinearColor Fill(std::min(Base.R * Light, 1.0f), std::min(Base.G * Light, 1.0f), std::min(Base.B * Light, 1.0f),
                            Base.A);
    ImDrawList* List = ImGui::GetWindowDrawList();
    List->AddRectFilled(Min, Max, StyledColour(Fill), ImGui::GetStyle().FrameRounding);
    // The details line reuses TextX, so under a centred label it starts at the label's left edge
    // and is not centred by itself.
    const float TextX = Style.bAlignLeft ? Min.x + Style.ContentPadding.Left
                                         : Min.x + std::floor((Width - LabelSize.x) * 0.5f);
    const float TextY = Min.y + Style.ContentPadding.Top;
    // Keeps a label longer than a fixed width inside the button. The true also keeps the clip of
    // the surrounding window in force.
    List->PushClipRect(Min, Max, true);
    List->AddText(Font, Size, ImVec2(TextX, TextY), StyledColour(FLinearColor::White), Label.data(),
                  Label.data() + Label.size());
    if (!Style.Details.empty())
    {
        List->AddText(DetailsFont, DetailsSize, ImVec2(TextX, TextY + LabelSize.y), StyledColour(Style.DetailsColour),
                      Style.Details.data(), Style.Details.data() + Style.Details.size());
    }
    List->PopClipRect();
    // Comes after the drawing because StyledColour reads the faded alpha that BeginDisabled has
    // set.
    ImGui::EndDisabled();
    ImGui::PopItemFlag();
    ImGui::PopID();
    Trace(EWidgetKind::Button, Id, std::string(Label), Min, Max, Style.bEnabled, Style.Tint);
    return bClicked && Style.bEnabled;
}

FTextEditResult EditableText(const char* Id, FEditableText& Text, const FEditStyle& Style)
{
    FTextEditResult Result;
    std::vector<char>& Buffer = FEditableTextAccess::Buffer(Text);
    ImGui::PushID(Id);
    ImGui::PushFont(FontFor(EFontFace::Regular, Style.Points));
    ImGui::SetNextItemWidth(Style.Width > 0.0f ? Style.Width : AvailableWidth());
    // The ID must be built under the same PushID and from the same name as the input below, or it
    // would not match that item. A disabled box does not join the chain.
    const bool bTabbedTo = Style.bEnabled && VNFocusChain::Add(ImGui::GetID("##text"));
    // TakeDueFocus stands first so that it always runs and uses up its request, even when the box
    // was also reached by Tab.
    if (FEditableTextAccess::TakeDueFocus(Text) || bTabbedTo)
    {
        // Applies to the next item, so it must come before the input.
        ImGui::SetKeyboardFocusHere();
    }
    ImGui::BeginDisabled(!Style.bEnabled);
    // With this flag InputText returns true for Enter and not for edits. That is why changes are
    // found by comparing fingerprints.
    ImGuiInputTextFlags Flags = ImGuiInputTextFlags_EnterReturnsTrue;
    if (Style.bPassword)
    {
        Flags |= ImGuiInputTextFlags_Password;
    }
    const size_t Before = Fingerprint(Text.Get());
    // ImGui needs a zero-terminated string, which a string view does not promise.
    const std::string Hint(Style.Hint);
    const bool bReplacing = FEditableTextAccess::ReplacePending(Text);
    if (bReplacing)
    {
        Flags |= ImGuiInputTextFlags_CallbackAlways;
    }
    const bool bEnter = ImGui::InputTextWithHint("##text", Hint.c_str(), Buffer.data(), Buffer.size(), Flags,
                                                 bReplacing ? &FEditableTextAccess::ApplyReplacement : nullptr, &Text);
    const ImGuiID ItemId = ImGui::GetItemID();
    if (FEditableTextAccess::ReplacePending(Text))
    {
        // Not typed into this frame, so ImGui read Buffer as it is: nothing left to replace.
        FEditableTextAccess::ReplacePending(Text) = false;
    }
    const bool bDeactivated = ImGui::IsItemDeactivated();
    const bool bFocused = ImGui::IsItemActive();
    ImGui::EndDisabled();
    ImGui::PopFont();
    ImGui::PopID();

    Result.bChanged = Fingerprint(Text.Get()) != Before;
    // Enter also ends the editing, so it is tested first. Otherwise the commit would count as a
    // loss of focus.
    if (bEnter)
    {
        Result.Commit = ETextCommit::OnEnter;
    }
    else if (bDeactivated)
    {
        Result.Commit = ETextCommit::OnFocusLost;
    }
    // ImGui keeps the typed text after editing ends, so for a password it is overwritten as soon
    // as the box is let go.
    if (Style.bPassword && (bEnter || bDeactivated))
    {
        WipeImGuiEditBuffer(ItemId);
    }
    const std::string_view Shown = Text.Get();
    if (FWidgetTraceItem* Item = Trace(EWidgetKind::TextBox, Id,
                                       Style.bPassword ? std::string(CountCodePoints(Shown), '*') : std::string(Shown),
                                       ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), Style.bEnabled, FLinearColor::White))
    {
        Item->Hint = Hint;
        Item->bFocused = bFocused;
    }
    return Result;
}

bool CheckBox(const char* Id, bool& bValue, std::string_view Label, bool bEnabled)
{
    ImGui::PushID(Id);
    ImGui::PushItemFlag(NotFocusable, true);
    ImGui::BeginDisabled(!bEnabled);
    bool bChanged = ImGui::Checkbox("##check", &bValue);
    ImVec2 Min = ImGui::GetItemRectMin();
    ImVec2 Max = ImGui::GetItemRectMax();
    if (!Label.empty())
    {
        ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::TextUnformatted(Label.data(), Label.data() + Label.size());
        // Only Max moves, so the traced rectangle runs from the box to the end of the label.
        Max = ImGui::GetItemRectMax();
        // The label is a separate item that ImGui does not link to the box, so a click on it is
        // handled here. It toggles on the press, while the box toggles on the release.
        if (bEnabled && ImGui::IsItemClicked(ImGuiMouseButton_Left))
        {
            bValue = !bValue;
            bChanged = true;
        }
    }
    ImGui::EndDisabled();
    ImGui::PopItemFlag();
    ImGui::PopID();
    if (FWidgetTraceItem* Item = Trace(EWidgetKind::CheckBox, Id, std::string(Label), Min, Max, bEnabled, FLinearColor::White))
    {
        Item->bChecked = bValue;
    }
    return bChanged;
}

bool Slider(const char* Id, float& Value, float Min, float Max, const FSliderStyle& Style)
{
    // The ends may come in either order, but std::clamp needs the lower one first.
    const float Low = std::min(Min, Max);
    const float High = std::max(Min, Max);
    ImGui::PushID(Id);
    ImGui::PushItemFlag(NotFocusable, true);
    ImGui::BeginDisabled(!Style.bEnabled);
    // The same colour for all three states keeps the bar from changing under the mouse.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ToImVec4(Style.Bar));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ToImVec4(Style.Bar));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ToImVec4(Style.Bar));
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, ToImVec4(Style.Handle));
    ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, ToImVec4(Style.Handle));
    const float FontSize = ImGui::GetFontSize();
    const float Height = Style.Height > 0.0f ? Style.Height : FontSize + 6.0f;
    // ImGui makes a frame as tall as the font plus twice this padding. A Height of 30 with a font
    // of 14 needs 8. A Height below the font size gives no padding, so the bar is never lower than
    // the font.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, std::max((Height - FontSize) * 0.5f, 0.0f)));
    ImGui::SetNextItemWidth(Style.Width > 0.0f ? Style.Width : AvailableWidth());
    // NaN and infinity become Low. The corrected number is written back to Value even when nobody
    // drags, and that alone does not count as a change.
    float Shown = std::isfinite(Value) ? std::clamp(Value, Low, High) : Low;
    bool bChanged = ImGui::SliderFloat("##slider", &Shown, Low, High, "", ImGuiSliderFlags_AlwaysClamp);
    if (bChanged && Style.Step > 0.0f)
    {
        // Steps count from Low, not from zero. From 0 to 10 with a Step of 4, a handle at 6.5
        // snaps to 8. At 10 it would round to 12, and the clamp brings it back to 10.
        Shown = std::clamp(Low + std::round((Shown - Low) / Style.Step) * Style.Step, Low, High);
    }
    // Compared after snapping, so a drag that stays within the same step reports no change.
    bChanged = bChanged && Shown != Value;
    Value = Shown;
    ImGui::PopStyleVar();
    // The number must match the style colours pushed above.
    ImGui::PopStyleColor(5);
    ImGui::EndDisabled();
    ImGui::PopItemFlag();
    ImGui::PopID();
    Trace(EWidgetKind::Slider, Id, std::string(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), Style.bEnabled,
          Style.Handle);
    return bChanged;
}

float SpinValue(float Value, const FSpinBoxOptions& Options)
{
    if (!std::isfinite(Value))
    {
        return Options.MinValue.value_or(0.0f);
    }
    if (Options.MinValue)
    {
        Value = std::max(Value, *Options.MinValue);
    }
    if (Options.MaxValue)
    {
        // The upper limit is applied second, so it wins if the two limits cross.
        Value = std::min(Value, *Options.MaxValue);
    }
    // floor(x + 0.5): -2.5 gives -2, where std::lround would give -3.
    return Options.bInteger ? static_cast<float>(FMath::RoundToInt(Value)) : Value;
}

std::string SpinText(float Value, const FSpinBoxOptions& Options)
{
    // -0 reads as 0.
    const float Kept = SpinValue(Value, Options) + 0.0f;
    const int Most = Options.bInteger ? 0 : std::clamp(Options.MaxFractionalDigits, 0, 9);
    // The minimum is held to the maximum, so trimming never has to keep more digits than were
    // printed.
    const int Least = Options.bInteger ? 0 : std::clamp(Options.MinFractionalDigits, 0, Most);
    // The longest float takes a sign, 39 digits, a point and 9 decimals, 50 characters in all, so
    // nothing is cut off.
    char Text[64];
    std::snprintf(Text, sizeof(Text), "%.*f", Most, static_cast<double>(Kept));
    std::string Out(Text);
    const size_t Point = Out.find('.');
    if (Point != std::string::npos)
    {
        // Trailing zeros go, down to the minimum. With 3 digits at most and 1 at least, 1.5 prints
        // as "1.500" and becomes "1.5". With no minimum, 2 goes from "2.000" to "2." and then
        // loses the point too.
        const size_t Keep = Point + 1 + static_cast<size_t>(Least);
        while (Out.size() > Keep && Out.back() == '0')
        {
            Out.pop_back();
        }
        if (Out.back() == '.')
        {
            Out.pop_back();
        }
    }
    return Out;
}

FSpinBoxResult SpinBox(const char* Id, float& Value, const FSpinBoxOptions& Options)
{
    FSpinBoxResult Result;
    const float Speed = Options.Delta > 0.0f ? Options.Delta : (Options.bInteger ? 1.0f : 0.01f);
    // One end of the drag range may be open; without either the drag is unlimited (ImGui's 0 to 0).
    const bool bRanged = Options.MinSliderValue || Options.MaxSliderValue;
    const float From = Options.MinSliderValue.value_or(-FLT_MAX);
    const float To = Options.MaxSliderValue.value_or(FLT_MAX);
    const float Low = bRanged ? std::min(From, To) : 0.0f;
    const float High = bRanged ? std::max(From, To) : 0.0f;
    // Shown with as many decimals as SpinText keeps.
    const std::string Shown = SpinText(Value, Options);
    const size_t Point = Shown.find('.');
    const size_t Digits = Point == std::string::npos ? 0 : Shown.size() - Point - 1;
    // A shown "1.25" has two digits after the point and gives "%.2f".
    const std::string Format = "%." + std::to_string(Digits) + "f";
    ImGui::PushID(Id);
    ImGui::PushItemFlag(NotFocusable, true);
    ImGui::PushFont(FontFor(EFontFace::Regular, Options.Points));
    ImGui::BeginDisabled(!Options.bEnabled);
    ImGui::SetNextItemWidth(Options.Width > 0.0f ? Options.Width : AvailableWidth());
    if (Options.bEnabled && VNFocusChain::Add(ImGui::GetID("##spin")))
    {
        ImGui::SetKeyboardFocusHere();
    }
    // The starting value is cleaned like the edited one, so correcting the caller's number does
    // not look like a move by the user.
    const float Before = SpinValue(Value, Options);
    float Edited = Before;
    ImGui::DragFloat("##spin", &Edited, Speed, Low, High, Format.c_str());
    Edited = SpinValue(Edited, Options);
    // Typing writes the value without ImGui calling it an edit: a change is told by the value itself.
    const bool bMoved = Edited != Before;
    // This and the item questions below refer to the last item, so no other item may come between
    // them and the drag.
    const ImGuiID SpinId = ImGui::GetItemID();
    const bool bTyping = ImGui::TempInputIsActive(SpinId);
    Result.bBeganDrag = ImGui::IsItemActivated();
    Result.bEndedDrag = ImGui::IsItemDeactivated();
    // Whether this holding of the box (a drag, or typing) changed the value; it commits when let go.
    ImGuiStorage& Storage = *ImGui::GetStateStorage();
    // The flag must outlive the frame, so it is kept in the window's storage. Hashing with SpinId
    // as seed gives each box its own key.
    const ImGuiID EditedKey = ImHashStr("edited", 0, SpinId);
    // Cleared before bMoved is looked at, so a change in the very first frame of a hold still
    // counts. A box that is clicked and let go unchanged commits nothing.
    if (Result.bBeganDrag)
    {
        Storage.SetBool(EditedKey, false);
    }
    if (bMoved)
    {
        Storage.SetBool(EditedKey, true);
    }
    if (Result.bEndedDrag && Storage.GetBool(EditedKey))
    {
        Result.Commit = EnterPressed() ? ETextCommit::OnEnter : ETextCommit::OnFocusLost;
    }
    if (Result.bEndedDrag)
    {
        Storage.SetBool(EditedKey, false);
    }
    ImGui::EndDisabled();
    ImGui::PopFont();
    ImGui::PopItemFlag();
    ImGui::PopID();
    // A value of 12 with a maximum of 10 is written back as 10, but bChanged stays false until the
    // user moves it.
    Result.bChanged = bMoved && Edited != Value;
    Value = Edited;
    if (FWidgetTraceItem* Item = Trace(EWidgetKind::SpinBox, Id, SpinText(Value, Options), ImGui::GetItemRectMin(),
                                       ImGui::GetItemRectMax(), Options.bEnabled, FLinearColor::White))
    {
        Item->bFocused = bTyping;
    }
    return Result;
}

// Must directly follow the widget it explains, as it reads the hover state and rectangle of the
// last item. Disabled widgets show their tooltip too.
void TooltipForLastItem(std::string_view Text)
{
    if (Text.empty() || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    {
        return;
    }
    // Under the item, or over it when the screen has no room below: never on the item (and what it holds).
    const ImVec2 Min = ImGui::GetItemRectMin();
    const ImVec2 Max = ImGui::GetItemRectMax();
    const ImGuiStyle& Style = ImGui::GetStyle();
    const float WrapWidth = ImGui::GetFontSize() * 30.0f;
    // Measured in advance, because the place is chosen before the tooltip window opens. The wrap
    // width must be the one pushed below, or the size would be wrong.
    const ImVec2 TextSize = ImGui::CalcTextSize(Text.data(), Text.data() + Text.size(), false, WrapWidth);
    const ImVec2 Size(TextSize.x + Style.WindowPadding.x * 2.0f, TextSize.y + Style.WindowPadding.y * 2.0f);
    const ImVec2 Display = ImGui::GetIO().DisplaySize;
    constexpr float Gap = 2.0f;
    // On a screen 600 high, an item from 560 to 580 and a tooltip of 40 would end at 622, so it
    // goes above, at 518. If there is no room above either, it stays below.
    const bool bBelow = Max.y + Gap + Size.y <= Display.y || Min.y - Gap - Size.y < 0.0f;
    // Keeps the tooltip from leaving the screen at the right. The inner max holds the upper bound
    // at zero for one wider than the screen, since std::clamp needs ordered bounds.
    const float X = std::clamp(Min.x, 0.0f, std::max(Display.x - Size.x, 0.0f));
    const float Y = bBelow ? Max.y + Gap : Min.y - Gap - Size.y;
    ImGui::SetNextWindowPos(ImVec2(X, Y));
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(WrapWidth);
    ImGui::TextUnformatted(Text.data(), Text.data() + Text.size());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
    Trace(EWidgetKind::Text, "tooltip", std::string(Text), ImVec2(X, Y), ImVec2(X + Size.x, Y + Size.y), true,
          FLinearColor::White);
}

FLinearColor TintedButtonColour(const FLinearColor& Tint)
{
    // Multiplies channel by channel: a white tint leaves the plain colour, and pure red keeps 0.22
    // of red and no green or blue. Strong tints stop at 1.
    return FLinearColor(std::clamp(PlainButton.R * Tint.R, 0.0f, 1.0f), std::clamp(PlainButton.G * Tint.G, 0.0f, 1.0f),
                        std::clamp(PlainButton.B * Tint.B, 0.0f, 1.0f), std::clamp(PlainButton.A * Tint.A, 0.0f, 1.0f));
}

bool MoveKeyboardFocus(int Direction, const void* FocusedScreen)
{
    return VNFocusChain::Move(Direction, FocusedScreen);
}

void SetTrace(FWidgetTrace* InTrace)
{
    // The pointer is only borrowed. The trace must outlive the drawing done while it is set, and
    // null stops the recording.
    GTrace = InTrace;
}
} // namespace VNWidgets
