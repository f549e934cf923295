/*
 * Translates between enum values and their names, where a value is the name's position in a
 * comma-separated list: "Red, Green" makes Red 0 and Green 1.
 */
#include "Object/Enum.h"

#include "Core/StringUtil.h"

FEnumInfo::FEnumInfo(const char* InName, const char* ChoiceList) : Name(InName)
{
    for (const std::string& Piece : VNString::Split(ChoiceList, ","))
    {
        std::string Choice = VNString::Trim(Piece);
        // Empty pieces take no number, so a trailing comma adds no choice.
        if (!Choice.empty())
        {
            Choices.push_back(std::move(Choice));
        }
    }
}

std::string FEnumInfo::NameOf(int64 Value) const
{
    if (Value >= 0 && Value < NumChoices())
    {
        return Choices[static_cast<size_t>(Value)];
    }
    // The maximum has its own name outside the list; other unknown values give an empty string.
    return Value == GetMaxValue() ? GetMaxName() : std::string();
}

std::optional<int64> FEnumInfo::ValueOf(std::string_view ChoiceName) const
{
    // Both "Name::Choice" and plain "Choice" are accepted, in any case.
    const std::string Qualified = Name + "::";
    if (VNString::StartsWithIgnoreCase(ChoiceName, Qualified))
    {
        ChoiceName.remove_prefix(Qualified.size());
    }
    for (size_t I = 0; I < Choices.size(); ++I)
    {
        if (VNString::EqualsIgnoreCase(Choices[I], ChoiceName))
        {
            return static_cast<int64>(I);
        }
    }
    return std::nullopt;
}
