// Reflected enumerations. VN_ENUM defines an enum class with values 0..N-1 and
// its choice names in declaration order (without the enum's own name). The
// hidden end marker "<Enum>_MAX" has value N: it is no choice (parsing and
// choice lists skip it) but it is a value that comparisons may meet.
//   VN_ENUM(EVNPartyDropRule, uint8, Individual, WholeParty)
// Choices take no explicit values.
#pragma once
#include "Core/CoreTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class FEnumInfo
{
public:
    // ChoiceList is the stringified declaration list ("Individual, WholeParty").
    FEnumInfo(const char* InName, const char* ChoiceList);

    const std::string& GetName() const { return Name; }
    const std::vector<std::string>& GetChoiceNames() const { return Choices; }
    int64 NumChoices() const { return static_cast<int64>(Choices.size()); }
    // The value of the hidden end marker (one past the last choice).
    int64 GetMaxValue() const { return NumChoices(); }
    std::string GetMaxName() const { return Name + "_MAX"; }

    // Choice name of Value; "<Enum>_MAX" for the marker; empty for anything else.
    std::string NameOf(int64 Value) const;
    // Value of a choice name, case-insensitive, also written "EVNModule::Gap". Never the marker.
    std::optional<int64> ValueOf(std::string_view ChoiceName) const;

private:
    std::string Name;
    std::vector<std::string> Choices;
};

template <class E>
concept CReflectedEnum = std::is_enum_v<E> && requires(E Value) {
    { VNGetEnumInfo(Value) } -> std::same_as<const FEnumInfo&>;
};

namespace VNEnum
{
template <CReflectedEnum E>
const FEnumInfo& Info()
{
    return VNGetEnumInfo(E{});
}

template <CReflectedEnum E>
std::string ToString(E Value)
{
    return Info<E>().NameOf(static_cast<int64>(Value));
}

template <CReflectedEnum E>
bool FromString(std::string_view Text, E& Out)
{
    const std::optional<int64> Value = Info<E>().ValueOf(Text);
    if (!Value)
    {
        return false;
    }
    Out = static_cast<E>(*Value);
    return true;
}
} // namespace VNEnum

#define VN_ENUM(Type, Underlying, ...)                                                                 \
    enum class Type : Underlying                                                                       \
    {                                                                                                  \
        __VA_ARGS__                                                                                    \
    };                                                                                                 \
    inline const FEnumInfo& VNGetEnumInfo(Type)                                                        \
    {                                                                                                  \
        static const FEnumInfo Info(#Type, #__VA_ARGS__);                                              \
        return Info;                                                                                   \
    }
