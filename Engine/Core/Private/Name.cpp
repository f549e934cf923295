/*
 * Turns text into small indices, so that spellings differing only in case share one name. Entries
 * are added and not removed, and ToString returns the spelling seen first.
 */
#include "Core/Name.h"

#include "Core/StringUtil.h"

#include <unordered_map>
#include <vector>

namespace
{
struct FNameTable
{
    std::vector<std::string> Spellings{std::string()}; // index 0 is None
    std::unordered_map<std::string, uint32> IndexByLower;
};

FNameTable& Table()
{
    static FNameTable Instance;
    return Instance;
}
} // namespace

FName::FName(std::string_view Text)
{
    if (Text.empty() || VNString::EqualsIgnoreCase(Text, "None"))
    {
        // ComparisonIndex keeps its default and the table is not touched.
        return;
    }
    FNameTable& T = Table();
    // Offers the next free index, which emplace ignores if the key exists: after "Door" takes 1,
    // "DOOR" also gets 1 and adds no spelling.
    auto [Entry, bAdded] = T.IndexByLower.emplace(VNString::ToLower(Text), static_cast<uint32>(T.Spellings.size()));
    if (bAdded)
    {
        T.Spellings.emplace_back(Text);
    }
    ComparisonIndex = Entry->second;
}

std::string FName::ToString() const
{
    return IsNone() ? std::string("None") : Table().Spellings[ComparisonIndex];
}

bool FName::LexicalLess(const FName& Other) const
{
    // Compares text because indices follow the order of creation, not the alphabet.
    return VNString::CompareIgnoreCase(ToString(), Other.ToString()) < 0;
}
