// JSON as the services read and write it: parsing that never throws, members
// read only when they have the expected type, and records' members matched
// without regard to case (as the game reads them). Answers keep their
// members in the order written.
#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

using FServiceJson = nlohmann::ordered_json;

namespace VNServiceJson
{
// The document, or a discarded value when the text is not JSON.
FServiceJson Parse(const std::string& Text);
// The string member Key of an object, or nullopt (missing, another type, or no object).
std::optional<std::string> StringMember(const FServiceJson& Object, const char* Key);
// The first member whose key equals Key ignoring ASCII case, or null.
const FServiceJson* FindIgnoringCase(const FServiceJson& Object, const std::string& Key);
// Condensed; invalid UTF-8 in a string is replaced rather than thrown on.
std::string Text(const FServiceJson& Value);
} // namespace VNServiceJson
