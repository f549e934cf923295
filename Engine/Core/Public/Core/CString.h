// Reading numbers out of text, independent of the process locale.
// The lenient readers (Atoi, Atoi64, Atof) behave like the C library's for
// console words and script steps: leading white space is skipped, an optional
// sign, then digits as far as they go; no number gives 0, and values beyond the
// type saturate at its limits. Only plain decimal forms are numbers: "0x10"
// reads 0 and "nan" or "inf" read 0, so no NaN or infinity comes out of text.
// The strict readers (LexTryParse*) demand that the whole text, blanks at both
// ends removed, be one number in range; they leave Out alone when they fail.
#pragma once
#include "Core/CoreTypes.h"

#include <string_view>

struct FCString
{
    // A null pointer reads 0.
    static int32 Atoi(const char* Text);
    static int32 Atoi(std::string_view Text);
    static int64 Atoi64(const char* Text);
    static int64 Atoi64(std::string_view Text);
    // Digits, an optional fraction and an optional exponent ("1e5"); overflow
    // gives +-DBL_MAX and underflow gives zero.
    static double Atof(const char* Text);
    static double Atof(std::string_view Text);
};

bool LexTryParseInt32(std::string_view Text, int32& Out);
bool LexTryParseInt64(std::string_view Text, int64& Out);
// Accepts the forms Atof reads; a value too large for a double is refused,
// one too small to tell from zero reads as zero.
bool LexTryParseDouble(std::string_view Text, double& Out);

// A double brought into float range (beyond it gives +-FLT_MAX), so the cast
// is never undefined.
float ToFloatClamped(double Value);
