// Setting values by key: a key resolves to the value it names inside a settings
// class's default object (for an array key, inside the addressed entry of its
// list), found through reflection. Values print and parse in the catalogue's text
// forms: numbers as FormatSettingNumber, int32 in decimal, bool "true"/"false",
// an enum as its choice's name. The default objects are process-wide, so every
// world of the process sees a value set here. Game thread only.
#pragma once
#include "Vorna/Settings/VNSettingCatalogue.h"

#include <string>
#include <string_view>
#include <vector>

class FProperty;

struct FVNResolvedSetting
{
    const FVNSettingRow* Row = nullptr;
    const FProperty* Property = nullptr; // for an array key, the field of the entry structure
    void* Value = nullptr;               // inside the default object, or inside the list entry
};

// True when Key names an existing value (an array index must be inside the list).
bool ResolveSetting(std::string_view Key, FVNResolvedSetting& Out);

// The value as text; empty for a type without a text form.
std::string SettingToText(const FVNResolvedSetting& Setting);

// Parses trimmed Text into the value; with bClamp the row's hard limits apply.
// A refusal stores nothing and writes `Name: "text" reason` to OutError, the
// reason one of "isn't a number", "isn't true or false", "isn't one of its
// choices", "can't be set (its type isn't supported)".
bool SetSettingFromText(const FVNResolvedSetting& Setting, std::string_view Text, bool bClamp,
                        std::string* OutError = nullptr);

// The current value as text; empty when the key does not resolve.
std::string GetSettingText(std::string_view Key);
// A bool as 1 or 0, an enum as the index of its current value (-1 when none), a
// number as itself; 0 when the key does not resolve or names another type.
float GetSettingNumber(std::string_view Key);
// The choice names of an enum setting in declaration order, without the end marker.
std::vector<std::string> GetSettingChoices(std::string_view Key);

// One display name per entry of the list of a row section ("Kind"): the entry's
// Name when not empty, else "<RowSection> <index>". Empty for any other text.
std::vector<std::string> GetSettingArrayEntryNames(std::string_view RowSection);
std::vector<std::string> GetCreatureKindNames();
