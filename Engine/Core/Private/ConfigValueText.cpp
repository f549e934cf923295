/*
 * Turns single ini values from text into typed values, and to and from their quoted form. The
 * number parsers share one pattern: drop a leading plus, run from_chars, then refuse the result
 * unless the whole text was used. ParseFloat goes through ParseDouble and narrows the result.
 */
#include "ConfigValueText.h"

#include "Core/StringUtil.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace VNConfigText
{
namespace
{
char EscapedChar(char C)
{
    switch (C)
    {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    default:
        return C; // '"' and '\\'
    }
}

bool IsKnownEscape(char C)
{
    return C == '"' || C == '\\' || C == 'n' || C == 't' || C == 'r';
}

bool IsControl(char C)
{
    // Without the cast, bytes from 0x80 up, as in UTF-8 text, would be negative where char is
    // signed and count as control characters.
    return static_cast<unsigned char>(C) < 0x20 || C == 0x7F;
}

// from_chars takes no leading '+'; a sign must be followed by the number itself.
std::string_view WithoutPlus(std::string_view Text)
{
    // "+5" becomes "5", while "+-5" keeps its plus and is then refused by from_chars.
    if (Text.size() > 1 && Text.front() == '+' && Text[1] != '-' && Text[1] != '+')
    {
        return Text.substr(1);
    }
    return Text;
}
} // namespace

bool UnquoteWhole(std::string_view Raw, std::string& Out)
{
    if (Raw.size() < 2 || Raw.front() != '"')
    {
        return false;
    }
    std::string Text;
    for (size_t I = 1; I < Raw.size(); ++I)
    {
        const char C = Raw[I];
        if (C == '"')
        {
            if (I + 1 != Raw.size())
            {
                return false; // "a" "b": more than one string
            }
            Out = std::move(Text);
            return true;
        }
        // An escape takes two characters at once, so an escaped quote can't end the string.
        if (C == '\\' && I + 1 < Raw.size())
        {
            const char Next = Raw[++I];
            if (IsKnownEscape(Next))
            {
                Text += EscapedChar(Next);
            }
            else
            {
                // An unknown escape keeps its backslash: \m stays as two characters.
                Text += '\\';
                Text += Next;
            }
            continue;
        }
        Text += C;
    }
    return false; // no closing quote
}

std::string QuoteIfNeeded(std::string_view Value)
{
    // A quote or backslash further inside needs no quoting by itself: a\b is returned unchanged.
    bool bNeedsQuotes = !Value.empty() && (Value.front() == '"' || VNString::IsWhiteSpace(Value.front()) ||
                                           VNString::IsWhiteSpace(Value.back()));
    for (char C : Value)
    {
        bNeedsQuotes = bNeedsQuotes || IsControl(C);
    }
    if (!bNeedsQuotes)
    {
        return std::string(Value);
    }
    std::string Out = "\"";
    for (char C : Value)
    {
        switch (C)
        {
        case '"':
            Out += "\\\"";
            break;
        case '\\':
            // Once quoted, a plain backslash before an n would be read back as a newline, so it is
            // doubled.
            Out += "\\\\";
            break;
        case '\n':
            Out += "\\n";
            break;
        case '\t':
            Out += "\\t";
            break;
        case '\r':
            Out += "\\r";
            break;
        default:
            Out += C;
        }
    }
    Out += '"';
    return Out;
}

std::optional<bool> ParseBool(std::string_view Text)
{
    for (const char* Word : {"True", "Yes", "On", "1"})
    {
        if (VNString::EqualsIgnoreCase(Text, Word))
        {
            return true;
        }
    }
    for (const char* Word : {"False", "No", "Off", "0"})
    {
        if (VNString::EqualsIgnoreCase(Text, Word))
        {
            return false;
        }
    }
    return std::nullopt;
}

std::optional<int32> ParseInt32(std::string_view Text)
{
    Text = WithoutPlus(Text);
    int32 Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // For "12abc" from_chars succeeds but stops after 12, so End shows the leftover text. A number
    // beyond int32 comes back as an error.
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size())
    {
        return std::nullopt;
    }
    return Value;
}

std::optional<double> ParseDouble(std::string_view Text)
{
    Text = WithoutPlus(Text);
    double Value = 0.0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // from_chars also accepts "inf" and "nan", which the isfinite test turns away.
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value))
    {
        return std::nullopt;
    }
    return Value;
}

std::optional<float> ParseFloat(std::string_view Text)
{
    const std::optional<double> Value = ParseDouble(Text);
    // The range is tested before the cast, since converting a double beyond it is undefined: 1e39
    // is a fine double but is refused here.
    if (!Value || std::fabs(*Value) > static_cast<double>(std::numeric_limits<float>::max()))
    {
        return std::nullopt;
    }
    return static_cast<float>(*Value);
}
} // namespace VNConfigText
