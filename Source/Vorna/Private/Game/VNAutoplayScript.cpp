/*
 * Turns the text after "VornaAutoplay=" on the command line into a queue of steps and hands them
 * out in batches. Semicolons separate the steps. A caller asks the one shared script to read
 * itself once, then takes batch after batch: each holds the commands up to the next wait, plus how
 * long to wait and which state may end the wait. Steps leave the queue as they are taken, so a
 * later caller continues where the last one stopped.
 */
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
// "wait 30 until trip": the space before "until" may be the one after "wait".
constexpr std::string_view UntilWord = " until ";
// Longer names are no state's; a log shows at most this much of one.
constexpr int MaxUntilNameShown = 32;

// The one table for both directions: ReadUntil looks up by name, UntilName by value. The names are
// string literals, which is what lets UntilName return data() as a terminated C string.
struct FUntilName
{
    std::string_view Name;
    EVNAutoplayUntil Until;
};
constexpr FUntilName UntilNames[] = {
    {"company", EVNAutoplayUntil::Company}, {"invited", EVNAutoplayUntil::Invited},
    {"party", EVNAutoplayUntil::Party},     {"gather", EVNAutoplayUntil::Gather},
    {"trip", EVNAutoplayUntil::Trip},       {"course", EVNAutoplayUntil::Course},
    {"signedin", EVNAutoplayUntil::SignedIn}, {"character", EVNAutoplayUntil::Character},
};
// Typed text may be a password too.
constexpr std::string_view PasswordCommands[] = {"VornaAdminLogin", "UIType"};

// Takes off one pair of quotes, and only if both ends have one; a lone quote character is shorter
// than 2 and stays.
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
// Infinity, NaN and anything below ShortestWait, negative numbers included, all become
// ShortestWait.
float ReadWaitSeconds(std::string_view Text)
{
    const double Seconds = FCString::Atof(Text);
    return std::isfinite(Seconds) ? std::max(static_cast<float>(Seconds), FVNAutoplayScript::ShortestWait)
                                  : FVNAutoplayScript::ShortestWait;
}

// An unknown name makes the wait a plain one: the script goes on, as after any wait.
EVNAutoplayUntil ReadUntil(std::string_view Name)
{
    for (const FUntilName& Known : UntilNames)
    {
        if (VNString::EqualsIgnoreCase(Name, Known.Name))
        {
            return Known.Until;
        }
    }
    // The view isn't zero-terminated, so the length goes along with the pointer.
    VN_LOG(LogTemp, Warning,
           "VornaAutoplay: no state called \"%.*s\" to wait for (company, invited, party, gather, trip, course, "
           "signedin or character): "
           "the wait runs its whole time",
           static_cast<int>(std::min<size_t>(Name.size(), MaxUntilNameShown)), Name.data());
    return EVNAutoplayUntil::None;
}
} // namespace

bool FVNAutoplayScript::ReadOnce(std::string_view CommandLine)
{
    if (!bRead)
    {
        // Set even when no script is given, so the command line is looked at once and a finished
        // script doesn't start over.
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
        // Empty pieces are dropped before the limit is checked: "a;;b;" is two steps.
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
        // Trim's result is held in a string of its own, because pop_front destroys the element it
        // came from.
        const std::string Step = VNString::Trim(Steps.front());
        Steps.pop_front();
        if (IsWait(Step))
        {
            // The search starts on the space that ends "wait ", so "wait until trip" matches at 4;
            // SecondsEnd is then raised to 5 and the number text is empty, giving ShortestWait.
            // For "wait 30 until trip" the match is at 7, the number is characters 5 and 6, and
            // the name starts at 14.
            const size_t UntilAt = VNString::FindIgnoreCase(Step, UntilWord, WaitPrefix.size() - 1);
            const std::string_view Words(Step);
            const size_t SecondsEnd = std::max(UntilAt == std::string::npos ? Words.size() : UntilAt, WaitPrefix.size());
            Run.WaitSeconds = ReadWaitSeconds(Words.substr(WaitPrefix.size(), SecondsEnd - WaitPrefix.size()));
            if (UntilAt != std::string::npos)
            {
                Run.Until = ReadUntil(VNString::TrimView(Words.substr(UntilAt + UntilWord.size())));
            }
            // The wait is used up with its batch: "a;b;wait 5;c" gives a and b with 5 seconds,
            // then c alone.
            return Run;
        }
        Run.Commands.push_back(Step);
    }
    return Run;
}

const char* FVNAutoplayScript::UntilName(EVNAutoplayUntil Until)
{
    for (const FUntilName& Known : UntilNames)
    {
        if (Known.Until == Until)
        {
            return Known.Name.data();
        }
    }
    return "none";
}

// Hides the arguments of the commands that carry typed text: "UIType abc" becomes "UIType ***".
// Without arguments there is nothing to hide and the step is returned trimmed.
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

// One script for the whole process, made at the first call, so its place in the steps outlives the
// controller that runs them.
FVNAutoplayScript& FVNAutoplayScript::Get()
{
    static FVNAutoplayScript Script;
    return Script;
}
