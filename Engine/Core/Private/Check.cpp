/*
 * Reports failed conditions: Fail writes the reason and aborts the process, while EnsureFailed
 * logs once for each bReported flag the caller keeps and returns false so that the caller can
 * carry on.
 */
#include "Core/Check.h"

#include "Core/Log.h"

#include <cstdio>
#include <cstdlib>

namespace VNCheck
{
void Fail(const char* File, int Line, const char* Condition, const std::string& Message)
{
    // Whatever the console setting (tests turn it off), the reason for the abort reaches stderr.
    FLog::SetConsoleOutput(true);
    const std::string Text = Message.empty() ? VNPrintf("Check failed: %s at %s:%d", Condition, File, Line)
                                             : VNPrintf("Check failed: %s at %s:%d: %s", Condition, File, Line,
                                                        Message.c_str());
    // When LogCore suppresses Fatal, the text is printed directly, so the reason still comes out.
    if (LogCore.IsSuppressed(ELogVerbosity::Fatal))
    {
        std::fprintf(stderr, "%s\n", Text.c_str());
    }
    FLog::Write(LogCore, ELogVerbosity::Fatal, Text);
    // abort need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

bool EnsureFailed(const char* File, int Line, const char* Condition, bool& bReported)
{
    if (!bReported)
    {
        bReported = true;
        VN_LOG(LogCore, Error, "Ensure failed: %s at %s:%d", Condition, File, Line);
    }
    return false;
}
} // namespace VNCheck
