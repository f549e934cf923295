// VNWidgets: the widget kit the game's screens are drawn with, on Dear ImGui.
// Immediate mode: a screen calls these every frame from its Draw with the
// values it shows now, so every text, colour, tint and enabled state is
// "bound" (re-read each frame) without any binding machinery.
//
// Rules the kit keeps for every screen:
// - Ids are the caller's string literals (or numbers through FWidgetIdScope),
//   never the shown text: a label is drawn exactly as given, unformatted, so
//   a character called "a##b" or "100%s" shows as typed and two rows with
//   one name never collide. Outside text goes in Label/Text parameters only.
// - Buttons, check boxes and sliders never take the keyboard (no Tab stop, no
//   navigation), so the screen's own keys (Escape, Tab, F12) reach its
//   OnKeyDown. Text boxes and spin boxes (while typed into) do; Tab and
//   Shift-Tab move between them in drawing order (MoveKeyboardFocus).
// - Text boxes keep their text in an FEditableText owned by the screen,
//   bounded in bytes and cut on a UTF-8 boundary; a password box masks it,
//   cannot be copied from, and its text is wiped from memory when cleared,
//   replaced or destroyed, and from ImGui's edit buffer when it loses focus.
// Font sizes are in points (Slate's: VNUI::PointsToPixels gives pixels);
// widths, heights, paddings and gaps are in pixels. Colours are linear and
// shown in sRGB. Game thread, inside a UI frame.
#pragma once
#include "UI/WidgetTrace.h"

#include "Render/FontFiles.h"

#include "Core/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FPadding
{
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;

    static FPadding All(float Value) { return {Value, Value, Value, Value}; }
    static FPadding Symmetric(float Horizontal, float Vertical) { return {Horizontal, Vertical, Horizontal, Vertical}; }
};

// How a text box's text was committed this frame.
enum class ETextCommit : uint8
{
    None,
    OnEnter,
    OnFocusLost,
};

// The text of one text box, owned by the screen that shows it.
class FEditableText
{
public:
    static constexpr size_t DefaultMaxBytes = 256;

    explicit FEditableText(size_t InMaxBytes = DefaultMaxBytes);
    ~FEditableText();
    FEditableText(const FEditableText&) = delete;
    FEditableText& operator=(const FEditableText&) = delete;

    std::string_view Get() const;
    // Keeps at most MaxBytes, cut before a split UTF-8 sequence.
    void Set(std::string_view Text);
    // Empties the text and wipes the bytes it held.
    void Clear();
    bool IsEmpty() const { return Buffer[0] == '\0'; }
    size_t GetMaxBytes() const { return Buffer.size() - 1; }

    // The box takes the keyboard on the next frame drawn after this one.
    void FocusNextTick();
    bool IsFocusPending() const { return bFocusPending; }
    // Set, also while the box is being typed into: its next drawing shows Text, the caret at its end.
    void Replace(std::string_view Text);

private:
    friend struct FEditableTextAccess;
    std::vector<char> Buffer;
    bool bFocusPending = false;
    bool bReplacePending = false;
    int FocusRequestFrame = -1;
};

// Zeroes a copy of a secret (a password handed on to a request) and empties it.
void WipeSecret(std::string& Text);

// Pushes a number or a literal onto ImGui's id stack for a scope: rows of a list use their index.
class FWidgetIdScope
{
public:
    explicit FWidgetIdScope(int Index);
    explicit FWidgetIdScope(const char* Literal);
    ~FWidgetIdScope();
    FWidgetIdScope(const FWidgetIdScope&) = delete;
    FWidgetIdScope& operator=(const FWidgetIdScope&) = delete;
};

