#include "Vorna/Game/VNAutoplayScript.h"

#include "Core/CString.h"
#include "Core/Log.h"
#include "Core/Parse.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::string_view WaitPrefix = "wait ";
// Typed text may be a password too.
constexpr std::string_view PasswordCommands[] = {"VornaAdminLogin", "UIType"};

std::string_view StripEnclosingQuotes(std::string_view Text)
{
    if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"')
    {
        return Text.substr(1, Text.size() - 2);
    }
    return Text;
}

bool IsWait(std::string_view Step)
{
    return Step.size() >= WaitPrefix.size() &&
           VNString::EqualsIgnoreCase(Step.substr(0, WaitPrefix.size()), WaitPrefix);
}
} // namespace

bool FVNAutoplayScript::ReadOnce(std::string_view CommandLine)
{
    if (!bRead)
    {
        bRead = true;
        std::string Script;
        if (FParse::Value(CommandLine, "VornaAutoplay=", Script, false) && !Script.empty())
        {
            SetScript(Script);
        }
    }
    return HasSteps();
}

void FVNAutoplayScript::SetScript(std::string_view Script)
{
    Steps.clear();
    std::string_view Rest = StripEnclosingQuotes(VNString::TrimView(Script));
    while (!Rest.empty())
    {
        const size_t End = Rest.find(';');
        const std::string_view Step = VNString::TrimView(Rest.substr(0, End));
        Rest = End == std::string_view::npos ? std::string_view() : Rest.substr(End + 1);
        if (Step.empty())
        {
            continue;
        }
        if (Steps.size() == MaxSteps)
        {
            VN_LOG(LogTemp, Warning, "VornaAutoplay: only the first %d steps are run", static_cast<int>(MaxSteps));
            break;
        }
        Steps.emplace_back(Step);
    }
}

FVNAutoplayScript::FStepRun FVNAutoplayScript::TakeStepsUntilWait()
{
    FStepRun Run;
    while (!Steps.empty())
    {
        const std::string Step = VNString::Trim(Steps.front());
        Steps.pop_front();
        if (IsWait(Step))
        {
            const double Seconds = FCString::Atof(Step.substr(WaitPrefix.size()));
            Run.WaitSeconds = std::isfinite(Seconds) ? std::max(static_cast<float>(Seconds), ShortestWait) : ShortestWait;
            return Run;
        }
        Run.Commands.push_back(Step);
    }
    return Run;
}

std::string FVNAutoplayScript::ForLog(std::string_view Step)
{
    const std::string_view Trimmed = VNString::TrimView(Step);
    const std::string_view Command = Trimmed.substr(0, Trimmed.find_first_of(" \t"));
    for (std::string_view Secret : PasswordCommands)
    {
        if (VNString::EqualsIgnoreCase(Command, Secret) && Command.size() < Trimmed.size())
        {
            return std::string(Command) + " ***";
        }
    }
    return std::string(Trimmed);
}

FVNAutoplayScript& FVNAutoplayScript::Get()
{
    static FVNAutoplayScript Script;
    return Script;
}
