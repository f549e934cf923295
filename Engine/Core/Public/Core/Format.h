// printf-style formatting into std::string. The format is always a literal of
// our own (the compiler checks it); outside text goes in as a "%s" argument.
#pragma once
#include <cstdarg>
#include <string>

std::string VNPrintf(const char* Format, ...) __attribute__((format(printf, 1, 2)));
std::string VNPrintfV(const char* Format, va_list Args) __attribute__((format(printf, 1, 0)));
