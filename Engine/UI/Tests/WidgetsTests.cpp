// The widget kit driven by real ImGui frames (no window): labels, buttons,
// text boxes and their commits, focus, editors and layout boxes.
#include "UI/Widgets.h"
#include "UI/WidgetWindow.h"

#include "HeadlessUI.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <cmath>
#include <limits>

namespace
{
// Finds a widget in the trace of drawn items. A miss fails the test but still returns an empty
// item, so the caller can go on without a null check. The result may refer into the trace, so copy
// it if it is needed after another frame.
const FWidgetTraceItem& Item(const FHeadlessUI& UI, EWidgetKind Kind, const char* Id)
{
    const FWidgetTraceItem* Found = UI.GetTrace().FindById(Kind, Id);
    // Static, because the function returns a reference to it.
    static const FWidgetTraceItem Missing;
    EXPECT_NE(Found, nullptr) << Id << " was not drawn";
    return Found ? *Found : Missing;
}
} // namespace

TEST(Widgets, LabelsAreDrawnAsGivenAndRowsWithOneNameNeverCollide)
{
    FHeadlessUI UI;
    const std::string Names[] = {"a##b", "a##b", "100%s %d"};
    int Clicked = -1;
    auto Draw = [&] {
        for (int Row = 0; Row < 3; ++Row)
        {
            // Each row pushes its own index as an ID, which keeps three buttons that share the id
            // "row" apart, even where their labels match too.
            FWidgetIdScope Scope(Row);
            if (VNWidgets::Button("row", Names[Row], {}))
            {
                Clicked = Row;
            }
        }
        // Holds both a percent sign and ##, so it would come out changed if it were used as a
        // format string or cut like an ImGui label.
        VNWidgets::Text("50% of ##all", {});
    };
    UI.Frame(Draw);
    EXPECT_EQ(UI.GetTrace().Texts(), (std::vector<std::string>{"a##b", "a##b", "100%s %d", "50% of ##all"}));
    const std::vector<FWidgetTraceItem>& Items = UI.GetTrace().GetItems();
    ASSERT_EQ(Items.size(), 4u);
    EXPECT_GT(Items[0].Width, ImGui::CalcTextSize("a").x + 12.0f) << "the label is measured whole, not cut at ##";
    // Rows 0 and 1 look identical, so only the row's ID scope can make this click report 1.
    UI.Click(Items[1].X + 5, Items[1].Y + 5, Draw);
    EXPECT_EQ(Clicked, 1) << "the second row, not the first of the same name";
}

TEST(Widgets, DisabledButtonsNeverClickAndTintsMultiplyThePlainColour)
{
    FHeadlessUI UI;
    int Clicks = 0;
    bool bEnabled = false;
    auto Draw = [&] {
        VNWidgets::FButtonStyle Style;
        Style.bEnabled = bEnabled;
        Style.Tint = FLinearColor(0.45f, 1.6f, 2.2f, 1.0f);
        // Button returns whether it was clicked; adding that to an int counts clicks over all
        // frames drawn.
        Clicks += VNWidgets::Button("go", "Go", Style);
    };
    UI.Frame(Draw);
    EXPECT_FALSE(Item(UI, EWidgetKind::Button, "go").bEnabled);
    // The true result means the button was found and clicked at, not that it reacted: Clicks stays
    // 0.
    ASSERT_TRUE(UI.ClickItem(EWidgetKind::Button, "go", Draw));
    EXPECT_EQ(Clicks, 0);
    bEnabled = true;
    ASSERT_TRUE(UI.ClickItem(EWidgetKind::Button, "go", Draw));
    EXPECT_EQ(Clicks, 1);

    // A white tint multiplies by one and so gives the plain colour as the baseline. Comparing
    // against it keeps the test valid if the theme colour changes, as long as the green product
    // stays below the clamp at 1.
    const FLinearColor Plain = VNWidgets::TintedButtonColour(FLinearColor::White);
    const FLinearColor Chosen = VNWidgets::TintedButtonColour(FLinearColor(0.45f, 1.6f, 2.2f, 1.0f));
    EXPECT_FLOAT_EQ(Chosen.R, Plain.R * 0.45f);
    EXPECT_FLOAT_EQ(Chosen.G, Plain.G * 1.6f);
    EXPECT_LE(VNWidgets::TintedButtonColour(FLinearColor(50.0f, 50.0f, 50.0f, 50.0f)).B, 1.0f) << "clamped";
}

