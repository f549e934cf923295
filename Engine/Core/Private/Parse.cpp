/*
 * Reads keyed values, switches and tokens from command-line or URL-option text. Value finds a key
 * and reads the text right after it, and its typed overloads convert what the string overload
 * returns. Param looks for a whole switch, while Token takes the text apart piece by piece, moving
 * the caller's cursor. Text ends at the first NUL, and keys or switches inside quotes are not
 * matched.
 */
#include "Core/Parse.h"

#include "Core/CString.h"
#include "Core/StringUtil.h"

namespace
{
std::string_view UpToNul(std::string_view Stream)
{
    // Without a NUL, find gives npos and substr keeps the whole text.
    return Stream.substr(0, Stream.find('\0'));
}

bool StartsKey(std::string_view Stream, size_t Pos)
{
    if (Pos == 0)
    {
        return true;
    }
    // A key must not begin inside a word: "Name=" is found in "-Name=" and "?Name=" but not in
    // "MyName=".
    const char Before = Stream[Pos - 1];
    return VNString::IsWhiteSpace(Before) || Before == '-' || Before == '?';
}

bool StartsSwitch(std::string_view Stream, size_t Pos)
{
    const char C = Stream[Pos];
    // The mark itself must start a word, so "-log" is a switch but the end of "pre-log" is not.
    return (C == '-' || C == '/') && (Pos == 0 || VNString::IsWhiteSpace(Stream[Pos - 1]));
}

// Position of the first Match that starts a token outside quotes, or npos.
size_t FindKey(std::string_view Stream, std::string_view Match)
{
    bool bInQuotes = false;
    for (size_t Pos = 0; Pos < Stream.size(); ++Pos)
    {
        if (!bInQuotes && StartsKey(Stream, Pos) && VNString::StartsWithIgnoreCase(Stream.substr(Pos), Match))
        {
            return Pos;
        }
        // Toggled after the test, so each position is judged by the quotes before it.
        bInQuotes ^= Stream[Pos] == '"';
    }
    return std::string_view::npos;
}

bool EndsUnquotedValue(char C, bool bShouldStopOnSeparator, bool bUrlOption)
{
    // A question mark ends the value only if one also introduced the key. In
    // "Town?Name=Bob?Team=2" the name is "Bob", while "Name=a?b" yields all of "a?b".
    return VNString::IsWhiteSpace(C) || (bShouldStopOnSeparator && (C == ',' || C == ')')) || (bUrlOption && C == '?');
}

std::string ReadValue(std::string_view Rest, bool bShouldStopOnSeparator, bool bUrlOption)
{
    // A quoted value keeps blanks and separators and runs to the next quote, or to the end if none
    // follows. Backslashes have no special meaning here.
    if (!Rest.empty() && Rest[0] == '"')
    {
        const std::string_view Quoted = Rest.substr(1);
        return std::string(Quoted.substr(0, Quoted.find('"')));
    }
    size_t End = 0;
    while (End < Rest.size() && !EndsUnquotedValue(Rest[End], bShouldStopOnSeparator, bUrlOption))
    {
        ++End;
    }
    return std::string(Rest.substr(0, End));
}

bool IsTrueWord(std::string_view Word)
{
    // Other words, the empty one included, count as false.
    return VNString::EqualsIgnoreCase(Word, "true") || VNString::EqualsIgnoreCase(Word, "yes") || VNString::EqualsIgnoreCase(Word, "on") || Word == "1";
}
} // namespace

bool FParse::Value(std::string_view Stream, std::string_view Match, std::string& Out, bool bShouldStopOnSeparator)
{
    Stream = UpToNul(Stream);
    if (Match.empty())
    {
        return false;
    }
    const size_t Found = FindKey(Stream, Match);
    if (Found == std::string_view::npos)
    {
        return false;
    }
    const bool bUrlOption = Found > 0 && Stream[Found - 1] == '?';
    // Reading starts straight after Match, so Match must include its own "=": "Port=" on
    // "Port=7777" gives "7777". A key with nothing after it still succeeds, with an empty Out.
    Out = ReadValue(Stream.substr(Found + Match.size()), bShouldStopOnSeparator, bUrlOption);
    return true;
}

