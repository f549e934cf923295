// Reading and writing single ini values: the quoted-string form and the
// strict number and switch forms of FConfigFile's typed getters.
#pragma once
#include "Core/CoreTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace VNConfigText
{
// True when Raw is exactly one double-quoted string; Out gets its text with escapes resolved.
bool UnquoteWhole(std::string_view Raw, std::string& Out);
// Text that UnquoteWhole (or, when no quotes are needed, the raw reading) turns back into Value.
std::string QuoteIfNeeded(std::string_view Value);

std::optional<bool> ParseBool(std::string_view Text);
std::optional<int32> ParseInt32(std::string_view Text);
// Finite only; the whole text must be the number.
std::optional<double> ParseDouble(std::string_view Text);
// Also refused beyond the float range, so a large double never turns into infinity.
std::optional<float> ParseFloat(std::string_view Text);
} // namespace VNConfigText
