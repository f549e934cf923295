/*
 * Writes stamped lines to standard error unless silenced. The quiet flag is atomic, so it is read
 * without the mutex, which covers only the writing and flushing.
 */
#include "ServiceLog.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace
{
std::mutex LogMutex;
std::atomic<bool> bLogQuiet{false};

const char* LevelWord(EServiceLogLevel Level)
{
    switch (Level)
    {
    case EServiceLogLevel::Warning:
        return "Warning: ";
    case EServiceLogLevel::Error:
        return "Error: ";
    case EServiceLogLevel::Info:
        break;
    }
    return "";
}
} // namespace

void ServiceLog(EServiceLogLevel Level, const std::string& Text)
{
    if (bLogQuiet)
    {
        return;
    }
    const std::time_t Now = std::time(nullptr);
    std::tm Utc{};
    gmtime_r(&Now, &Utc);
    char Stamp[32];
    std::strftime(Stamp, sizeof(Stamp), "%Y-%m-%dT%H:%M:%SZ", &Utc);
    // The stamp is already taken by now, so a thread that waited here may print an earlier time
    // below a later one.
    std::lock_guard<std::mutex> Lock(LogMutex);
    std::fprintf(stderr, "%s %s%s\n", Stamp, LevelWord(Level), Text.c_str());
    std::fflush(stderr);
}

void SetServiceLogQuiet(bool bQuiet)
{
    bLogQuiet = bQuiet;
}
