/*
 * Lets an admin view and change one setting. Edits go out as text through the admin channel, while
 * Hold keeps the edited value on show until the setting matches it or the hold runs out. ShownText
 * and ShownNumber choose between the held and the actual value and clear a hold that is no longer
 * needed. A slider calls BeginSlide, Slide and EndSlide, but only Commit sends its number. The
 * free functions derive label, editor kind and limits from the setting's row.
 */
#include "Vorna/UI/VNSettingEditor.h"

#include "Vorna/Settings/VNSettingNumberText.h"
#include "Vorna/Settings/VNSettingOverrides.h"
#include "Vorna/Settings/VNSettingValues.h"
#include "Vorna/UI/VNAdminChannel.h"

#include "Core/Clock.h"
#include "Core/Format.h"
#include "Core/MathUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace
{
bool IsUpper(char C)
{
    return C >= 'A' && C <= 'Z';
}
bool IsLower(char C)
{
    return C >= 'a' && C <= 'z';
}
bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// Before a capital that starts a word, and before the first digit after a letter.
bool StartsWord(std::string_view Name, size_t At)
{
    const char C = Name[At];
    // At must be at least 1. In "HTTPPort2" the second P of "PP" starts a word because a small
    // letter follows it, and the 2 starts one after t.
    const char Before = Name[At - 1];
    if (IsUpper(C))
    {
        const bool bNextLower = At + 1 < Name.size() && IsLower(Name[At + 1]);
        return IsLower(Before) || IsDigit(Before) || (IsUpper(Before) && bNextLower);
    }
    return IsDigit(C) && (IsLower(Before) || IsUpper(Before));
}

std::optional<float> Limit(float Value)
{
    return IsSettingLimitSet(Value) ? std::optional<float>(Value) : std::nullopt;
}
} // namespace

namespace Vorna::SettingEditor
{
// As a bool, "bUseHTTPPort2" gives "Use HTTP Port 2"; the b is dropped only before a capital.
// Underscores become blanks, and leading or repeated ones vanish, so "max__speed" gives "Max
// speed".
std::string DisplayName(std::string_view Name, bool bBool)
{
    if (bBool && Name.size() > 1 && Name[0] == 'b' && IsUpper(Name[1]))
    {
        Name.remove_prefix(1);
    }
    std::string Out;
    for (size_t At = 0; At < Name.size(); ++At)
    {
        const char C = Name[At] == '_' ? ' ' : Name[At];
        const bool bAfterBlank = Out.empty() || Out.back() == ' ';
        if (C == ' ' && bAfterBlank)
        {
            continue;
        }
        if (!bAfterBlank && At > 0 && StartsWord(Name, At))
        {
            Out += ' ';
        }
        Out += C;
    }
    if (!Out.empty() && IsLower(Out[0]))
    {
        Out[0] = static_cast<char>(Out[0] - 'a' + 'A');
    }
    return Out;
}

std::optional<std::string> ValueText(float Value, bool bInteger)
{
    if (!std::isfinite(Value))
    {
        return std::nullopt;
    }
    if (bInteger)
    {
        return std::to_string(FMath::RoundToInt(Value));
    }
    // The shortest form that reads back as the same float; never "%f", which turns 1e-7 into 0.
    std::string Text = FormatSettingNumber(Value, true);
    if (Text.find_first_of(".e") == std::string::npos)
    {
        Text += ".0";
    }
    return Text;
}

EVNSettingEditorKind KindOf(const FVNSettingRow& Row)
{
    switch (Row.Kind)
    {
    case Vorna::SettingKind::Integer:
        return EVNSettingEditorKind::Integer;
    case Vorna::SettingKind::Bool:
        return EVNSettingEditorKind::Switch;
    case Vorna::SettingKind::Enum:
        return EVNSettingEditorKind::Choice;
    default:
        return EVNSettingEditorKind::Number;
    }
}

FVNSpinLimits LimitsOf(const FVNSettingRow& Row)
{
    FVNSpinLimits Limits;
    Limits.Min = Limit(Row.ClampMin);
    Limits.Max = Limit(Row.ClampMax);
    // An unset slider end falls back to the hard limit. Commit clamps to the hard limits only:
    // with ClampMax 100 and UIMax 10 the slider ends at 10, yet a committed 50 is kept.
    Limits.SliderMin = Limit(Row.UIMin) ? Limit(Row.UIMin) : Limits.Min;
    Limits.SliderMax = Limit(Row.UIMax) ? Limit(Row.UIMax) : Limits.Max;
    const bool bInteger = Row.Kind == Vorna::SettingKind::Integer;
    Limits.MinFractionalDigits = bInteger ? 0 : 1;
    Limits.MaxFractionalDigits = bInteger ? 0 : 4;
    Limits.Delta = bInteger ? 1.0f : 0.0f;
    return Limits;
}
} // namespace Vorna::SettingEditor

