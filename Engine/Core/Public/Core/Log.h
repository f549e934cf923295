// Log categories with run-time verbosity, and the sinks lines go to.
// Categories are static objects that register themselves by name, so a console
// or command-line "Log <Category> <Verbosity>" can change them while running.
// Lines go to every sink; the default sink writes to stderr. Tests add a
// FLogCapture to read what was logged. Game thread only.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Format.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ELogVerbosity : uint8
{
    NoLogging = 0,
    Fatal,
    Error,
    Warning,
    Display,
    Log,
    Verbose,
    VeryVerbose,
};

const char* LexToString(ELogVerbosity Verbosity);
std::optional<ELogVerbosity> ParseLogVerbosity(std::string_view Text);

class FLogCategory
{
public:
    FLogCategory(const char* InName, ELogVerbosity InDefault, ELogVerbosity InCompileTime);
    ~FLogCategory();
    FLogCategory(const FLogCategory&) = delete;
    FLogCategory& operator=(const FLogCategory&) = delete;

    const std::string& GetName() const { return Name; }
    ELogVerbosity GetVerbosity() const { return Verbosity; }
    ELogVerbosity GetDefaultVerbosity() const { return DefaultVerbosity; }
    ELogVerbosity GetCompileTimeVerbosity() const { return CompileTimeVerbosity; }
    // Clamped to the compile-time verbosity.
    void SetVerbosity(ELogVerbosity NewVerbosity);
    bool IsSuppressed(ELogVerbosity LineVerbosity) const;

private:
    std::string Name;
    ELogVerbosity DefaultVerbosity;
    ELogVerbosity CompileTimeVerbosity;
    ELogVerbosity Verbosity;
};

struct FLogLine
{
    std::string Category;
    ELogVerbosity Verbosity = ELogVerbosity::Log;
    std::string Message;
};

namespace FLog
{
// Writes Line to every sink unless the category suppresses its verbosity.
void Write(const FLogCategory& Category, ELogVerbosity Verbosity, std::string Message);
FLogCategory* FindCategory(std::string_view Name);
std::vector<FLogCategory*> AllCategories();
// "Log LogVornaMove Verbose" style; false with a reason when the category or verbosity is unknown.
bool SetCategoryVerbosity(std::string_view CategoryName, std::string_view VerbosityName, std::string& OutError);
// stderr sink on or off (tests turn it off unless asked to show logs).
void SetConsoleOutput(bool bEnabled);

using FSink = std::function<void(const FLogLine&)>;
int AddSink(FSink Sink);
void RemoveSink(int Handle);
} // namespace FLog

// Collects every line logged while it lives (all categories, after suppression).
class FLogCapture
{
public:
    FLogCapture();
    ~FLogCapture();
    FLogCapture(const FLogCapture&) = delete;
    FLogCapture& operator=(const FLogCapture&) = delete;

    const std::vector<FLogLine>& Lines() const { return Captured; }
    bool Contains(std::string_view Category, ELogVerbosity Verbosity, std::string_view Message) const;
    // True when some line of the category holds Fragment.
    bool ContainsFragment(std::string_view Category, std::string_view Fragment) const;
    void Clear() { Captured.clear(); }

private:
    std::vector<FLogLine> Captured;
    int Handle = -1;
};

#define VN_DECLARE_LOG_CATEGORY_EXTERN(CategoryName) extern FLogCategory CategoryName
#define VN_DEFINE_LOG_CATEGORY(CategoryName, DefaultVerbosity, CompileTimeVerbosity) \
    FLogCategory CategoryName(#CategoryName, ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity)

// VN_LOG(LogVornaJoin, Warning, "Turning %s away", Name.c_str());
// The message is formatted only when the line will be written.
#define VN_LOG(CategoryName, VerbosityName, ...)                                                    \
    do                                                                                              \
    {                                                                                               \
        if (!(CategoryName).IsSuppressed(ELogVerbosity::VerbosityName))                             \
        {                                                                                           \
            FLog::Write((CategoryName), ELogVerbosity::VerbosityName, VNPrintf(__VA_ARGS__));       \
        }                                                                                           \
    } while (false)

VN_DECLARE_LOG_CATEGORY_EXTERN(LogCore);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogTemp);
