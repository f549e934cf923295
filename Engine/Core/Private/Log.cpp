/*
 * Sends log lines from named categories to stderr and to registered sinks. Categories enter a
 * shared list when constructed and leave it when destroyed, which lets them be found and adjusted
 * by name. Write drops a line its category suppresses, prints it if the console is on, then passes
 * it to the sinks in the order they were added. Verbosities are compared as numbers, a larger one
 * meaning more detail. FLogCapture is a sink tied to an object's lifetime that keeps the lines for
 * later queries.
 */
#include "Core/Log.h"

#include "Core/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <utility>

VN_DEFINE_LOG_CATEGORY(LogCore, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogTemp, Log, VeryVerbose);

namespace
{
struct FLogState
{
    std::vector<FLogCategory*> Categories;
    std::vector<std::pair<int, FLog::FSink>> Sinks;
    // Handles only count up, so the handle of a removed sink is not given to a later one.
    int NextHandle = 1;
    bool bConsole = true;
};

// Function-local so categories defined in any translation unit can register during static init.
FLogState& State()
{
    static FLogState Instance;
    return Instance;
}

// Indexed by the numeric value of ELogVerbosity, so a change to the enum's order must be made here
// as well; LexToString and ParseLogVerbosity both depend on it.
constexpr const char* VerbosityNames[] = {"NoLogging", "Fatal", "Error", "Warning", "Display", "Log", "Verbose", "VeryVerbose"};
} // namespace

const char* LexToString(ELogVerbosity Verbosity)
{
    const size_t Index = static_cast<size_t>(Verbosity);
    // A value cast from a number outside the enum's range gets a fallback name instead of reading
    // past the table.
    return Index < std::size(VerbosityNames) ? VerbosityNames[Index] : "Unknown";
}

std::optional<ELogVerbosity> ParseLogVerbosity(std::string_view Text)
{
    for (size_t I = 0; I < std::size(VerbosityNames); ++I)
    {
        if (VNString::EqualsIgnoreCase(Text, VerbosityNames[I]))
        {
            return static_cast<ELogVerbosity>(I);
        }
    }
    return std::nullopt;
}

FLogCategory::FLogCategory(const char* InName, ELogVerbosity InDefault, ELogVerbosity InCompileTime)
    : Name(InName), DefaultVerbosity(InDefault), CompileTimeVerbosity(InCompileTime), Verbosity(InDefault)
{
    // Calling State() here completes it before this constructor ends. Static objects are destroyed
    // in reverse, so the list still exists when a static category's destructor removes itself.
    State().Categories.push_back(this);
}

FLogCategory::~FLogCategory()
{
    auto& Categories = State().Categories;
    Categories.erase(std::remove(Categories.begin(), Categories.end(), this), Categories.end());
}

void FLogCategory::SetVerbosity(ELogVerbosity NewVerbosity)
{
    // The compile-time level is a ceiling: a category compiled for Warning stays at Warning when
    // Verbose is asked for.
    Verbosity = std::min(NewVerbosity, CompileTimeVerbosity);
}

bool FLogCategory::IsSuppressed(ELogVerbosity LineVerbosity) const
{
    // NoLogging has the lowest value and would pass the comparison, so a line marked with it is
    // refused explicitly.
    return LineVerbosity == ELogVerbosity::NoLogging || LineVerbosity > Verbosity;
}

namespace FLog
{
void Write(const FLogCategory& Category, ELogVerbosity Verbosity, std::string Message)
{
    if (Category.IsSuppressed(Verbosity))
    {
        return;
    }
    FLogState& S = State();
    const FLogLine Line{Category.GetName(), Verbosity, std::move(Message)};
    if (S.bConsole)
    {
        // The Log level prints without its name, as in "LogTemp: text", while others show it, as
        // in "LogTemp: Warning: text".
        if (Verbosity == ELogVerbosity::Log)
        {
            std::fprintf(stderr, "%s: %s\n", Line.Category.c_str(), Line.Message.c_str());
        }
        else
        {
            std::fprintf(stderr, "%s: %s: %s\n", Line.Category.c_str(), LexToString(Verbosity), Line.Message.c_str());
        }
    }
    // Copy: a sink may add or remove sinks.
    const auto Sinks = S.Sinks;
    // A sink removed during this loop still receives the current line, and one added during it
    // starts with the next.
    for (const auto& Entry : Sinks)
    {
        Entry.second(Line);
    }
}

FLogCategory* FindCategory(std::string_view Name)
{
    for (FLogCategory* Category : State().Categories)
    {
        if (VNString::EqualsIgnoreCase(Category->GetName(), Name))
        {
            return Category;
        }
    }
    return nullptr;
}

std::vector<FLogCategory*> AllCategories()
{
    // The list is a copy, but its pointers lead to the live categories.
    return State().Categories;
}

bool SetCategoryVerbosity(std::string_view CategoryName, std::string_view VerbosityName, std::string& OutError)
{
    // Both names are checked before anything changes. Success means the request was accepted;
    // SetVerbosity may still have capped the level.
    FLogCategory* Category = FindCategory(CategoryName);
    if (!Category)
    {
        OutError = "Unknown log category: " + std::string(CategoryName);
        return false;
    }
    const std::optional<ELogVerbosity> Verbosity = ParseLogVerbosity(VerbosityName);
    if (!Verbosity)
    {
        OutError = "Unknown verbosity: " + std::string(VerbosityName);
        return false;
    }
    Category->SetVerbosity(*Verbosity);
    return true;
}

void SetConsoleOutput(bool bEnabled)
{
    State().bConsole = bEnabled;
}

int AddSink(FSink Sink)
{
    FLogState& S = State();
    const int Handle = S.NextHandle++;
    S.Sinks.emplace_back(Handle, std::move(Sink));
    return Handle;
}

void RemoveSink(int Handle)
{
    auto& Sinks = State().Sinks;
    // An unknown handle matches nothing and leaves the list as it is.
    Sinks.erase(std::remove_if(Sinks.begin(), Sinks.end(), [Handle](const auto& Entry) { return Entry.first == Handle; }),
                Sinks.end());
}
} // namespace FLog

FLogCapture::FLogCapture()
{
    // The sink keeps a pointer to this object, so the capture must stay at one address until its
    // destructor removes the sink.
    Handle = FLog::AddSink([this](const FLogLine& Line) { Captured.push_back(Line); });
}

FLogCapture::~FLogCapture()
{
    FLog::RemoveSink(Handle);
}

bool FLogCapture::Contains(std::string_view Category, ELogVerbosity Verbosity, std::string_view Message) const
{
    return std::any_of(Captured.begin(), Captured.end(), [&](const FLogLine& Line) {
        return Line.Category == Category && Line.Verbosity == Verbosity && Line.Message == Message;
    });
}

bool FLogCapture::ContainsFragment(std::string_view Category, std::string_view Fragment) const
{
    return std::any_of(Captured.begin(), Captured.end(), [&](const FLogLine& Line) {
        // An empty fragment matches any line of the category.
        return Line.Category == Category && Line.Message.find(Fragment) != std::string::npos;
    });
}
