// The setting catalogue: the fixed list of settings an admin may change while a
// server runs, and the keys that name them. A key is either plain,
// "Section.Name" ("Pathway.Challenge"), or an array field,
// "ArrayName.Index.Field" ("Kinds.0.Health", index of 1 to 4 decimal digits).
// Keys, sections, array names and field names compare without regard to ASCII
// letter case. Everything here is constant data; the rows (from the settings'
// field lists) and their index are built on first use and kept for the life of
// the process. Game thread only.
#pragma once
#include "Core/CoreTypes.h"

#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class UClass;

// The editor a row gets in the admin panel.
namespace Vorna::SettingKind
{
inline constexpr int32 Number = 0;
inline constexpr int32 Integer = 1;
inline constexpr int32 Bool = 2;
inline constexpr int32 Enum = 3;
} // namespace Vorna::SettingKind

// A limit a row does not have holds the lowest finite float.
inline constexpr float VNSettingUnset = std::numeric_limits<float>::lowest();

inline constexpr bool IsSettingLimitSet(float Limit)
{
    return Limit != VNSettingUnset;
}

// One catalogue row. Section is the settings section of a plain row ("Pathway")
// or the row section of an array field ("Kind"); Name is the property's name in
// the settings class or in the list's entry structure.
struct FVNSettingRow
{
    const char* Section = "";
    int32 Kind = Vorna::SettingKind::Number;
    const char* Name = "";
    const char* Group = "";
    float ClampMin = VNSettingUnset; // hard limits when a value is set by key
    float ClampMax = VNSettingUnset;
    float UIMin = VNSettingUnset;    // the admin panel's slider range
    float UIMax = VNSettingUnset;
    const char* Description = "";
};

// One list of a settings class whose entries' fields have rows. OwnerSection is
// the plain section of the class that holds the list.
struct FVNSettingArray
{
    const char* ArrayName = "";  // "Kinds"
    const char* RowSection = ""; // "Kind"
    const char* OwnerSection = ""; // "Creatures"
};

// Every row in catalogue order, built from the field lists of the settings classes
// and their list entries (VNSettingDeclare.h) on the first call.
std::span<const FVNSettingRow> SettingCatalogue();
// The settings class whose default object holds a plain section's values ("Player":
// UVNPlayerSettings); null for an array's row section or a name that is no section.
UClass* FindSettingSectionClass(std::string_view Section);
// Kinds, Patterns, Materials, Furnaces, Wheels, in that order.
std::span<const FVNSettingArray> SettingArrays();
// The array whose RowSection is Section, or null.
const FVNSettingArray* FindSettingArrayByRowSection(std::string_view Section);

// The row a key names, or null. OutIndex (when given) is the list index of an
// array key, else -1. Whether the index exists in the list is not checked here.
const FVNSettingRow* FindSettingRow(std::string_view Key, int32* OutIndex = nullptr);
// The key of a row: "%s.%d.%s" with the array name for an array field, else "%s.%s".
std::string MakeSettingKey(const FVNSettingRow& Row, int32 Index);
// One spelling per value, for comparing keys: MakeSettingKey of the key's row
// and index in lower case, so "Kinds.0.Health" and "KINDS.00.health" agree.
// A key without a row compares as itself in lower case.
std::string CanonicalSettingKey(std::string_view Key);

// The row sections of the array table: "Kind", "Pattern", "Material", "Furnace", "Wheel".
std::vector<std::string> GetSettingArraySections();
