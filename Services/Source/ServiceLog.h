// The service's log: one line per event on standard error, each stamped with
// the UTC time and a level. Lines from the server's threads never interleave.
// Secrets (passwords, session tokens, join tickets, the servers' token) are
// never handed to it; callers log usernames, character ids and addresses only.
#pragma once
#include <string>

enum class EServiceLogLevel
{
    Info,
    Warning,
    Error,
};

void ServiceLog(EServiceLogLevel Level, const std::string& Text);
inline void LogInfo(const std::string& Text) { ServiceLog(EServiceLogLevel::Info, Text); }
inline void LogWarning(const std::string& Text) { ServiceLog(EServiceLogLevel::Warning, Text); }
inline void LogError(const std::string& Text) { ServiceLog(EServiceLogLevel::Error, Text); }

// Tests silence the log of the services they run in their own process.
void SetServiceLogQuiet(bool bQuiet);
