/*
 * Holds the admin panel's tabs in one constant table and finds a tab's index by its label or by a
 * row section it edits. Both searches give an index into the span that AdminTabs returns, or -1,
 * which callers must test before indexing.
 */
#include "Vorna/UI/VNAdminTabs.h"

#include "Core/StringUtil.h"

namespace
{
constexpr FVNArrayTab KindsArrays[] = {{"Kind", "Kinds"}};
constexpr FVNArrayTab ForgeItemArrays[] = {
    {"Pattern", "Patterns"}, {"Material", "Metals"}, {"Furnace", "Furnaces"}, {"Wheel", "Wheels"}};

constexpr const char* ForgingNote =
    "The starting bar's settings (Shaping: Stock length and width share) and the grid's cell size apply to the next "
    "bar picked at the workbench; the rest at once. Each pattern, metal, furnace and wheel: Forge items.";

constexpr FVNAdminTab GTabs[] = {
    FVNAdminTab("Quick").WithGateways().WithQuickPage(),
    FVNAdminTab("Gateways & Trips").WithGateways().Listing("Gateways"),
    FVNAdminTab("Pathway").Listing("Pathway"),
    FVNAdminTab("Creatures").Listing("Creatures"),
    FVNAdminTab("Kinds").Editing(KindsArrays),
    FVNAdminTab("Drop Points").Listing("Drops"),
    FVNAdminTab("Player").Listing("Player"),
    FVNAdminTab("Forging").WithNote(ForgingNote).Listing("Forging"),
    FVNAdminTab("Forge items").Editing(ForgeItemArrays),
};
} // namespace

std::span<const FVNAdminTab> AdminTabs()
{
    return GTabs;
}

// Case is ignored and the first match wins, so labels must differ by more than case.
int32 FindAdminTab(std::string_view Label)
{
    for (size_t At = 0; At < std::size(GTabs); ++At)
    {
        if (VNString::EqualsIgnoreCase(GTabs[At].Label, Label))
        {
            return static_cast<int32>(At);
        }
    }
    return -1;
}

// A tab can edit several arrays, and each leads to it: the four sections in ForgeItemArrays all
// give index 8. Tabs without arrays are passed over.
int32 FindAdminTabEditing(std::string_view RowSection)
{
    for (size_t At = 0; At < std::size(GTabs); ++At)
    {
        for (const FVNArrayTab& Array : GTabs[At].Arrays)
        {
            if (VNString::EqualsIgnoreCase(Array.RowSection, RowSection))
            {
                return static_cast<int32>(At);
            }
        }
    }
    return -1;
}
