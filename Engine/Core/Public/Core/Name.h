// FName: an interned, case-insensitive name. "North" == "north"; the text shown
// is the spelling first seen. An empty name is None and prints as "None"
// (and the text "None" reads back as the empty name). Game thread only.
#pragma once
#include "Core/CoreTypes.h"

#include <functional>
#include <string>
#include <string_view>

class FName
{
public:
    FName() = default;
    FName(std::string_view Text);
    FName(const char* Text) : FName(std::string_view(Text ? Text : "")) {}
    FName(const std::string& Text) : FName(std::string_view(Text)) {}

    bool IsNone() const { return ComparisonIndex == 0; }
    // "None" for the empty name.
    std::string ToString() const;

    bool operator==(const FName& Other) const { return ComparisonIndex == Other.ComparisonIndex; }
    bool operator!=(const FName& Other) const { return ComparisonIndex != Other.ComparisonIndex; }
    // Case-insensitive alphabetical order of the texts (stable across runs, unlike the table order).
    bool LexicalLess(const FName& Other) const;

    uint32 GetComparisonIndex() const { return ComparisonIndex; }

private:
    uint32 ComparisonIndex = 0; // 0 is None; otherwise the entry of the first spelling seen
};

inline const FName NAME_None;

template <>
struct std::hash<FName>
{
    size_t operator()(const FName& Name) const noexcept { return std::hash<uint32>()(Name.GetComparisonIndex()); }
};