TEST(Widgets, TextBoxesCommitOnEnterOrOnLeavingAndReportEveryChange)
{
    FHeadlessUI UI;
    FEditableText Name;
    std::vector<ETextCommit> Commits;
    int Changes = 0;
    auto Draw = [&] {
        // The text lives in Name, outside the draw call; the result only tells what happened to it
        // in this frame.
        const VNWidgets::FTextEditResult Result = VNWidgets::EditableText("name", Name, {});
        Changes += Result.bChanged;
        if (Result.Commit != ETextCommit::None)
        {
            Commits.push_back(Result.Commit);
        }
        VNWidgets::Button("other", "Other", {});
    };
    UI.Frame(Draw);
    ASSERT_TRUE(UI.ClickItem(EWidgetKind::TextBox, "name", Draw));
    EXPECT_TRUE(Item(UI, EWidgetKind::TextBox, "name").bFocused);
    UI.Type("ab", Draw);
    UI.Type("c", Draw);
    EXPECT_EQ(Name.Get(), "abc");
    // Two changes for three characters: "ab" arrives in one go and counts once.
    EXPECT_EQ(Changes, 2);
    UI.TapKey(ImGuiKey_Enter, Draw);
    EXPECT_EQ(Commits, (std::vector<ETextCommit>{ETextCommit::OnEnter})) << "Enter commits once, not also as a focus loss";

    // Emptied so that the next check sees only the commit caused by leaving the box.
    Commits.clear();
    EXPECT_EQ(Name.Get(), "abc") << "after enter";
    ASSERT_TRUE(UI.ClickItem(EWidgetKind::TextBox, "name", Draw));
    EXPECT_EQ(Name.Get(), "abc") << "after click";
    UI.Type("d", Draw);
    // Clicking another widget takes the focus away, which commits the "d" typed without Enter.
    ASSERT_TRUE(UI.ClickItem(EWidgetKind::Button, "other", Draw));
    EXPECT_EQ(Commits, (std::vector<ETextCommit>{ETextCommit::OnFocusLost}));
    EXPECT_EQ(Name.Get(), "abcd");
}

TEST(Widgets, PasswordBoxesMaskTheirTextAndWipeImGuisCopyWhenLeft)
{
    FHeadlessUI UI;
    FEditableText Password;
    auto Draw = [&] {
        VNWidgets::FEditStyle Style;
        Style.bPassword = true;
        Style.Hint = "Password";
        VNWidgets::EditableText("password", Password, Style);
    };
    UI.Frame(Draw);
    ASSERT_TRUE(UI.ClickItem(EWidgetKind::TextBox, "password", Draw));
    UI.Type("s3cret-é", Draw);
    EXPECT_EQ(Password.Get(), "s3cret-é");
    // The text has eight characters but nine bytes, since é takes two in UTF-8; eight stars show
    // that the mask counts characters.
    EXPECT_EQ(Item(UI, EWidgetKind::TextBox, "password").Text, "********") << "one star a character";
    EXPECT_EQ(Item(UI, EWidgetKind::TextBox, "password").Hint, "Password");
    UI.ClickNowhere(Draw);
    // Reads ImGui's internal edit state, because the widget's own interface can't show whether a
    // copy of the text stayed behind.
    const ImGuiInputTextState& Edit = GImGui->InputTextState;
    // Data is null when the buffer holds no allocation, and building a std::string from null is
    // undefined, so that case is read as empty text.
    EXPECT_EQ(std::string(Edit.TextA.Data ? Edit.TextA.Data : ""), "") << "ImGui's copy of the password is gone";
    EXPECT_EQ(Password.Get(), "s3cret-é") << "the screen's own text stays until it clears it";
    Password.Clear();
    EXPECT_TRUE(Password.IsEmpty());
}

