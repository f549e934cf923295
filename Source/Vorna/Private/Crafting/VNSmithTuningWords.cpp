/*
 * Matches a typed word, ignoring case, to one of the smith component's test actions: a grind at
 * once, or a run of blows whose count is read from the text after the prefix.
 */
#include "Vorna/Crafting/VNSmithTuningWords.h"

#include "Vorna/Crafting/VNSmithComponent.h"

#include "Core/StringUtil.h"

#include <algorithm>
#include <charconv>

namespace
{
constexpr std::string_view GrindWord = "ForgeAutoGrind";
constexpr std::string_view BlowsPrefix = "ForgeAuto ";
constexpr int32 MaxBlows = 2000;

// The whole number after the prefix, held to 1..MaxBlows; anything else counts as 1.
int32 BlowsIn(std::string_view Text)
{
    Text = VNString::TrimView(Text);
    long long Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Error == std::errc::result_out_of_range)
    {
        // Too big for a long long: a huge negative number goes to the low end, a huge positive one
        // to the high end.
        return Text.front() == '-' ? 1 : MaxBlows;
    }
    if (Error != std::errc() || End == Text.data())
    {
        return 1;
    }
    // Text after the digits is ignored: "50 x" gives 50, while 0 gives 1 and 9000 gives 2000.
    return static_cast<int32>(std::clamp<long long>(Value, 1, MaxBlows));
}
} // namespace

bool RunForgingTuningWord(UVNSmithComponent& Smith, std::string_view Word)
{
    if (VNString::EqualsIgnoreCase(Word, GrindWord))
    {
        Smith.TestSmithGrind();
        return true;
    }
    if (VNString::StartsWithIgnoreCase(Word, BlowsPrefix))
    {
        Smith.StartTestSmithBlows(BlowsIn(Word.substr(BlowsPrefix.size())));
        return true;
    }
    return false;
}
