/*
 * Formats printf-style arguments into a std::string, trying a 256-byte stack buffer first and
 * formatting a second time only when the text does not fit.
 */
#include "Core/Format.h"

#include <cstdio>
#include <vector>

std::string VNPrintfV(const char* Format, va_list Args)
{
    char Small[256];
    va_list Copy;
    // Formatting uses up a va_list, so the first pass reads a copy and leaves Args fresh for the
    // second.
    va_copy(Copy, Args);
    const int Needed = std::vsnprintf(Small, sizeof(Small), Format, Copy);
    va_end(Copy);
    if (Needed < 0)
    {
        return std::string();
    }
    if (static_cast<size_t>(Needed) < sizeof(Small))
    {
        return std::string(Small, static_cast<size_t>(Needed));
    }
    // The extra byte takes the terminator that vsnprintf writes; the resize drops it again.
    std::string Out(static_cast<size_t>(Needed) + 1, '\0');
    std::vsnprintf(Out.data(), Out.size(), Format, Args);
    Out.resize(static_cast<size_t>(Needed));
    return Out;
}

std::string VNPrintf(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    std::string Out = VNPrintfV(Format, Args);
    va_end(Args);
    return Out;
}