FVNSettingEditor::FVNSettingEditor(const FVNSettingRow& InRow, int32 InIndex, std::string_view InLabel,
                                   FChannelSource InChannel)
    : Row(InRow), Key(MakeSettingKey(InRow, InIndex)), Kind(Vorna::SettingEditor::KindOf(InRow)),
      Limits(Vorna::SettingEditor::LimitsOf(InRow)), Channel(std::move(InChannel))
{
    Label = InLabel.empty() ? Vorna::SettingEditor::DisplayName(Row.Name, Row.Kind == Vorna::SettingKind::Bool)
                            : std::string(InLabel);
}

// A slide in progress holds with no time limit; any other edit holds for HoldSeconds after
// EditedAt.
bool FVNSettingEditor::IsHeld(bool bHasValue) const
{
    return bHasValue && (Hold.bSliding || FPlatformTime::Seconds() - Hold.EditedAt < Vorna::SettingEditor::HoldSeconds);
}

std::string FVNSettingEditor::ShownText()
{
    std::string Current = GetSettingText(Key);
    // Without the hold, a choice would seem to jump back until the setting changes. Once both
    // texts match apart from case, or the hold ends, the held one is cleared.
    if (IsHeld(!Hold.Text.empty()) && !VNString::EqualsIgnoreCase(Hold.Text, Current))
    {
        return Hold.Text;
    }
    Hold.Text.clear();
    return Current;
}

float FVNSettingEditor::ShownNumber()
{
    const float Current = GetSettingNumber(Key);
    if (IsHeld(Hold.Number.has_value()))
    {
        // A number that went through text may come back slightly different, so near values count
        // as arrived: at 500 the tolerance is 0.005, at 1 the floor of 0.0001 applies.
        const float Tolerance = std::max(std::fabs(Current) * 0.00001f, 0.0001f);
        if (std::fabs(Current - *Hold.Number) > Tolerance)
        {
            return *Hold.Number;
        }
    }
    Hold.Number.reset();
    return Current;
}

std::vector<std::string> FVNSettingEditor::GetChoices() const
{
    return GetSettingChoices(Key);
}

bool FVNSettingEditor::IsOverridden() const
{
    return IsSettingOverridden(Key);
}

std::string FVNSettingEditor::Tooltip() const
{
    return VNPrintf("%s\n\nProject Settings: %s\nNow: %s\n(%s)", Row.Description, GetProjectSettingText(Key).c_str(),
                    GetSettingText(Key).c_str(), Key.c_str());
}

void FVNSettingEditor::Send(const std::string& Value)
{
    // The channel is asked for on each send and its pointer isn't kept. Without one nothing is
    // sent, and the held edit gives way to the actual setting when its time is up.
    if (IVNAdminChannel* Admin = Channel ? Channel() : nullptr)
    {
        Admin->AdminChange(Key, Value);
    }
}

void FVNSettingEditor::Check(bool bChecked)
{
    Hold.Text = bChecked ? "true" : "false";
    Hold.EditedAt = FPlatformTime::Seconds();
    Send(Hold.Text);
}

void FVNSettingEditor::Choose(const std::string& Choice)
{
    Hold.Text = Choice;
    Hold.EditedAt = FPlatformTime::Seconds();
    Send(Choice);
}

void FVNSettingEditor::BeginSlide()
{
    Hold.bSliding = true;
}

// Changes only what is shown. A non-finite value leaves the previous hold in place.
void FVNSettingEditor::Slide(float Value)
{
    if (std::isfinite(Value))
    {
        Hold.Number = Value;
        Hold.EditedAt = FPlatformTime::Seconds();
    }
}

void FVNSettingEditor::EndSlide()
{
    Hold.bSliding = false;
    // Restarts the hold, so the value stays on show after release even if the last Slide was
    // longer ago than HoldSeconds.
    Hold.EditedAt = FPlatformTime::Seconds();
}

void FVNSettingEditor::Commit(float Value)
{
    if (!std::isfinite(Value))
    {
        return;
    }
    // The clamped value is both held and sent, so 150 with a Max of 100 shows as 100 at once. The
    // upper limit is applied last.
    Value = Limits.Min ? std::max(Value, *Limits.Min) : Value;
    Value = Limits.Max ? std::min(Value, *Limits.Max) : Value;
    Hold.Number = Value;
    Hold.EditedAt = FPlatformTime::Seconds();
    if (const std::optional<std::string> Text = Vorna::SettingEditor::ValueText(Value, Kind == EVNSettingEditorKind::Integer))
    {
        Send(*Text);
    }
}

void FVNSettingEditor::Reset()
{
    // Dropping the held edit makes the editor show the actual setting again instead of the
    // abandoned value.
    Hold.Number.reset();
    Hold.Text.clear();
    if (IVNAdminChannel* Admin = Channel ? Channel() : nullptr)
    {
        Admin->AdminReset(Key);
    }
}
