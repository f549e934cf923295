// ASCII helpers for the engine's case-insensitive text rules: keys, sections,
// names and choice names compare without regard to letter case (ASCII only).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace VNString
{
char ToLowerAscii(char C);
std::string ToLower(std::string_view Text);
std::string ToUpper(std::string_view Text);

bool EqualsIgnoreCase(std::string_view A, std::string_view B);
// <0, 0, >0 like strcmp, comparing lower-cased ASCII.
int CompareIgnoreCase(std::string_view A, std::string_view B);
// Position of Needle in Haystack ignoring case, or npos. An empty needle is found at 0.
size_t FindIgnoreCase(std::string_view Haystack, std::string_view Needle, size_t From = 0);
bool StartsWithIgnoreCase(std::string_view Text, std::string_view Prefix);
bool EndsWithIgnoreCase(std::string_view Text, std::string_view Suffix);

// White space is blank, tab, CR, LF, vertical tab and form feed.
bool IsWhiteSpace(char C);
std::string_view TrimView(std::string_view Text);
std::string Trim(std::string_view Text);

// Split at any character of Delimiters, dropping empty pieces.
std::vector<std::string> Split(std::string_view Text, std::string_view Delimiters);

// Case-insensitive hash and equality for unordered containers keyed by text.
struct FCaseInsensitiveHash
{
    size_t operator()(std::string_view Text) const;
};
struct FCaseInsensitiveEqual
{
    bool operator()(std::string_view A, std::string_view B) const { return EqualsIgnoreCase(A, B); }
};
struct FCaseInsensitiveLess
{
    bool operator()(std::string_view A, std::string_view B) const { return CompareIgnoreCase(A, B) < 0; }
};
} // namespace VNString
