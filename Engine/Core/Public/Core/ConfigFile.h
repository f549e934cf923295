// Ini files: "[Section]" headers and "Key=Value" lines, read in layers.
//
// Values stay raw (trimmed) text, so struct text such as
// "(Name="x",Colour=(R=1,G=0.5,B=0,A=1))" reaches the reflection layer intact;
// ';' and '#' start a comment only at the start of a line. Sections and keys
// compare without regard to case and keep their first spelling.
//
// Each ParseText call is one layer combined onto the earlier ones:
//   Key=V    replaces every earlier value of Key (also earlier lines of the same layer)
//   +Key=V   appends V unless that exact value is already there
//   .Key=V   appends V always
//   -Key=V   removes every value equal to V
//   !Key=    clears Key (the value is ignored)
// A key keeps the place where it first appeared; its values keep their order.
// A malformed line (too long, holding a NUL byte, not valid UTF-8, no Key=Value) is skipped
// with one LogConfig warning "<source>:<line>: <reason>";
// a key line under an unreadable section header is skipped too (it has no section).
// Comments are not kept: ToText writes the values only.
//
// FConfigFile owns its sections; pointers it hands out last until the next change.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Log.h"
#include "Core/StringUtil.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

VN_DECLARE_LOG_CATEGORY_EXTERN(LogConfig);

struct FConfigEntry
{
    std::string Key;
    std::string Value; // raw text after '=', trimmed
};

namespace VNConfigDetail
{
struct FKeyHash : VNString::FCaseInsensitiveHash
{
    using is_transparent = void;
};
struct FKeyEqual : VNString::FCaseInsensitiveEqual
{
    using is_transparent = void;
};
template <typename T>
using TCaseInsensitiveMap = std::unordered_map<std::string, T, FKeyHash, FKeyEqual>;
} // namespace VNConfigDetail

class FConfigSection
{
public:
    explicit FConfigSection(std::string InName) : Name(std::move(InName)) {}

    const std::string& GetName() const { return Name; }
    // One entry per value: keys in first-seen order, each key's values in order.
    const std::vector<FConfigEntry>& GetEntries() const;
    // Last value of Key, raw; nullptr when absent.
    const std::string* FindValue(std::string_view Key) const;
    // Every value of Key in order (arrays built with +Key= lines).
    std::vector<std::string> FindValues(std::string_view Key) const;
    size_t CountValues(std::string_view Key) const;
    size_t NumKeys() const { return Keys.size(); }

    // Mutation without checks: FConfigFile's setters check keys and values first.
    void SetValue(std::string_view Key, std::string_view Value);
    void SetValues(std::string_view Key, std::vector<std::string> Values);
    void AddValue(std::string_view Key, std::string_view Value);
    bool HasValue(std::string_view Key, std::string_view Value) const;
    size_t RemoveValue(std::string_view Key, std::string_view Value);
    bool RemoveKey(std::string_view Key);
    void Clear();

private:
    struct FKeyValues
    {
        std::string Key;
        std::vector<std::string> Values; // empty once cleared; the slot keeps the key's place
    };

    const FKeyValues* FindKey(std::string_view Key) const;
    FKeyValues* FindKey(std::string_view Key);
    FKeyValues& FindOrAddKey(std::string_view Key);

    std::string Name;
    std::vector<FKeyValues> Keys;
    VNConfigDetail::TCaseInsensitiveMap<size_t> KeyIndex;
    mutable std::vector<FConfigEntry> EntryCache;
    mutable bool bEntryCacheStale = false;
};

class FConfigFile
{
public:
    static constexpr size_t MaxFileBytes = 16u * 1024 * 1024;
    static constexpr size_t MaxLineBytes = 64u * 1024;
    // Keeps a hostile file from making every + and - line scan a huge array.
    static constexpr size_t MaxValuesPerKey = 1024;
    // A settings file has a few dozen sections of a few dozen keys: a file of many more is
    // malformed or hostile, and would take memory out of all proportion to its size.
    static constexpr size_t MaxSections = 4096;
    static constexpr size_t MaxKeysPerSection = 4096;
    // Past this many warnings a layer reports only how many more lines it skipped.
    static constexpr int32 MaxWarningsPerLayer = 100;

    // Never fails as a whole; text over MaxFileBytes is refused with one warning.
    void ParseText(std::string_view Text, std::string_view SourceName);
    // False when the file can't be read: a warning, except for a missing file, which is
    // only logged (an absent optional layer is normal).
    bool LoadFile(const std::string& Path);

    const FConfigSection* FindSection(std::string_view Name) const;
    std::vector<std::string> GetSectionNames() const; // first-seen order
    bool IsEmpty() const { return Sections.empty(); }
    size_t NumSections() const { return Sections.size(); }
    void Clear();

    bool GetValue(std::string_view Section, std::string_view Key, std::string& OutRaw) const;
    // A value that is one whole double-quoted string comes back unquoted with \" \\ \n \t \r
    // resolved (other escapes stay as written). Any other value, including one whose opening
    // quote is never closed, comes back raw.
    bool GetString(std::string_view Section, std::string_view Key, std::string& Out) const;
    std::vector<std::string> GetArray(std::string_view Section, std::string_view Key) const; // raw values
    // The getters below read GetString's text; on false, Out is unchanged.
    bool GetBool(std::string_view Section, std::string_view Key, bool& Out) const; // True/False, Yes/No, On/Off, 1/0
    // The whole text must be the number: "12", "-3", "+4"; not "12abc", "1.5" or out of range.
    bool GetInt(std::string_view Section, std::string_view Key, int32& Out) const;
    // Decimal or exponent form; refused when not finite or beyond the float range.
    bool GetFloat(std::string_view Section, std::string_view Key, float& Out) const;
    bool GetDouble(std::string_view Section, std::string_view Key, double& Out) const;

    // Setters refuse (with a LogConfig warning) names or values that would not read back:
    // line breaks, NUL, keys with '=' or a leading + - . ! ; # [, lines over MaxLineBytes.
    // Quotes and escapes Value when it would not read back as itself through GetString.
    void SetString(std::string_view Section, std::string_view Key, std::string_view Value);
    void SetValue(std::string_view Section, std::string_view Key, std::string_view RawValue);
    // At most MaxValuesPerKey values are kept; an empty list clears the key.
    void SetArray(std::string_view Section, std::string_view Key, const std::vector<std::string>& RawValues);
    bool RemoveKey(std::string_view Section, std::string_view Key);

    // Every section (also empty ones) in order. A key with one value is "Key=V"; an array is
    // "+Key=V" lines, with "." for a repeated value so that parsing the text alone gives it back.
    std::string ToText() const;
    bool Write(const std::string& Path, std::string& OutError) const;

    // The text SetString would store for Value.
    static std::string QuoteIfNeeded(std::string_view Value);

private:
    friend class FConfigLayerParser;

    FConfigSection* FindSectionMutable(std::string_view Name);
    FConfigSection& FindOrAddSection(std::string_view Name);
    FConfigSection* SectionForWrite(std::string_view Section, std::string_view Key, std::string_view Value);

    std::deque<FConfigSection> Sections; // a deque keeps handed-out pointers valid as sections are added
    VNConfigDetail::TCaseInsensitiveMap<size_t> SectionIndex;
};
