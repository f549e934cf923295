// Settings' number text: printing and reading in the "C" locale.
#include "Vorna/Settings/VNSettingNumberText.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace
{
// Prints setting values as short decimal text and reads text back as finite numbers. Printing
// tries one more decimal at a time until the rounded value equals the original, then strips the
// padding zeros, with 17 significant digits as the fallback. Reading runs strtod_l under a locale
// made once and kept, then sorts out real zeros, unreadable text and overflow.
constexpr int MaxDecimals = 9;
constexpr double PowersOfTen[MaxDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// 0.1f widened to double is 0.10000000149..., which equals 0.1 just when both are compared as
// floats.
bool SameValue(double A, double B, bool bSinglePrecision)
{
    // Both are below 1e12 in magnitude here, so the narrowing is exact or rounds.
    return bSinglePrecision ? static_cast<float>(A) == static_cast<float>(B) : A == B;
}

// Text needs a decimal point, or zeros of the whole part would go too: "100.000000000" becomes
// "100." and then "100".
std::string DropTrailingZeros(std::string Text)
{
    while (!Text.empty() && Text.back() == '0')
    {
        Text.pop_back();
    }
    if (!Text.empty() && Text.back() == '.')
    {
        Text.pop_back();
    }
    return Text == "-0" ? std::string("0") : Text;
}

locale_t CLocale()
{
    static const locale_t Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return Locale;
}

// Signs and blanks skipped, a '0' must come before any character that is neither '0' nor '.'.
bool SaysZero(std::string_view Text)
{
    size_t At = 0;
    while (At < Text.size() && (Text[At] == '+' || Text[At] == '-' || VNString::IsWhiteSpace(Text[At])))
    {
        ++At;
    }
    for (; At < Text.size() && !VNString::IsWhiteSpace(Text[At]); ++At)
    {
        if (Text[At] == '0')
        {
            return true;
        }
        if (Text[At] != '.')
        {
            return false;
        }
    }
    return false;
}
} // namespace

std::string FormatSettingNumber(double Value, bool bSinglePrecision)
{
    if (std::fabs(Value) >= 1e12)
    {
        return VNPrintf("%.17g", Value);
    }
    // 0.25 rounds to 0, then 0.3, then 0.25, so it stops at two decimals.
    for (int Decimals = 0; Decimals <= MaxDecimals; ++Decimals)
    {
        const double Scale = PowersOfTen[Decimals];
        const double Rounded = std::floor(Value * Scale + 0.5) / Scale;
        if (SameValue(Rounded, Value, bSinglePrecision))
        {
            return DropTrailingZeros(VNPrintf("%.9f", Rounded));
        }
    }
    return VNPrintf("%.17g", Value);
}

std::optional<double> ReadSettingNumber(std::string_view Text)
{
    if (Text.empty())
    {
        return std::nullopt;
    }
    const std::string Terminated(Text);
    const locale_t Locale = CLocale();
    const double Value =
        Locale ? strtod_l(Terminated.c_str(), nullptr, Locale) : std::strtod(Terminated.c_str(), nullptr);
    // strtod gives 0 for unreadable text as well, so "abc" is refused here while "0.0" passes.
    if (Value == 0.0 && !SaysZero(Text))
    {
        return std::nullopt;
    }
    // "1e999" overflows to infinity and "nan" parses, so both end here.
    if (!std::isfinite(Value))
    {
        return std::nullopt;
    }
    return Value;
}
