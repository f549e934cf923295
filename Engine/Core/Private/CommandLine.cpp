/*
 * Holds one command line for the whole process as a single string, and reads the leading map or
 * address and other bare words back out of it. BuildFromArgv turns an argument array into such a
 * line but only returns it; Set has to store it before the readers see it. The readers split the
 * stored text afresh on each call, so they follow the latest Set or Reset.
 */
#include "Core/CommandLine.h"

#include "Core/Log.h"
#include "Core/Parse.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <iterator>

namespace
{
std::string& Stored()
{
    // Built on first use, so static initialisers in other files can call in safely in any order.
    static std::string CommandLine;
    return CommandLine;
}

bool HoldsWhiteSpace(std::string_view Text)
{
    return std::any_of(Text.begin(), Text.end(), VNString::IsWhiteSpace);
}

std::string WithoutQuotes(std::string_view Argument)
{
    std::string Out;
    Out.reserve(Argument.size());
    std::copy_if(Argument.begin(), Argument.end(), std::back_inserter(Out), [](char C) { return C != '"'; });
    return Out;
}

bool QuotesOnlyAtTheEnds(std::string_view Text)
{
    // The length test stops a lone quote from counting as both the opening and the closing one.
    return Text.size() >= 2 && Text.front() == '"' && Text.back() == '"' &&
           Text.substr(1, Text.size() - 2).find('"') == std::string_view::npos;
}

// Whether the argument's quotes are just the line's own quoting, one pair around the whole
// value (-Key="a b", as launch scripts write it) or around the whole argument: dropping them
// and quoting again reads back the same.
bool QuotesOnlyEnclose(std::string_view Argument)
{
    if (QuotesOnlyAtTheEnds(Argument))
    {
        return true;
    }
    const size_t Equals = Argument.find('=');
    return Equals != std::string_view::npos && Argument.substr(0, Equals).find('"') == std::string_view::npos &&
           QuotesOnlyAtTheEnds(Argument.substr(Equals + 1));
}

std::string QuoteArgument(std::string_view Argument)
{
    // An empty argument falls through and becomes a pair of quotes, so it still leaves a mark on
    // the line.
    if (!Argument.empty() && !HoldsWhiteSpace(Argument))
    {
        return std::string(Argument);
    }
    // Quotes go round the value where possible: Name=a b becomes Name="a b". With a blank before
    // the '=', or no '=' at all, the whole argument is quoted.
    const size_t Equals = Argument.find('=');
    if (Equals == std::string_view::npos || HoldsWhiteSpace(Argument.substr(0, Equals)))
    {
        return "\"" + std::string(Argument) + "\"";
    }
    return std::string(Argument.substr(0, Equals + 1)) + "\"" + std::string(Argument.substr(Equals + 1)) + "\"";
}
// Neither a switch ("-nullrhi") nor a setting ("StatusFile=x", '=' before any '?').
bool IsBareWord(std::string_view Token)
{
    if (Token.empty() || Token[0] == '-')
    {
        return false;
    }
    // Without a '?', find returns npos, which no position exceeds, so StatusFile=x is a setting.
    // In Overworld?Zone=North the '=' comes after the '?', so the word is bare.
    const size_t Equals = Token.find('=');
    return Equals == std::string_view::npos || Equals > Token.find('?');
}
} // namespace

void FCommandLine::Set(std::string_view CommandLine)
{
    Stored() = std::string(CommandLine);
}

const std::string& FCommandLine::Get()
{
    return Stored();
}

void FCommandLine::Reset()
{
    Stored().clear();
}

std::string FCommandLine::BuildFromArgv(int argc, const char* const* argv)
{
    std::string Out;
    // Starts at 1 to leave out the program name; a null argv gives an empty line.
    for (int Index = 1; argv && Index < argc; ++Index)
    {
        if (!argv[Index])
        {
            continue;
        }
        const std::string_view Argument(argv[Index]);
        if (Argument.find('"') != std::string_view::npos && !QuotesOnlyEnclose(Argument))
        {
            VN_LOG(LogCore, Warning, "Command-line argument %d loses its double quotes: a value cannot hold them", Index);
        }
        if (!Out.empty())
        {
            Out += ' ';
        }
        // Quotes are stripped before new ones are added, so none from inside a value can end the
        // quoting early.
        Out += QuoteArgument(WithoutQuotes(Argument));
    }
    return Out;
}

std::string FCommandLine::GetMapOrAddress()
{
    std::string_view Cursor = Get();
    std::string First;
    // Only the first token can name the map or address; if a switch or setting comes first, the
    // result is empty.
    if (!FParse::Token(Cursor, First) || !IsBareWord(First))
    {
        return std::string();
    }
    return First;
}

std::vector<std::string> FCommandLine::GetLaterBareWords()
{
    std::string_view Cursor = Get();
    std::string Token;
    std::vector<std::string> Words;
    // The first token is dropped whatever its kind, since GetMapOrAddress answers for it.
    if (!FParse::Token(Cursor, Token))
    {
        return Words;
    }
    while (FParse::Token(Cursor, Token))
    {
        if (IsBareWord(Token))
        {
            Words.push_back(Token);
        }
    }
    return Words;
}
