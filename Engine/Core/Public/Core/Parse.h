// Reading keys, switches and tokens out of a command line or a console line.
// Rules shared by every reader here:
// - Letter case is ignored (ASCII).
// - Text between double quotes belongs to the value it quotes: a key or switch
//   is never found inside quotes, so a quoted script ("open Map?Zone=North")
//   cannot supply keys of its own. An unbalanced quote hides the rest.
// - A NUL byte ends the stream, as it would end a C string.
// - A key ("Zone=") must start a token: it is found only at the start of the
//   stream or right after white space, '-' or '?'. So "Zone=" does not match
//   inside "TimeZone=North", but does in "-Zone=North" and "Map?Zone=North".
#pragma once
#include "Core/CoreTypes.h"

#include <string>
#include <string_view>

struct FParse
{
    // Match includes the '=' ("Zone="); the first match wins. The value starts
    // right after it. A value opening with '"' runs to the next '"' (quotes
    // dropped, blanks kept; unterminated, it runs to the end). Otherwise it
    // ends at white space, and also at ',' or ')' when bShouldStopOnSeparator;
    // after a '?' it ends at the next '?' as well, like a URL option.
    // False when Match is absent (Out is then left alone); an empty value is found.
    static bool Value(std::string_view Stream, std::string_view Match, std::string& Out, bool bShouldStopOnSeparator = true);
    // Numbers read Atoi/Atof-style: a value that is no number gives 0.
    static bool Value(std::string_view Stream, std::string_view Match, int32& Out);
    static bool Value(std::string_view Stream, std::string_view Match, float& Out);
    static bool Value(std::string_view Stream, std::string_view Match, double& Out);
    // "true", "yes", "on" and "1" give true; anything else gives false.
    static bool Value(std::string_view Stream, std::string_view Match, bool& Out);

    // The switch given as a whole token "-Name" or "/Name": "-SkipTitle" matches
    // "SkipTitle", but "-SkipTitles" and "-SkipTitle=1" do not.
    static bool Param(std::string_view Stream, std::string_view Name);

    // Takes the next white-space-separated token from Cursor and moves Cursor
    // past it. Double quotes keep blanks together and are dropped, anywhere in
    // the token ("a b" and Key="a b" are one token each); an unterminated quote
    // runs to the end. With bUseEscape, \" and \\ inside quotes stand for '"'
    // and '\'. False when only white space is left; "" gives an empty token.
    static bool Token(std::string_view& Cursor, std::string& Out, bool bUseEscape = false);
};
