// JSON text in and out, on nlohmann's ordered_json so members keep the order
// they were added or read in (request bodies and files are written in field order).
// Parse never throws and bounds its input: size, nesting depth and number range.
// The getters look members up without regard to ASCII case: the first member whose
// key matches is the one read, and a member of the wrong JSON type counts as absent.
// Pointers handed out by the getters point into the object passed in.
#pragma once
#include "Core/CoreTypes.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

using FJson = nlohmann::ordered_json;

namespace VNJson
{
inline constexpr size_t DefaultMaxBytes = 8u * 1024u * 1024u;
// "[]" is depth 1. Deeper text is refused before any tree is built.
inline constexpr int32 MaxDepth = 64;

// Out is written only on success. Errors: "JSON text is too large", "JSON text is empty",
// "JSON is nested too deeply", "JSON ends too early", "JSON is not valid at byte N",
// "JSON number is out of range at byte N" (bytes count from 1).
bool Parse(std::string_view Text, FJson& Out, std::string& OutError, size_t MaxBytes = DefaultMaxBytes);

// No white space at all; non-ASCII stays raw UTF-8; invalid UTF-8 becomes U+FFFD.
std::string DumpCondensed(const FJson& Value);
// For logs and record files; Indent below 0 counts as 0.
std::string DumpPretty(const FJson& Value, int Indent);

// nullptr when Object is not an object or has no member named Key.
const FJson* FindField(const FJson& Object, std::string_view Key);

bool TryGetStringField(const FJson& Object, std::string_view Key, std::string& Out);
// Any JSON number (integer or not).
bool TryGetNumberField(const FJson& Object, std::string_view Key, double& Out);
// Integers must be in range. A fractional number truncates toward zero (2.9 -> 2, -2.9 -> -2)
// and is refused when the truncated value is out of range. Out is untouched on false.
bool TryGetNumberField(const FJson& Object, std::string_view Key, int32& Out);
bool TryGetNumberField(const FJson& Object, std::string_view Key, int64& Out);
bool TryGetBoolField(const FJson& Object, std::string_view Key, bool& Out);
bool TryGetObjectField(const FJson& Object, std::string_view Key, const FJson*& Out);
bool TryGetArrayField(const FJson& Object, std::string_view Key, const FJson*& Out);
} // namespace VNJson