TEST(Widgets, EditableTextIsBoundedAndCutOnACharacterBoundary)
{
    struct FCase
    {
        size_t MaxBytes;
        std::string Given;
        std::string Kept;
    };
    // The limit counts bytes. "abcé" has five, and cutting at four would split the é, so three are
    // kept; in "ééé" the second é would end at byte four, past the limit of three. The last case
    // needs an explicit length to carry its zero byte, and the text ends there.
    const FCase Cases[] = {
        {4, "abcdef", "abcd"},
        {4, "abcé", "abc"},   // é is two bytes: never half of it
        {3, "ééé", "é"},
        {8, "ok", "ok"},
        {8, std::string("a\0b", 3), "a"},
    };
    for (const FCase& Case : Cases)
    {
        FEditableText Text(Case.MaxBytes);
        Text.Set(Case.Given);
        EXPECT_EQ(Text.Get(), Case.Kept) << Case.Given;
    }
    FEditableText Own;
    Own.Set("  ann ");
    // Skips the two leading spaces and takes three characters, replacing the text with a part of
    // itself.
    Own.Set(Own.Get().substr(2, 3));
    EXPECT_EQ(Own.Get(), "ann") << "set from its own text";
}

TEST(Widgets, KeyboardFocusComesOnALaterFrameNotAtOnce)
{
    FHeadlessUI UI;
    FEditableText Other;
    FEditableText Wanted;
    auto Draw = [&] {
        VNWidgets::EditableText("other", Other, {});
        VNWidgets::EditableText("wanted", Wanted, {});
    };
    UI.Frame(Draw);
    bool bAsked = false;
    UI.Frame([&] {
        // Asked before the boxes are drawn, so the box could already take the focus in this same
        // frame; the check below shows that it waits.
        Wanted.FocusNextTick();
        bAsked = true;
        Draw();
    });
    ASSERT_TRUE(bAsked);
    EXPECT_FALSE(Item(UI, EWidgetKind::TextBox, "wanted").bFocused) << "not in the frame that asked";
    // The request needs further frames to take effect: two are drawn before the focus is checked.
    UI.Frame(Draw);
    UI.Frame(Draw);
    EXPECT_TRUE(Item(UI, EWidgetKind::TextBox, "wanted").bFocused);
    EXPECT_FALSE(Wanted.IsFocusPending());
    // Typing proves that the focus is real and not just a flag in the trace: the text lands in the
    // second box and the first stays empty.
    UI.Type("x", Draw);
    EXPECT_EQ(Wanted.Get(), "x");
    EXPECT_EQ(Other.Get(), "");
}

TEST(Widgets, TabInATextBoxNeverEntersASpinBoxOrASlider)
{
    FHeadlessUI UI;
    FEditableText Name;
    float Number = 2.0f;
    float Level = 0.5f;
    bool bDragged = false;
    auto Draw = [&] {
        VNWidgets::EditableText("name", Name, {});
        // Accumulated with |=, so a drag that began in any one frame is still seen at the end.
        bDragged |= VNWidgets::SpinBox("number", Number, {}).bBeganDrag;
        VNWidgets::Slider("level", Level, 0.0f, 1.0f, {});
    };
    UI.Frame(Draw);
    ASSERT_TRUE(UI.ClickItem(EWidgetKind::TextBox, "name", Draw));
    // Two Tabs, since the text box is followed by two number widgets that focus could step into.
    UI.TapKey(ImGuiKey_Tab, Draw);
    UI.TapKey(ImGuiKey_Tab, Draw);
    EXPECT_FALSE(bDragged);
    // An ActiveId of 0 means no widget is active, which is fine too; otherwise it must belong to
    // the text box ImGui is editing.
    EXPECT_FALSE(GImGui->ActiveId != 0 && GImGui->ActiveId != GImGui->InputTextState.ID) << "only a text box may be active";
}