bool FParse::Value(std::string_view Stream, std::string_view Match, int32& Out)
{
    std::string Text;
    if (!Value(Stream, Match, Text))
    {
        return false;
    }
    Out = FCString::Atoi(Text);
    return true;
}

bool FParse::Value(std::string_view Stream, std::string_view Match, float& Out)
{
    double Wide = 0.0;
    if (!Value(Stream, Match, Wide))
    {
        return false;
    }
    Out = ToFloatClamped(Wide);
    return true;
}

bool FParse::Value(std::string_view Stream, std::string_view Match, double& Out)
{
    std::string Text;
    if (!Value(Stream, Match, Text))
    {
        return false;
    }
    Out = FCString::Atof(Text);
    return true;
}

bool FParse::Value(std::string_view Stream, std::string_view Match, bool& Out)
{
    std::string Text;
    if (!Value(Stream, Match, Text))
    {
        return false;
    }
    // The return value says the key was present; the flag itself is in Out.
    Out = IsTrueWord(Text);
    return true;
}

bool FParse::Param(std::string_view Stream, std::string_view Name)
{
    Stream = UpToNul(Stream);
    if (Name.empty())
    {
        return false;
    }
    bool bInQuotes = false;
    for (size_t Pos = 0; Pos < Stream.size(); ++Pos)
    {
        if (!bInQuotes && StartsSwitch(Stream, Pos) && VNString::StartsWithIgnoreCase(Stream.substr(Pos + 1), Name))
        {
            const size_t End = Pos + 1 + Name.size();
            // The switch must end here: "log" matches "-log" but neither "-logfile" nor "-log=1".
            if (End == Stream.size() || VNString::IsWhiteSpace(Stream[End]))
            {
                return true;
            }
        }
        bInQuotes ^= Stream[Pos] == '"';
    }
    return false;
}

bool FParse::Token(std::string_view& Cursor, std::string& Out, bool bUseEscape)
{
    // NUL is checked as it is met: looking ahead for it would make reading a line token by token quadratic.
    const std::string_view Text = Cursor;
    size_t Pos = 0;
    while (Pos < Text.size() && VNString::IsWhiteSpace(Text[Pos]))
    {
        ++Pos;
    }
    if (Pos == Text.size() || Text[Pos] == '\0')
    {
        // Empties the cursor, so text behind a NUL is not read by a later call. Out keeps its
        // earlier content.
        Cursor = Cursor.substr(Cursor.size());
        return false;
    }
    Out.clear();
    bool bInQuotes = false;
    // Quotes are dropped and only switch blanks on or off as separators, so a"b c"d is the single
    // token ab cd. A bare pair of quotes gives an empty token and still returns true.
    for (; Pos < Text.size() && Text[Pos] != '\0' && (bInQuotes || !VNString::IsWhiteSpace(Text[Pos])); ++Pos)
    {
        const char C = Text[Pos];
        // A backslash escapes only a quote or another backslash, and only inside quotes. One
        // before other characters is kept, so a quoted C:\dir survives unchanged.
        const bool bEscaped = bInQuotes && bUseEscape && C == '\\' && Pos + 1 < Text.size() && (Text[Pos + 1] == '"' || Text[Pos + 1] == '\\');
        if (bEscaped)
        {
            Out.push_back(Text[++Pos]);
        }
        else if (C == '"')
        {
            bInQuotes = !bInQuotes;
        }
        else
        {
            Out.push_back(C);
        }
    }
    // The cursor rests on the blank or NUL that ended the token, which the next call skips or
    // stops at.
    Cursor = Cursor.substr(Pos);
    return true;
}
