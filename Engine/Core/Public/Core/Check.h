// Checks for programming errors: states our own code must never reach, whatever
// the input. Outside input (packets, files, JSON, console text) is never checked
// this way; it is refused with a reason instead.
//
// VN_CHECK(Cond) / VN_CHECKF(Cond, "fmt", ...): when Cond is false, logs the file,
// line, condition (and message) to the log sinks and stderr, then aborts. A build
// that defines VORNA_SHIPPING compiles them out, condition and all, so a condition
// must have no side effects. Development, RelWithDebInfo and CI builds keep them.
//
// VN_ENSURE(Cond): yields Cond; the first time it is false at a call site it logs
// the file, line and condition as an error. For errors a caller can step around:
//     if (!VN_ENSURE(Driver)) return;
// It stays in every build.
#pragma once
#include "Core/Format.h"

#include <string>

namespace VNCheck
{
[[noreturn]] void Fail(const char* File, int Line, const char* Condition, const std::string& Message);
// Logs the first failure of a call site (bReported remembers it); always false.
bool EnsureFailed(const char* File, int Line, const char* Condition, bool& bReported);
} // namespace VNCheck

#if defined(VORNA_SHIPPING) && VORNA_SHIPPING
// Compiled, never evaluated: the condition's names stay used and checked.
#define VN_CHECK(Condition) ((void)sizeof(!(Condition)))
#define VN_CHECKF(Condition, ...) ((void)sizeof(!(Condition)))
#else
#define VN_CHECK(Condition)                                                                                  \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Condition)) [[unlikely]]                                                                       \
        {                                                                                                    \
            VNCheck::Fail(__FILE__, __LINE__, #Condition, std::string());                                    \
        }                                                                                                    \
    } while (false)
#define VN_CHECKF(Condition, ...)                                                                            \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Condition)) [[unlikely]]                                                                       \
        {                                                                                                    \
            VNCheck::Fail(__FILE__, __LINE__, #Condition, VNPrintf(__VA_ARGS__));                            \
        }                                                                                                    \
    } while (false)
#endif

// The lambda is a new type at each call site, so each site has its own flag.
#define VN_ENSURE(Condition)                                                                                 \
    (static_cast<bool>(Condition) ||                                                                         \
     VNCheck::EnsureFailed(__FILE__, __LINE__, #Condition, []() -> bool& {                                   \
         static bool bReported = false;                                                                      \
         return bReported;                                                                                   \
     }()))
