// The text forms of setting values: printing, parsing with the catalogue's
// limits and refusals, and reading values as numbers or choices.
#include "Vorna/Settings/VNSettingValues.h"

#include "Core/Format.h"
#include "Core/MathUtil.h"
#include "Core/StringUtil.h"
#include "Vorna/Settings/VNSettingNumberText.h"
#include "Object/Object.h"

#include <cmath>
#include <limits>

namespace
{
// Doubles at or beyond this become infinity as floats (FLT_MAX plus half its last step).
constexpr double FloatOverflowEdge = 0x1.ffffffp127;

// An enum property, or a byte property carrying an enumeration.
const FEnumInfo* EnumOf(const FProperty& Property)
{
    // Null sends callers on to their switch over kinds. UInt8 has no case there, so a byte without
    // an enumeration prints as empty text and can't be set.
    const EPropertyKind Kind = Property.GetKind();
    return (Kind == EPropertyKind::Enum || Kind == EPropertyKind::UInt8) ? Property.GetEnum() : nullptr;
}

int64 ReadEnumValue(const FProperty& Property, const void* Value)
{
    // A byte property's value is read straight from its one byte; a true enum property goes
    // through the property's own accessor.
    return Property.GetKind() == EPropertyKind::UInt8 ? *static_cast<const uint8*>(Value)
                                                      : Property.GetEnumValue(Value);
}

void WriteEnumValue(const FProperty& Property, void* Value, int64 NewValue)
{
    if (Property.GetKind() == EPropertyKind::UInt8)
    {
        *static_cast<uint8*>(Value) = static_cast<uint8>(NewValue);
    }
    else
    {
        Property.SetEnumValue(Value, NewValue);
    }
}

// Returns false in every case, so that setters can report and fail in one return statement. The
// text is printed by length because a view need not end in a null.
bool Refuse(const FVNSettingRow& Row, std::string_view Text, const char* Reason, std::string* OutError)
{
    if (OutError)
    {
        *OutError = VNPrintf("%s: \"%.*s\" %s", Row.Name, static_cast<int>(Text.size()), Text.data(), Reason);
    }
    return false;
}

// An unset limit leaves its side open. With limits 0 and 10, -3 becomes 0 and 12 becomes 10. The
// upper limit is applied last, so it wins if the two ever cross.
double ClampToRow(double Value, const FVNSettingRow& Row)
{
    if (IsSettingLimitSet(Row.ClampMin) && Row.ClampMin > Value)
    {
        Value = Row.ClampMin;
    }
    if (IsSettingLimitSet(Row.ClampMax) && Row.ClampMax < Value)
    {
        Value = Row.ClampMax;
    }
    return Value;
}

bool SetNumber(const FVNResolvedSetting& Setting, std::string_view Text, bool bClamp, std::string* OutError)
{
    const std::optional<double> Read = ReadSettingNumber(Text);
    if (!Read)
    {
        return Refuse(*Setting.Row, Text, "isn't a number", OutError);
    }
    // Restoring a project value passes bClamp as false, which keeps values beyond the row's limits
    // as they were.
    const double Value = bClamp ? ClampToRow(*Read, *Setting.Row) : *Read;
    switch (Setting.Property->GetKind())
    {
    case EPropertyKind::Int32:
        *static_cast<int32*>(Setting.Value) = FMath::FloorHalfUpToInt(Value);
        return true;
    // "1e39" is a finite double, so it passes ReadSettingNumber, but unless a limit pulls it down
    // it is refused here; a double setting stores it.
    case EPropertyKind::Float:
        // A finite double may still be too large for a float: never store infinity.
        if (!(std::fabs(Value) < FloatOverflowEdge))
        {
            return Refuse(*Setting.Row, Text, "isn't a number", OutError);
        }
        *static_cast<float*>(Setting.Value) = static_cast<float>(Value);
        return true;
    // Only Double gets here, since SetSettingFromText calls this for Float, Double and Int32
    // alone. Another kind let through there would be written as eight bytes of double.
    default:
        *static_cast<double*>(Setting.Value) = Value;
        return true;
    }
}

bool SetBool(const FVNResolvedSetting& Setting, std::string_view Text, std::string* OutError)
{
    bool bValue = false;
    if (VNString::EqualsIgnoreCase(Text, "true") || Text == "1")
    {
        bValue = true;
    }
    else if (!VNString::EqualsIgnoreCase(Text, "false") && Text != "0")
    {
        // Leaves before the write, so refused text such as "yes" keeps the old value.
        return Refuse(*Setting.Row, Text, "isn't true or false", OutError);
    }
    *static_cast<bool*>(Setting.Value) = bValue;
    return true;
}

bool SetEnum(const FVNResolvedSetting& Setting, const FEnumInfo& Enum, std::string_view Text, std::string* OutError)
{
    const std::vector<std::string>& Choices = Enum.GetChoiceNames();
    for (size_t Index = 0; Index < Choices.size(); ++Index)
    {
        if (VNString::EqualsIgnoreCase(Choices[Index], Text))
        {
            // The choice's position is stored as the enum's value, so this relies on values that
            // count up from 0 in the order of GetChoiceNames. With choices Low, Mid and High,
            // "mid" stores 1.
            WriteEnumValue(*Setting.Property, Setting.Value, static_cast<int64>(Index));
            return true;
        }
    }
    return Refuse(*Setting.Row, Text, "isn't one of its choices", OutError);
}

// A double as a float without undefined narrowing: beyond the float range it is infinity.
float NarrowToFloat(double Value)
{
    // NaN fails this comparison and stays NaN through the plain cast below.
    if (std::fabs(Value) >= FloatOverflowEdge)
    {
        return std::signbit(Value) ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(Value);
}
} // namespace

std::string SettingToText(const FVNResolvedSetting& Setting)
{
    if (!Setting.Property || !Setting.Value)
    {
        return std::string();
    }
    // Comes before the switch because the enum kinds have no case in it and would print as empty
    // text.
    if (const FEnumInfo* Enum = EnumOf(*Setting.Property))
    {
        return Enum->NameOf(ReadEnumValue(*Setting.Property, Setting.Value));
    }
    switch (Setting.Property->GetKind())
    {
    case EPropertyKind::Float:
        // The flag asks for the shortest decimals that match as a float; without it 0.1f would
        // print as 0.10000000149011612.
        return FormatSettingNumber(*static_cast<const float*>(Setting.Value), true);
    case EPropertyKind::Double:
        return FormatSettingNumber(*static_cast<const double*>(Setting.Value), false);
    case EPropertyKind::Int32:
        return VNPrintf("%d", *static_cast<const int32*>(Setting.Value));
    case EPropertyKind::Bool:
        return *static_cast<const bool*>(Setting.Value) ? "true" : "false";
    default:
        return std::string();
    }
}

// Text is trimmed, then handed to the setter for the property's kind. The value is written only
// once the text is accepted, and bClamp matters for numbers alone.
bool SetSettingFromText(const FVNResolvedSetting& Setting, std::string_view Text, bool bClamp, std::string* OutError)
{
    // Fails without filling OutError, unlike the refusals below, whose message needs the row's
    // name.
    if (!Setting.Row || !Setting.Property || !Setting.Value)
    {
        return false;
    }
    const std::string_view Trimmed = VNString::TrimView(Text);
    if (const FEnumInfo* Enum = EnumOf(*Setting.Property))
    {
        return SetEnum(Setting, *Enum, Trimmed, OutError);
    }
    switch (Setting.Property->GetKind())
    {
    case EPropertyKind::Float:
    case EPropertyKind::Double:
    case EPropertyKind::Int32:
        return SetNumber(Setting, Trimmed, bClamp, OutError);
    case EPropertyKind::Bool:
        return SetBool(Setting, Trimmed, OutError);
    default:
        return Refuse(*Setting.Row, Trimmed, "can't be set (its type isn't supported)", OutError);
    }
}

// Empty text can mean an unknown key or a type that has no text form.
std::string GetSettingText(std::string_view Key)
{
    FVNResolvedSetting Setting;
    return ResolveSetting(Key, Setting) ? SettingToText(Setting) : std::string();
}

// Gives any supported setting as a float: enums as their value, bools as 1 or 0. An unknown key
// also gives 0, so the result alone can't tell it from a stored zero.
float GetSettingNumber(std::string_view Key)
{
    FVNResolvedSetting Setting;
    if (!ResolveSetting(Key, Setting))
    {
        return 0.0f;
    }
    if (const FEnumInfo* Enum = EnumOf(*Setting.Property))
    {
        // The end marker counts as an entry here, though it is no choice.
        const int64 Value = ReadEnumValue(*Setting.Property, Setting.Value);
        // With choices 0 to 2 and the end marker at 3, a stored 3 gives 3 and a stored 4 gives -1.
        return (Value >= 0 && Value <= Enum->GetMaxValue()) ? static_cast<float>(Value) : -1.0f;
    }
    switch (Setting.Property->GetKind())
    {
    case EPropertyKind::Float:
        return *static_cast<const float*>(Setting.Value);
    case EPropertyKind::Double:
        return NarrowToFloat(*static_cast<const double*>(Setting.Value));
    case EPropertyKind::Int32:
        // Floats hold whole numbers exactly up to 16777216; 16777217 comes back as 16777216.
        return static_cast<float>(*static_cast<const int32*>(Setting.Value));
    case EPropertyKind::Bool:
        return *static_cast<const bool*>(Setting.Value) ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

std::vector<std::string> GetSettingChoices(std::string_view Key)
{
    FVNResolvedSetting Setting;
    if (!ResolveSetting(Key, Setting))
    {
        return {};
    }
    const FEnumInfo* Enum = EnumOf(*Setting.Property);
    // Empty for settings that aren't enums. A name's position is the value SetEnum stores for it.
    return Enum ? Enum->GetChoiceNames() : std::vector<std::string>();
}
