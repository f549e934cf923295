// FVNSettingEditor: the model of one row of the admin panel's setting list:
// the row's key, label and editor kind (spin box for numbers and integers,
// a switch, choice buttons), the spin box's limits, the edit hold that keeps a
// just-edited value shown while the change travels to the server, and the
// texts sent. It keeps no copy of the setting: every value is read from the
// override layer when asked. The row's drawing owns one editor per row; a
// refill of the list drops them with their holds. Game thread only.
#pragma once
#include "Vorna/Settings/VNSettingCatalogue.h"

#include "Core/StringUtil.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IVNAdminChannel;

enum class EVNSettingEditorKind : uint8
{
    Number,
    Integer,
    Switch,
    Choice,
};

// The spin box's limits: typed values are clamped to Min..Max, dragging spans SliderMin..SliderMax.
struct FVNSpinLimits
{
    std::optional<float> Min;
    std::optional<float> Max;
    std::optional<float> SliderMin;
    std::optional<float> SliderMax;
    int32 MinFractionalDigits = 1;
    int32 MaxFractionalDigits = 4;
    float Delta = 0.0f; // 0: no step
};

// What the row shows between an edit and the server's answer.
struct FVNEditHold
{
    std::optional<float> Number;
    std::string Text;
    double EditedAt = -100.0;
    bool bSliding = false;
};

namespace Vorna::SettingEditor
{
inline constexpr double HoldSeconds = 1.5;
// The property name as a person reads it ("WalkSpeed" is "Walk Speed"); a bool's leading b
// before a capital is dropped when bBool.
std::string DisplayName(std::string_view Name, bool bBool);
// The text a committed spin-box value is sent as: an integer rounded half up, a number in the
// catalogue's shortest form with at least one fractional digit ("3.0", "0.25", "0.0" for -0).
// Nothing for a value that is not finite.
std::optional<std::string> ValueText(float Value, bool bInteger);
EVNSettingEditorKind KindOf(const FVNSettingRow& Row);
FVNSpinLimits LimitsOf(const FVNSettingRow& Row);
} // namespace Vorna::SettingEditor

class FVNSettingEditor
{
public:
    using FChannelSource = std::function<IVNAdminChannel*()>;

    // An empty Label shows the setting's own name.
    FVNSettingEditor(const FVNSettingRow& InRow, int32 InIndex, std::string_view InLabel, FChannelSource InChannel);

    const FVNSettingRow& GetRow() const { return Row; }
    const std::string& GetKey() const { return Key; }
    const std::string& GetLabel() const { return Label; }
    EVNSettingEditorKind GetKind() const { return Kind; }
    const FVNSpinLimits& GetLimits() const { return Limits; }
    const FVNEditHold& GetHold() const { return Hold; }

    // Read every frame: the server's value unless a fresh edit is still on its way.
    std::string ShownText();
    float ShownNumber();
    bool IsChecked() { return VNString::EqualsIgnoreCase(ShownText(), "true"); }
    std::vector<std::string> GetChoices() const;
    bool IsShownChoice(std::string_view Choice) { return VNString::EqualsIgnoreCase(ShownText(), Choice); }
    bool IsOverridden() const;
    std::string Tooltip() const;

    void Check(bool bChecked);
    void Choose(const std::string& Choice);
    void BeginSlide();
    void Slide(float Value);
    void EndSlide();
    // A typed, dragged or stepped value taken: clamped to the typed limits, then sent.
    void Commit(float Value);
    void Reset();

private:
    bool IsHeld(bool bHasValue) const;
    void Send(const std::string& Value);

    const FVNSettingRow& Row;
    std::string Key;
    std::string Label;
    EVNSettingEditorKind Kind;
    FVNSpinLimits Limits;
    FVNEditHold Hold;
    FChannelSource Channel;
};
