// The command line as the log may show it: join tickets, the passwords of
// console lines that log in and text typed into the UI (a password box, often)
// are masked; everything else stands as given.
#include "Core/CommandLine.h"

#include "Core/Url.h"

#include <cctype>

namespace
{
bool EndsWithNoCase(std::string_view Word, std::string_view Tail)
{
    if (Word.size() < Tail.size())
    {
        return false;
    }
    const std::string_view End = Word.substr(Word.size() - Tail.size());
    for (size_t Index = 0; Index < Tail.size(); ++Index)
    {
        if (std::tolower(static_cast<unsigned char>(End[Index])) != Tail[Index])
        {
            return false;
        }
    }
    return true;
}

bool IsBlank(char C)
{
    return C == ' ' || C == '\t' || C == '"' || C == ';' || C == '|' || C == ',';
}

// Where one console line ends and the next begins, inside a command list.
bool IsCommandEnd(char C)
{
    return C == '"' || C == ';' || C == '|' || C == ',';
}

size_t EndOfCommand(std::string_view Line, size_t At)
{
    while (At < Line.size() && !IsCommandEnd(Line[At]))
    {
        ++At;
    }
    return At;
}

enum class EHide
{
    Nothing,
    RestOfCommand // a login command's password or typed text: either may hold blanks
};
} // namespace

std::string FCommandLine::ForLog(std::string_view CommandLine)
{
    std::string Out;
    Out.reserve(CommandLine.size());
    EHide Hide = EHide::Nothing;
    size_t At = 0;
    while (At < CommandLine.size())
    {
        const char C = CommandLine[At];
        if (IsBlank(C))
        {
            Hide = IsCommandEnd(C) ? EHide::Nothing : Hide;
            Out += C;
            ++At;
            continue;
        }
        if (Hide == EHide::RestOfCommand)
        {
            At = EndOfCommand(CommandLine, At);
            Out += "***";
            Hide = EHide::Nothing;
            continue;
        }
        size_t End = At;
        while (End < CommandLine.size() && !IsBlank(CommandLine[End]))
        {
            ++End;
        }
        const std::string_view Word = CommandLine.substr(At, End - At);
        Out += VNUrl::ForLog(Word);
        Hide = EndsWithNoCase(Word, "login") || EndsWithNoCase(Word, "uitype") ? EHide::RestOfCommand : EHide::Nothing;
        At = End;
    }
    return Out;
}
