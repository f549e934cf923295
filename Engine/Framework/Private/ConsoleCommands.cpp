/*
 * Keeps the process-wide table of console commands and runs typed lines against it. A line is
 * split into a name and its arguments; commands bound to the target object's class are tried
 * first, then the engine's own. The same registry holds the names whose arguments are secret and
 * the listeners that receive printed output. The engine's own commands are registered on first use
 * by Execute or CommandNames, not at startup. The registry has no lock, so callers must keep to
 * one thread.
 */
#include "Framework/ConsoleCommands.h"

#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"

#include "World/World.h"

#include "Core/Log.h"
#include "Core/Utf16.h"

#include <algorithm>
#include <map>
#include <vector>

namespace VNConsole
{
namespace
{
struct FExecEntry
{
    UClass* Class;
    std::string Name;
    FExecInvoker Invoker;
};

struct FRegistry
{
    std::vector<FExecEntry> Execs;
    // Keys compare without case, so "Open" and "open" are one command.
    std::map<std::string, FEngineCommand, VNString::FCaseInsensitiveLess> EngineCommands;
    std::vector<std::string> SecretCommands;
    std::map<int, FOutputListener> Listeners;
    // Handles count up from 1 and aren't reused, so a stale handle can't remove somebody else's
    // listener.
    int NextListener = 1;
};

// Built on the first call, so registrations made by static initialisers in other source files find
// it ready.
FRegistry& Registry()
{
    static FRegistry Instance;
    return Instance;
}

// The earliest registered match wins. The result points into Execs, so it holds only until another
// RegisterExec grows the vector.
const FExecEntry* FindExec(const UObject* Target, std::string_view Name)
{
    if (!Target)
    {
        return nullptr;
    }
    for (const FExecEntry& Entry : Registry().Execs)
    {
        if (Target->IsA(Entry.Class) && VNString::EqualsIgnoreCase(Entry.Name, Name))
        {
            return &Entry;
        }
    }
    return nullptr;
}

// Splits at the first white space: "  open  Town " gives "open" and "Town". OutArgs is a view into
// Line, not a copy, so Line must outlive it.
void SplitCommand(const std::string& Line, std::string& OutName, std::string_view& OutArgs)
{
    const std::string_view Trimmed = VNString::TrimView(Line);
    size_t End = 0;
    while (End < Trimmed.size() && !VNString::IsWhiteSpace(Trimmed[End]))
    {
        ++End;
    }
    OutName.assign(Trimmed.substr(0, End));
    OutArgs = VNString::TrimView(Trimmed.substr(End));
}

// The engine's own commands.
bool RegisterBuiltIns()
{
    // Registration is by assignment, so running it from both Execute and CommandNames leaves one
    // entry per name. It also replaces a command registered earlier under the same name.
    RegisterEngineCommand("open", [](UWorld* World, const std::string& Args, std::string& OutReply) {
        if (!World || Args.empty())
        {
            OutReply = "open needs a map or an address";
            return;
        }
        // This only notes the request. The engine travels at the end of its tick, so the world
        // running this command isn't destroyed under it.
        UEngine::Get()->SetClientTravel(World, Args);
    });
    auto Quit = [](UWorld*, const std::string&, std::string& OutReply) {
        OutReply = "Exit requested";
        VNConsole::RequestExit();
    };
    RegisterEngineCommand("exit", Quit);
    RegisterEngineCommand("quit", Quit);
    RegisterEngineCommand("log", [](UWorld*, const std::string& Args, std::string& OutReply) {
        const std::vector<std::string> Words = VNString::Split(Args, " \t");
        std::string Error;
        // The count is tested first, which keeps Words[0] and Words[1] in range.
        if (Words.size() != 2 || !FLog::SetCategoryVerbosity(Words[0], Words[1], Error))
        {
            OutReply = Words.size() != 2 ? "log needs a category and a verbosity" : Error;
        }
    });
    return true;
}
} // namespace

// Returns a reference so that the host program can assign its handler. Until it does, RequestExit
// does nothing.
std::function<void()>& ExitHandler()
{
    static std::function<void()> Handler;
    return Handler;
}

void RequestExit()
{
    if (ExitHandler())
    {
        ExitHandler()();
    }
}

void RegisterEngineCommand(const std::string& Name, FEngineCommand Command)
{
    Registry().EngineCommands[Name] = std::move(Command);
}

void RegisterExec(UClass* Class, const std::string& Name, FExecInvoker Invoker)
{
    Registry().Execs.push_back(FExecEntry{Class, Name, std::move(Invoker)});
}

bool HasExec(const UObject* Target, std::string_view Name)
{
    return FindExec(Target, Name) != nullptr;
}

std::vector<std::string> CommandNames(const std::vector<const UObject*>& Targets)
{
    static const bool bBuiltIns = RegisterBuiltIns();
    (void)bBuiltIns;
    std::vector<std::string> Names;
    for (const auto& [Name, Command] : Registry().EngineCommands)
    {
        Names.push_back(Name);
    }
    for (const FExecEntry& Entry : Registry().Execs)
    {
        if (std::any_of(Targets.begin(), Targets.end(), [&](const UObject* Target) { return Target && Target->IsA(Entry.Class); }))
        {
            Names.push_back(Entry.Name);
        }
    }
    // std::unique drops only neighbours, so names differing in case must be sorted together first.
    // A name that is both an engine command and an exec is then listed once.
    std::sort(Names.begin(), Names.end(), VNString::FCaseInsensitiveLess());
    Names.erase(std::unique(Names.begin(), Names.end(),
                            [](const std::string& A, const std::string& B) { return VNString::EqualsIgnoreCase(A, B); }),
                Names.end());
    return Names;
}

void MarkTakesSecret(const std::string& Name)
{
    Registry().SecretCommands.push_back(Name);
}

bool TakesSecret(std::string_view Line)
{
    std::string Name;
    std::string_view Args;
    // Args views a temporary string that is gone after this statement; only Name may be read from
    // here on.
    SplitCommand(std::string(Line), Name, Args);
    const std::vector<std::string>& Secret = Registry().SecretCommands;
    return std::any_of(Secret.begin(), Secret.end(), [&](const std::string& Each) { return VNString::EqualsIgnoreCase(Each, Name); });
}

int AddOutputListener(FOutputListener Listener)
{
    const int Handle = Registry().NextListener++;
    Registry().Listeners[Handle] = std::move(Listener);
    return Handle;
}

void RemoveOutputListener(int Handle)
{
    Registry().Listeners.erase(Handle);
}

void Print(const std::string& Line)
{
    // A copy: a listener may remove itself.
    const std::map<int, FOutputListener> Listeners = Registry().Listeners;
    // Because of the copy, a listener added during this loop first hears the next line, and one
    // removed during it still hears this one.
    for (const auto& [Handle, Listener] : Listeners)
    {
        Listener(Line);
    }
}

// Returns true when a command was found, even if it then reports a problem in OutReply. A blank
// line returns false and leaves OutReply untouched.
bool Execute(UObject* Target, UWorld* World, const std::string& Line, std::string& OutReply)
{
    static const bool bBuiltIns = RegisterBuiltIns();
    (void)bBuiltIns;
    std::string Name;
    std::string_view Args;
    SplitCommand(Line, Name, Args);
    if (Name.empty())
    {
        return false;
    }
    // Looked up before the engine's commands, so an exec on the target hides an engine command of
    // the same name.
    if (const FExecEntry* Entry = FindExec(Target, Name))
    {
        Entry->Invoker(Target, Args);
        return true;
    }
    auto Engine = Registry().EngineCommands.find(Name);
    if (Engine != Registry().EngineCommands.end())
    {
        Engine->second(World, std::string(Args), OutReply);
        return true;
    }
    // The line is outside input: shown cut, with broken or control characters replaced.
    std::string Shown = VNUtf16::TruncateToUtf16Units(VNUtf16::SanitizeUtf8(VNString::Trim(Line)), 128);
    // Without the cast, a signed char would make the bytes of non-ASCII letters negative, and they
    // would be replaced as well.
    std::replace_if(Shown.begin(), Shown.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20; }, '?');
    OutReply = "Command not recognized: " + Shown;
    return false;
}
} // namespace VNConsole