TEST(Widgets, SpinBoxesRoundIntegersByFloorOfHalfUpAndPrintTrimmedNumbers)
{
    VNWidgets::FSpinBoxOptions Integer;
    Integer.bInteger = true;
    // Copied from Integer, so it rounds as well as clamps.
    VNWidgets::FSpinBoxOptions Clamped = Integer;
    Clamped.MinValue = -3.0f;
    Clamped.MaxValue = 10.0f;
    const VNWidgets::FSpinBoxOptions Number;
    struct FCase
    {
        const VNWidgets::FSpinBoxOptions* Options;
        float Given;
        float Kept;
        const char* Text;
    };
    // Integers round as floor(x + 0.5): 2.5 gives 3, -2.5 gives floor(-2.0) = -2, and -0.4 gives
    // floor(0.1) = 0. With limits, -7.6 becomes -8 and is then raised to -3. NaN falls to the
    // minimum, and infinity without set limits becomes 0. Plain numbers keep at least one decimal
    // and print at most four, so 1.23456 keeps its value but shows as 1.2346.
    const FCase Cases[] = {
        {&Integer, 2.5f, 3.0f, "3"},
        {&Integer, -2.5f, -2.0f, "-2"},
        {&Integer, 2.49f, 2.0f, "2"},
        {&Integer, -0.4f, 0.0f, "0"},
        {&Clamped, 12.0f, 10.0f, "10"},
        {&Clamped, -7.6f, -3.0f, "-3"},
        {&Clamped, std::numeric_limits<float>::quiet_NaN(), -3.0f, "-3"},
        {&Number, 3.0f, 3.0f, "3.0"},
        {&Number, 0.25f, 0.25f, "0.25"},
        {&Number, 0.1f, 0.1f, "0.1"},
        {&Number, -0.0f, 0.0f, "0.0"},
        {&Number, 1.23456f, 1.23456f, "1.2346"},
        {&Number, std::numeric_limits<float>::infinity(), 0.0f, "0.0"},
    };
    for (const FCase& Case : Cases)
    {
        // Negative zero compares equal to zero, so for that case it is the text check that catches
        // a stray minus sign.
        EXPECT_EQ(VNWidgets::SpinValue(Case.Given, *Case.Options), Case.Kept) << Case.Given;
        EXPECT_EQ(VNWidgets::SpinText(Case.Given, *Case.Options), Case.Text) << Case.Given;
    }
}

TEST(Widgets, CheckBoxesToggleByTheirLabelUnlessDisabled)
{
    FHeadlessUI UI;
    bool bValue = false;
    bool bEnabled = true;
    int Changes = 0;
    auto Draw = [&] { Changes += VNWidgets::CheckBox("waves", bValue, "Waves and lulls", bEnabled); };
    UI.Frame(Draw);
    // A copy, because its position is used again after more frames have been drawn.
    const FWidgetTraceItem Box = Item(UI, EWidgetKind::CheckBox, "waves");
    EXPECT_EQ(Box.Text, "Waves and lulls");
    // Ten pixels from the right edge is over the label, so this shows that the label toggles the
    // value too.
    UI.Click(Box.X + Box.Width - 10.0f, Box.Y + Box.Height * 0.5f, Draw);
    EXPECT_TRUE(bValue);
    EXPECT_TRUE(Item(UI, EWidgetKind::CheckBox, "waves").bChecked);
    bEnabled = false;
    UI.Click(Box.X + 5.0f, Box.Y + 5.0f, Draw);
    EXPECT_TRUE(bValue);
    // One change in all: the click on the disabled box adds none.
    EXPECT_EQ(Changes, 1);
}

