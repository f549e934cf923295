// Keys to rows: the array table, the case-insensitive row index and the key
// grammar ("Section.Name" or "ArrayName.Index.Field").
#include "Vorna/Settings/VNSettingCatalogue.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <array>
#include <optional>
#include <unordered_map>

namespace
{
// Each row gives the list's name as used in keys, the section its entries' fields have in the
// catalogue, and a settings section. "Patterns.2.Length" is thus looked up as the catalogue's
// "Pattern.Length". The first column and the second must each stay unique, because the searches
// stop at the first match.
constexpr std::array<FVNSettingArray, 5> GArrays{{
    {"Kinds", "Kind", "Creatures"},
    {"Patterns", "Pattern", "Forging"},
    {"Materials", "Material", "Forging"},
    {"Furnaces", "Furnace", "Forging"},
    {"Wheels", "Wheel", "Forging"},
}};

// Holds an index to 9999, so ParseIndex can't overflow an int32 however long the text in a key is.
constexpr size_t MaxIndexDigits = 4;

// Plain keys ("section.name", lower case) to rows, built once.
const std::unordered_map<std::string, const FVNSettingRow*>& RowIndex()
{
    // Filled at the first lookup and then only read. It keeps pointers to the rows and not copies,
    // which works because the catalogue's rows live as long as the program.
    static const std::unordered_map<std::string, const FVNSettingRow*> Index = [] {
        std::unordered_map<std::string, const FVNSettingRow*> Made;
        for (const FVNSettingRow& Row : SettingCatalogue())
        {
            // emplace keeps the first of two rows with the same section and name, so a duplicate
            // further down the catalogue would not be found by key.
            Made.emplace(VNString::ToLower(VNPrintf("%s.%s", Row.Section, Row.Name)), &Row);
        }
        return Made;
    }();
    return Index;
}

// Joins the two parts in the same lower-case form the index was built with; the two must be
// changed together or nothing is found. Takes a row section such as "Pattern", not a list's name.
const FVNSettingRow* FindPlainRow(std::string_view Section, std::string_view Name)
{
    std::string Key = VNString::ToLower(Section);
    Key += '.';
    Key += VNString::ToLower(Name);
    const auto Found = RowIndex().find(Key);
    return Found == RowIndex().end() ? nullptr : Found->second;
}

// Splits at every '.', keeping empty parts ("a..b" has three parts).
std::vector<std::string_view> SplitKey(std::string_view Key)
{
    std::vector<std::string_view> Parts;
    size_t Start = 0;
    // Each pass moves Start past a dot, so it ends at the last part. An empty key gives one empty
    // part and "a." gives two, so a stray dot changes the number of parts and the key is then
    // refused or not found.
    while (true)
    {
        const size_t Dot = Key.find('.', Start);
        if (Dot == std::string_view::npos)
        {
            Parts.push_back(Key.substr(Start));
            return Parts;
        }
        Parts.push_back(Key.substr(Start, Dot - Start));
        Start = Dot + 1;
    }
}

// Digits only: a sign, a blank or a letter gives no value. Leading zeros are accepted, so "007" is
// 7, which CanonicalSettingKey evens out.
std::optional<int32> ParseIndex(std::string_view Text)
{
    // The length is checked before any arithmetic, which is what keeps the sum below in range.
    if (Text.empty() || Text.size() > MaxIndexDigits)
    {
        return std::nullopt;
    }
    int32 Value = 0;
    for (const char C : Text)
    {
        if (C < '0' || C > '9')
        {
            return std::nullopt;
        }
        // "12" goes 0, 1, 12.
        Value = Value * 10 + (C - '0');
    }
    return Value;
}

// Matches the plural name written in keys, such as "Patterns"; FindSettingArrayByRowSection
// matches the singular one.
const FVNSettingArray* FindArrayByName(std::string_view ArrayName)
{
    for (const FVNSettingArray& Array : GArrays)
    {
        if (VNString::EqualsIgnoreCase(Array.ArrayName, ArrayName))
        {
            return &Array;
        }
    }
    return nullptr;
}
} // namespace

// A view of the static table, so it stays valid and costs no copy.
std::span<const FVNSettingArray> SettingArrays()
{
    return GArrays;
}

// Also serves as the test for whether a row belongs to a list: null means that its section is a
// plain one.
const FVNSettingArray* FindSettingArrayByRowSection(std::string_view Section)
{
    for (const FVNSettingArray& Array : GArrays)
    {
        if (VNString::EqualsIgnoreCase(Array.RowSection, Section))
        {
            return &Array;
        }
    }
    return nullptr;
}

// Accepts two forms: three parts for a field of a list entry, two for a plain setting. Upper and
// lower case don't matter. The index is only read, not compared with how many entries the list
// has, so a caller must check it before using it.
const FVNSettingRow* FindSettingRow(std::string_view Key, int32* OutIndex)
{
    // Reset first, so a plain key or a refused one leaves -1. A key with a known list and a good
    // index but an unknown field returns null with the index already set, so look at the returned
    // row before the index.
    if (OutIndex)
    {
        *OutIndex = -1;
    }
    const std::vector<std::string_view> Parts = SplitKey(Key);
    if (Parts.size() == 3)
    {
        const FVNSettingArray* Array = FindArrayByName(Parts[0]);
        const std::optional<int32> Index = ParseIndex(Parts[1]);
        // An unknown list name or a bad index ends the search here, before either is used.
        if (!Array || !Index)
        {
            return nullptr;
        }
        if (OutIndex)
        {
            *OutIndex = *Index;
        }
        // "patterns.3.length" gives index 3 and the row Pattern.Length. All entries of a list
        // share one row, so the index is the only thing that tells them apart.
        return FindPlainRow(Array->RowSection, Parts[2]);
    }
    if (Parts.size() == 2)
    {
        // The fields of list entries are reached only through the array form.
        if (FindSettingArrayByRowSection(Parts[0]))
        {
            return nullptr;
        }
        return FindPlainRow(Parts[0], Parts[1]);
    }
    // A bare name, or a key with four or more parts, fits neither form.
    return nullptr;
}

// The reverse of FindSettingRow: a list's row gets the plural name and the index, for example
// "Patterns.3.Length", and any other row gets "Section.Name" with Index ignored. For a list's row
// the index must be 0 or more, or the key can't be read back.
std::string MakeSettingKey(const FVNSettingRow& Row, int32 Index)
{
    if (const FVNSettingArray* Array = FindSettingArrayByRowSection(Row.Section))
    {
        return VNPrintf("%s.%d.%s", Array->ArrayName, Index, Row.Name);
    }
    return VNPrintf("%s.%s", Row.Section, Row.Name);
}

// One spelling for each setting, so keys can be compared as text: "PATTERNS.007.Length" becomes
// "patterns.7.length". A key that isn't in the catalogue is only lower-cased, so getting text back
// doesn't mean that the setting exists.
std::string CanonicalSettingKey(std::string_view Key)
{
    int32 Index = -1;
    if (const FVNSettingRow* Row = FindSettingRow(Key, &Index))
    {
        return VNString::ToLower(MakeSettingKey(*Row, Index));
    }
    return VNString::ToLower(Key);
}

// The singular names, such as "Pattern", in the table's order: the sections whose rows describe
// list entries and can't be named by a two-part key.
std::vector<std::string> GetSettingArraySections()
{
    std::vector<std::string> Sections;
    for (const FVNSettingArray& Array : GArrays)
    {
        Sections.emplace_back(Array.RowSection);
    }
    return Sections;
}
