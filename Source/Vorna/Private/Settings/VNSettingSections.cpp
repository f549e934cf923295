// The catalogue's sections in catalogue order, each with the settings class that
// holds its values, and the catalogue's rows built from their field lists: a plain
// section's rows are its settings class's, an array section's those of its list's
// entry structure (the array table in VNSettingCatalogue.cpp names the list).
// Within a section the rows keep the list's declaration order.
#include "Vorna/Settings/VNCreatureKind.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNSettingCatalogue.h"

#include "Core/StringUtil.h"

#include <vector>

// What the row lines of a field list turn into (VN_SETTING_ROWS).
namespace Vorna::SettingRows
{
struct FLimits
{
    float Min = VNSettingUnset;
    float Max = VNSettingUnset;
};

constexpr FLimits NoLimit{};

constexpr FLimits AtLeast(float Min)
{
    return FLimits{Min, VNSettingUnset};
}

constexpr FLimits Between(float Min, float Max)
{
    return FLimits{Min, Max};
}

constexpr FLimits Slider(float Min, float Max)
{
    return FLimits{Min, Max};
}

// The section is filled in when the catalogue is put together.
constexpr FVNSettingRow Numeric(int32 Kind, const char* Name, const char* Group, FLimits Clamp, FLimits UI,
                                const char* Description)
{
    return FVNSettingRow{"", Kind, Name, Group, Clamp.Min, Clamp.Max, UI.Min, UI.Max, Description};
}

constexpr FVNSettingRow Plain(int32 Kind, const char* Name, const char* Group, const char* Description)
{
    return Numeric(Kind, Name, Group, NoLimit, NoLimit, Description);
}
} // namespace Vorna::SettingRows

namespace
{
using namespace Vorna::SettingRows;

struct FSection
{
    const char* Name;
    UClass* (*Class)(); // a plain section's settings class; null for a list's entries
    std::span<const FVNSettingRow> (*Rows)();
};

#define VN_SECTION(Name, Class, List)                                                                                 \
    FSection                                                                                                          \
    {                                                                                                                 \
        Name, Class, [] {                                                                                             \
            static constexpr FVNSettingRow Rows[] = {VN_SETTING_ROWS(List)};                                          \
            return std::span<const FVNSettingRow>(Rows);                                                              \
        }                                                                                                             \
    }

constexpr FSection GSections[] = {
    VN_SECTION("Player", &UVNPlayerSettings::StaticClass, VN_PLAYER_SETTINGS),
    VN_SECTION("Gateways", &UVNGatewaySettings::StaticClass, VN_GATEWAY_SETTINGS),
    VN_SECTION("Pathway", &UVNPathwaySettings::StaticClass, VN_PATHWAY_SETTINGS),
    VN_SECTION("Kind", nullptr, VN_CREATURE_KIND_FIELDS),
    VN_SECTION("Creatures", &UVNCreatureSettings::StaticClass, VN_CREATURE_SETTINGS),
    VN_SECTION("Drops", &UVNDropSettings::StaticClass, VN_DROP_SETTINGS),
    VN_SECTION("Forging", &UVNForgingSettings::StaticClass, VN_FORGING_SETTINGS),
    VN_SECTION("Material", nullptr, VN_FORGE_MATERIAL_FIELDS),
    VN_SECTION("Pattern", nullptr, VN_FORGE_PATTERN_FIELDS),
    VN_SECTION("Furnace", nullptr, VN_FURNACE_TIER_FIELDS),
    VN_SECTION("Wheel", nullptr, VN_WHEEL_TIER_FIELDS),
};

#undef VN_SECTION
} // namespace

std::span<const FVNSettingRow> SettingCatalogue()
{
    static const std::vector<FVNSettingRow> Rows = [] {
        std::vector<FVNSettingRow> Made;
        for (const FSection& Section : GSections)
        {
            for (FVNSettingRow Row : Section.Rows())
            {
                Row.Section = Section.Name;
                Made.push_back(Row);
            }
        }
        return Made;
    }();
    return Rows;
}

UClass* FindSettingSectionClass(std::string_view Section)
{
    for (const FSection& Entry : GSections)
    {
        if (Entry.Class && VNString::EqualsIgnoreCase(Entry.Name, Section))
        {
            return Entry.Class();
        }
    }
    return nullptr;
}
