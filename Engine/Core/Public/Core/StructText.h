// The engine's struct text, as ini values and reflected fields write it:
//   (Name="Grunt",Health=60,Colour=(R=0.8,G=0.2,B=0.2,A=1))
//   ((Module=Flat,Weight=2),(Module=Gap,Weight=1))      a list of structs
//   (0.03,0.035,0.04)                                    a list of numbers
// A value is a group of items (each "Key=Value" or a bare value) or a scalar
// (bare text, or a double-quoted string with \" \\ \n \r \t escapes).
// Parsing is bounded (length and depth) and reports the first fault.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct FTextValue
{
    struct FItem;

    bool bGroup = false;
    // Scalar text with quotes removed and escapes resolved.
    std::string Scalar;
    bool bQuoted = false;
    std::vector<FItem> Items;

    // The value of a named item of a group (case-insensitive), or nullptr.
    const FTextValue* FindItem(std::string_view Key) const;
    // True for a group whose every item is unnamed.
    bool IsPositionalGroup() const;
};

struct FTextValue::FItem
{
    std::string Key; // empty for a bare (positional) item
    FTextValue Value;
};

namespace VNStructText
{
constexpr size_t MaxTextBytes = 1 << 20;
constexpr int MaxDepth = 32;

// Parses the whole of Text as one value. False with a sentence on the first fault.
bool Parse(std::string_view Text, FTextValue& Out, std::string& OutError);

// "text" with ", \ and control characters escaped.
std::string Quote(std::string_view Text);
// Bare when the text is safe unquoted in struct text (letters, digits, _ . / - + :), else quoted.
std::string QuoteIfNeeded(std::string_view Text);
} // namespace VNStructText
