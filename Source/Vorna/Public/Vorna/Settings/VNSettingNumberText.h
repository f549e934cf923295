// Numbers of settings as text: the shortest decimal print form that gives the
// value back, and the reading of an admin's number text. Both are independent
// of the process locale.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// |Value| >= 1e12 prints with "%.17g"; else the fewest decimals (0 to 9) whose
// rounding gives the value back (compared in single precision when bSinglePrecision),
// with trailing zeros and point dropped and "-0" printed as "0"; else "%.17g".
std::string FormatSettingNumber(double Value, bool bSinglePrecision);

// Reads the leading number of already trimmed text the way the C library's
// wcstod does in the "C" locale (anything after the number is ignored). A reading
// of zero counts only when the text really says zero ("0", "-0", ".0"; not ".",
// "-" or letters). Empty text, no number and results that are not finite give nullopt.
std::optional<double> ReadSettingNumber(std::string_view Text);
