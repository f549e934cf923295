// The command line as the log may show it: join tickets and the passwords of
// console lines that log in are masked, everything else stands as given.
#include "Core/CommandLine.h"

#include "Core/Url.h"

#include <cctype>

namespace
{
bool EndsWithLogin(std::string_view Word)
{
    constexpr std::string_view Login = "login";
    if (Word.size() < Login.size())
    {
        return false;
    }
    const std::string_view Tail = Word.substr(Word.size() - Login.size());
    for (size_t Index = 0; Index < Login.size(); ++Index)
    {
        if (std::tolower(static_cast<unsigned char>(Tail[Index])) != Login[Index])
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
} // namespace

std::string FCommandLine::ForLog(std::string_view CommandLine)
{
    const std::string_view Masked = CommandLine;
    std::string Out;
    Out.reserve(Masked.size());
    bool bHideNextWord = false;
    size_t At = 0;
    while (At < Masked.size())
    {
        if (IsBlank(Masked[At]))
        {
            Out += Masked[At++];
            continue;
        }
        size_t End = At;
        while (End < Masked.size() && !IsBlank(Masked[End]))
        {
            ++End;
        }
        const std::string_view Word = Masked.substr(At, End - At);
        Out += bHideNextWord ? std::string("***") : VNUrl::ForLog(Word);
        bHideNextWord = !bHideNextWord && EndsWithLogin(Word);
        At = End;
    }
    return Out;
}
