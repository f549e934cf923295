// The admin panel's tab table against the catalogue: every section an admin may
// change is on exactly one tab, and every tab names sections that exist.
#include "Vorna/Settings/VNSettingCatalogue.h"
#include "Vorna/UI/VNAdminTabs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// The label of the tab at an index the lookups gave; "none" for -1.
std::string LabelAt(int32 Tab)
{
    return Tab >= 0 && Tab < static_cast<int32>(AdminTabs().size()) ? AdminTabs()[Tab].Label : (Tab == -1 ? "none" : "?");
}
} // namespace

TEST(AdminTabs, EverySectionOfTheCatalogueIsOnExactlyOneTab)
{
    std::map<std::string, int32> Shown;
    for (const FVNAdminTab& Tab : AdminTabs())
    {
        SCOPED_TRACE(Tab.Label);
        if (Tab.Section)
        {
            EXPECT_NE(FindSettingSectionClass(Tab.Section), nullptr) << Tab.Section << " is a plain section";
            ++Shown[Tab.Section];
        }
        for (const FVNArrayTab& Array : Tab.Arrays)
        {
            EXPECT_NE(FindSettingArrayByRowSection(Array.RowSection), nullptr) << Array.RowSection;
            ++Shown[Array.RowSection];
        }
        EXPECT_TRUE(Tab.Section || !Tab.Arrays.empty() || Tab.bQuickPage) << "a tab lists something";
    }
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        EXPECT_EQ(Shown[Row.Section], 1) << Row.Section;
    }
}

TEST(AdminTabs, TabsAreFoundByLabelAndByTheArraysTheyEdit)
{
    const std::pair<const char*, const char*> ByLabel[] = {
        {"Quick", "Quick"}, {"player", "Player"}, {"FORGE ITEMS", "Forge items"}, {"Forge", "none"}, {"", "none"}};
    for (const auto& [Label, Tab] : ByLabel)
    {
        EXPECT_EQ(LabelAt(FindAdminTab(Label)), Tab) << Label;
    }
    const std::pair<const char*, const char*> ByArray[] = {{"Kind", "Kinds"},     {"material", "Forge items"},
                                                           {"Wheel", "Forge items"}, {"Kinds", "none"},
                                                           {"Forging", "none"},    {"", "none"}};
    for (const auto& [RowSection, Tab] : ByArray)
    {
        EXPECT_EQ(LabelAt(FindAdminTabEditing(RowSection)), Tab) << RowSection;
    }
}