TEST(Widgets, BoxesPadAndWrapTheirContentAndScrollBoxesFitTheirContentUpToTheirLimit)
{
    FHeadlessUI UI;
    float Rows = 2;
    float ListHeight = 0.0f;
    auto Draw = [&] {
        VNWidgets::FBoxStyle Style;
        Style.Width = 200.0f;
        // The first and third values are the left and right padding, leaving 200 - 20 - 30 = 150
        // pixels for the content.
        Style.Padding = {20.0f, 10.0f, 30.0f, 10.0f};
        Style.Background = FLinearColor(0.07f, 0.06f, 0.11f, 0.97f);
        VNWidgets::BeginBox(Style);
        VNWidgets::Text("a long line of words that cannot fit in one hundred and fifty pixels", {});
        VNWidgets::BeginScrollBox("list", 60.0f);
        for (int Row = 0; Row < static_cast<int>(Rows); ++Row)
        {
            FWidgetIdScope Scope(Row);
            VNWidgets::Button("row", "Row", {});
        }
        VNWidgets::EndScrollBox();
        // Must come straight after EndScrollBox, because ImGui reports the size of the last item
        // submitted.
        ListHeight = ImGui::GetItemRectSize().y;
        VNWidgets::EndBox();
        VNWidgets::Button("after", "After", {});
    };
    UI.Frame(Draw);
    // Drawn twice so that sizes measured from the content in one frame can apply in the next.
    UI.Frame(Draw);
    const FWidgetTraceItem& Line = UI.GetTrace().GetItems()[0];
    const ImVec2 Origin = ImGui::GetStyle().WindowPadding;
    EXPECT_FLOAT_EQ(Line.X, Origin.x + 20.0f) << "left padding";
    EXPECT_LE(Line.Width, 150.0f) << "wrapped at the inner width";
    EXPECT_GT(Line.Height, ImGui::GetFontSize() * 1.5f) << "on several lines";
    const FWidgetTraceItem& Row = Item(UI, EWidgetKind::Button, "row");
    // Two rows have one gap between them, hence twice the row height plus one item spacing.
    EXPECT_NEAR(ListHeight, 2 * Row.Height + ImGui::GetStyle().ItemSpacing.y, 1.0f) << "as tall as two rows";
    const FWidgetTraceItem& After = Item(UI, EWidgetKind::Button, "after");
    // A lower bound: the sum leaves out the spacing between items, so it holds whatever the style
    // adds.
    EXPECT_GE(After.Y, Line.Y + Line.Height + ListHeight + 10.0f) << "the box's bottom padding pushes what follows";
    // Twenty rows need far more than 60 pixels, so the limit now decides the height instead of the
    // content.
    Rows = 20;
    UI.Frame(Draw);
    UI.Frame(Draw);
    EXPECT_FLOAT_EQ(ListHeight, 60.0f) << "a long list scrolls inside its limit";
}

TEST(Widgets, WrapBoxesStartANewLineWhenTheNextItemWouldNotFit)
{
    FHeadlessUI UI;
    auto Draw = [&] {
        VNWidgets::FBoxStyle Style;
        Style.Width = 260.0f;
        VNWidgets::BeginBox(Style);
        VNWidgets::FWrapBox Wrap;
        const char* Ids[] = {"a", "b", "c"};
        for (const char* Id : Ids)
        {
            VNWidgets::FButtonStyle Button;
            Button.Width = 100.0f;
            // Called before the button with the width it is going to have, since the choice
            // between the same line and a new one must be made before the item is submitted.
            Wrap.Place(Button.Width);
            VNWidgets::Button(Id, Id, Button);
        }
        VNWidgets::EndBox();
    };
    UI.Frame(Draw);
    const FWidgetTraceItem A = Item(UI, EWidgetKind::Button, "a");
    const FWidgetTraceItem B = Item(UI, EWidgetKind::Button, "b");
    const FWidgetTraceItem C = Item(UI, EWidgetKind::Button, "c");
    EXPECT_EQ(A.Y, B.Y);
    // Two buttons and the gap take 100 + 4 + 100 = 204 pixels; a third would end at 308, past the
    // 260 available.
    EXPECT_NEAR(B.X - (A.X + A.Width), 4.0f, 0.5f);
    EXPECT_GT(C.Y, A.Y) << "a third would pass 260 px";
    // The new line starts at the left edge of the first button, not under the second.
    EXPECT_EQ(C.X, A.X);
}

TEST(Widgets, SplitWidthSharesTheRoomLeftAfterTheGaps)
{
    // The gap comes off first, and the rest is shared by weight: 212 - 12 = 200, so equal weights
    // get 100 each.
    EXPECT_EQ(VNWidgets::SplitWidth(212.0f, {1.0f, 1.0f}, 12.0f), (std::vector<float>{100.0f, 100.0f}));
    EXPECT_EQ(VNWidgets::SplitWidth(100.0f, {0.55f, 0.45f}, 0.0f), (std::vector<float>{55.0f, 45.0f}));
    // A gap wider than the whole room would leave -30 to share; the widths stop at zero instead of
    // going negative.
    EXPECT_EQ(VNWidgets::SplitWidth(10.0f, {1.0f, 1.0f}, 40.0f), (std::vector<float>{0.0f, 0.0f}));
}
