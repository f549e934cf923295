// Which options of the command line something reads, and the nearest known
// one to each that nothing does: a typo is otherwise ignored without a word.
#include "Core/CommandLine.h"

#include "Core/Parse.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <cctype>

namespace
{
std::vector<std::string>& Known()
{
    static std::vector<std::string> Names;
    return Names;
}

std::string Lower(std::string_view Text)
{
    std::string Out(Text);
    for (char& C : Out)
    {
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    }
    return Out;
}

// Letters to insert, remove or change to turn A into B.
size_t EditDistance(const std::string& A, const std::string& B)
{
    std::vector<size_t> Row(B.size() + 1);
    for (size_t J = 0; J <= B.size(); ++J)
    {
        Row[J] = J;
    }
    for (size_t I = 1; I <= A.size(); ++I)
    {
        size_t Diagonal = Row[0];
        Row[0] = I;
        for (size_t J = 1; J <= B.size(); ++J)
        {
            const size_t Above = Row[J];
            Row[J] = std::min({Row[J] + 1, Row[J - 1] + 1, Diagonal + (A[I - 1] == B[J - 1] ? 0 : 1)});
            Diagonal = Above;
        }
    }
    return Row[B.size()];
}

// The option a token gives ("port=" of "-port=7777", "server" of "-server"), or empty for a bare word.
std::string OptionOf(std::string_view Token)
{
    // A word opening with '/' is a path ("/Game/Maps/Overworld"), not a switch.
    const bool bSwitch = !Token.empty() && Token[0] == '-';
    const size_t Equals = Token.find('=');
    const bool bSetting = Equals != std::string_view::npos && Equals < Token.find('?');
    if (!bSwitch && !bSetting)
    {
        return std::string();
    }
    const std::string_view Name = bSwitch ? Token.substr(1) : Token;
    return std::string(bSetting ? Name.substr(0, Name.find('=') + 1) : Name);
}

std::string Nearest(const std::string& Option)
{
    const std::string Wanted = Lower(Option);
    std::string Best;
    size_t BestDistance = SIZE_MAX;
    for (const std::string& Name : Known())
    {
        const size_t Distance = EditDistance(Wanted, Lower(Name));
        if (Distance < BestDistance)
        {
            BestDistance = Distance;
            Best = Name;
        }
    }
    return Best.empty() ? std::string() : "-" + Best;
}
} // namespace

void FCommandLine::AddKnownOptions(const std::vector<std::string_view>& Names)
{
    for (std::string_view Name : Names)
    {
        if (!IsKnownOption(Name))
        {
            Known().emplace_back(Name);
        }
    }
}

bool FCommandLine::IsKnownOption(std::string_view Name)
{
    return std::any_of(Known().begin(), Known().end(),
                       [Name](const std::string& Each) { return VNString::EqualsIgnoreCase(Each, Name); });
}

std::vector<FCommandLine::FUnknownOption> FCommandLine::FindUnknownOptions()
{
    std::vector<FUnknownOption> Unknown;
    std::string_view Cursor = Get();
    std::string Token;
    while (FParse::Token(Cursor, Token))
    {
        // A map's own options ("Overworld?Zone=North") come after a '?': they are no setting here.
        const std::string Option = OptionOf(Token);
        if (Option.empty() || IsKnownOption(Option))
        {
            continue;
        }
        Unknown.push_back({(Token[0] == '-' ? "-" : "") + Option, Nearest(Option)});
    }
    return Unknown;
}