namespace VNWidgets
{
// --- Containers -------------------------------------------------------------------------------

struct FBoxStyle
{
    // 0: the width left in the enclosing box.
    float Width = 0.0f;
    FPadding Padding;
    std::optional<FLinearColor> Background;
    // Centred across the width left in the enclosing box.
    bool bCentred = false;
};
// A box of content laid out top to bottom inside its padding, over an optional background;
// texts wrap at its inner width. Every BeginBox needs its EndBox.
void BeginBox(const FBoxStyle& Style);
void EndBox();

// A full-window background of one colour (the title's backdrop, the menus' shade).
void FillScreen(const FLinearColor& Colour);

// Moves the cursor down by Pixels (the top padding of the next slot).
void Space(float Pixels);
// The next item goes on the same line, Gap pixels after the last one.
void SameLine(float Gap = 0.0f);
// Widths (pixels) of items sharing Available pixels by their Shares, Gap pixels apart.
std::vector<float> SplitWidth(float Available, const std::vector<float>& Shares, float Gap);
// The width left on the current line of the enclosing box, in pixels.
float AvailableWidth();

// A scrolling box as tall as its content, up to MaxHeight pixels (0: no limit).
void BeginScrollBox(const char* Id, float MaxHeight);
void EndScrollBox();

// Places items left to right, starting a new line when the next would not fit.
class FWrapBox
{
public:
    explicit FWrapBox(float InGap = 4.0f);
    // Call before each item with its width in pixels.
    void Place(float ItemWidth);

private:
    float Gap;
    float Left = 0.0f;
    float Right = 0.0f;
    bool bFirst = true;
};

// --- Text --------------------------------------------------------------------------------------

struct FTextStyle
{
    EFontFace Face = EFontFace::Regular;
    float Points = 12.0f;
    FLinearColor Colour = FLinearColor::White;
    bool bWrap = true;
    bool bCentred = false;
};
// Text drawn exactly as given.
void Text(std::string_view Text, const FTextStyle& Style);

// --- Buttons and editors -----------------------------------------------------------------------

struct FButtonStyle
{
    EFontFace Face = EFontFace::Regular;
    float Points = 12.0f;
    FPadding ContentPadding = FPadding::Symmetric(12.0f, 5.0f);
    // 0: as wide as the label and its padding.
    float Width = 0.0f;
    // Multiplies the button's colour: chosen and plain rows of a list.
    FLinearColor Tint = FLinearColor::White;
    bool bEnabled = true;
    // A second, smaller line under the label (a list row's details).
    std::string_view Details;
    float DetailsPoints = 11.0f;
    FLinearColor DetailsColour = FLinearColor(0.6f, 0.6f, 0.65f, 1.0f);
    // The label left-aligned (list rows) rather than centred.
    bool bAlignLeft = false;
};
// True on the frame it is clicked (never while disabled).
bool Button(const char* Id, std::string_view Label, const FButtonStyle& Style);
// The width (pixels) Button takes for Label with Style when Style.Width is 0.
float ButtonWidth(std::string_view Label, const FButtonStyle& Style);

struct FEditStyle
{
    std::string_view Hint;
    bool bPassword = false;
    float Points = 12.0f;
    // 0: the width left on the line.
    float Width = 0.0f;
    bool bEnabled = true;
};
struct FTextEditResult
{
    bool bChanged = false;
    ETextCommit Commit = ETextCommit::None;
};
// A one-line text box. Enter commits OnEnter; leaving the box otherwise commits OnFocusLost.
FTextEditResult EditableText(const char* Id, FEditableText& Text, const FEditStyle& Style);

// True when the value changed. Label (may be empty) is drawn after the box and toggles it too.
bool CheckBox(const char* Id, bool& bValue, std::string_view Label = {}, bool bEnabled = true);

struct FSliderStyle
{
    float Width = 0.0f;
    float Height = 0.0f;
    FLinearColor Bar = FLinearColor(0.3f, 0.3f, 0.35f, 1.0f);
    FLinearColor Handle = FLinearColor(0.4f, 0.9f, 1.0f, 1.0f);
    // Values snap to multiples of Step from Min; 0: no snapping.
    float Step = 0.0f;
    bool bEnabled = true;
};
// True when the value changed; the value stays within Min..Max.
bool Slider(const char* Id, float& Value, float Min, float Max, const FSliderStyle& Style);

struct FSpinBoxOptions
{
    bool bInteger = false;
    // Typed values are clamped to these.
    std::optional<float> MinValue;
    std::optional<float> MaxValue;
    // The range a drag covers.
    std::optional<float> MinSliderValue;
    std::optional<float> MaxSliderValue;
    // The drag's step per pixel; 0: a small step for numbers, 1 for integers.
    float Delta = 0.0f;
    int MinFractionalDigits = 1;
    int MaxFractionalDigits = 4;
    float Points = 12.0f;
    float Width = 0.0f;
    bool bEnabled = true;
};
struct FSpinBoxResult
{
    bool bBeganDrag = false;
    bool bEndedDrag = false;
    bool bChanged = false;
    ETextCommit Commit = ETextCommit::None;
};
// A number dragged or typed (double-click or Ctrl+click types). Value is kept as SpinValue gives it.
FSpinBoxResult SpinBox(const char* Id, float& Value, const FSpinBoxOptions& Options);
// The value a spin box keeps: clamped to MinValue..MaxValue, an integer rounded by floor(x + 0.5)
// (2.5 gives 3, -2.5 gives -2). A value that is not finite gives MinValue, or 0.
float SpinValue(float Value, const FSpinBoxOptions& Options);
// Its text: an integer without decimals, a number with MaxFractionalDigits decimals whose
// trailing zeros are dropped down to MinFractionalDigits.
std::string SpinText(float Value, const FSpinBoxOptions& Options);

// A tooltip of Text while the last item (or group) is hovered; drawn as given, under the item (over it
// when there is no room below), so it covers nothing of the item. Traced as a text of id "tooltip".
void TooltipForLastItem(std::string_view Text);

// The button colour a tint gives (linear): the kit's plain button colour times the tint, clamped.
FLinearColor TintedButtonColour(const FLinearColor& Tint);

// Tab (Direction 1) and Shift-Tab (-1): the keyboard goes to the next or previous text or number box
// of the screen whose box holds it, as the last frame drew them, wrapping round; when no box holds it,
// to the first or last box of FocusedScreen (the viewport widget with the keyboard focus). It arrives
// on the next frame. False when that screen drew no box.
bool MoveKeyboardFocus(int Direction, const void* FocusedScreen);

// Widgets drawn from here on are also written to Trace (null stops); the viewport keeps one a frame.
void SetTrace(FWidgetTrace* Trace);
} // namespace VNWidgets
