// The forge picker without drawing: patterns then metals, greyed rows and what
// they need, refusals, the keys, and the bar a metal choice hands the player.
#include "Crafting/SmithyTestWorld.h"

#include "Vorna/UI/VNForgeMenu.h"

#include "Framework/PlayerController.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Stands a player at a smithy's bench and works the menu through its row texts and its key
// handler. The menu has two stages: picking a pattern leads to the metals, and picking a metal
// closes it and asks for a bar, which the tests then look up. They also change the smithy and the
// forging settings while a menu is open, to pin down what is read anew at each press and what is
// remembered.
class FForgeMenuTest : public FSmithyTest
{
protected:
    void SetUp() override
    {
        FSmithyTest::SetUp();
        Player = World->SpawnActor<APlayerController>();
        Player->Possess(Character);
        StandAt(EVNStation::Bench);
    }
    std::shared_ptr<SVNForgeMenu> Open()
    {
        SVNForgeMenu::FArguments Args;
        Args.Owner = Player;
        Args.Smithy = Smithy;
        Args.OnClosed = [this] { ++Closed; };
        return std::make_shared<SVNForgeMenu>(std::move(Args));
    }
    // The footer is the last row; back() needs a list that isn't empty.
    static std::string Footer(const SVNForgeMenu& Menu) { return Menu.GetList().Texts().back(); }

    APlayerController* Player = nullptr;
    int32 Closed = 0;
};
} // namespace

TEST_F(FForgeMenuTest, ATierTwoPatternIsGreyAtATierOneAnvil)
{
    // Set before Open, so that the first list read already shows the low tiers.
    Smithy->AnvilTier = 1;
    Smithy->FurnaceTier = 1;
    const std::shared_ptr<SVNForgeMenu> Menu = Open();
    EXPECT_EQ(Menu->GetList().Texts(),
              (std::vector<std::string>{
                  "What will you make?", "1.  Gladius    83 cm long", "2.  Knife    26 cm long",
                  "3.  Axe head    20 cm long    needs a tier 2 anvil",
                  "This smithy: a charcoal forge (tier 1), a tier 1 anvil.  Click one or press its number. Esc or "
                  "Tab: close."}));
    const FVNMenuItem* Axe = Menu->GetList().FindHolding("Axe head");
    ASSERT_NE(Axe, nullptr);
    EXPECT_FALSE(Axe->bEnabled);
    EXPECT_EQ(Axe->Colour.R, 0.6f) << "greyed";
    EXPECT_TRUE(Menu->GetList().FindHolding("Gladius")->bEnabled);

    struct FRefusal
    {
        const char* Name;
        std::function<bool()> Try;
        bool bHandled;
    };
    // The result says whether the input was taken, not whether it did anything: number keys give
    // true even when refused, while a press on a grey row gives false.
    const FRefusal Refusals[] = {
        {"clicking the grey row", [&] { return Menu->GetList().Press(Axe->Text); }, false},
        {"its number", [&] { return Menu->OnKeyDown(EKeys::Three); }, true},
        {"a number with no row is still taken", [&] { return Menu->OnKeyDown(EKeys::Nine); }, true},
        {"other keys are not", [&] { return Menu->OnKeyDown(EKeys::E); }, false},
    };
    for (const FRefusal& Refusal : Refusals)
    {
        SCOPED_TRACE(Refusal.Name);
        EXPECT_EQ(Refusal.Try(), Refusal.bHandled);
        EXPECT_FALSE(Menu->IsChoosingMetal());
        EXPECT_EQ(Closed, 0);
    }
    // The menu stays open while the tier changes, and the key refused a moment ago now works.
    Smithy->AnvilTier = 2;
    EXPECT_TRUE(Menu->OnKeyDown(EKeys::Three)) << "the check reads the smithy's tier now";
    EXPECT_TRUE(Menu->IsChoosingMetal());
}

TEST_F(FForgeMenuTest, MetalsNameTheFurnaceTheyNeedAndEscapeGoesBack)
{
    struct FCase
    {
        const char* Name;
        int32 SteelTier;
        bool bNoFurnaces;
        const char* SteelNeed;
        const char* FooterFurnace;
    };
    // The case without furnaces must stay last: clearing the rows isn't undone inside the loop, so
    // a case after it would find none either.
    const FCase Cases[] = {
        {"the next furnace row", 2, false, "needs a coke forge (tier 2)", "a charcoal forge (tier 1)"},
        {"beyond the rows names the last one", 5, false, "needs a blast furnace (tier 5)", "a charcoal forge (tier 1)"},
        {"no furnace rows at all", 2, true, "needs a better furnace (tier 2)", "a furnace (tier 1)"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The cases share one fixture, and the case before left this at 1.
        Closed = 0;
        Forging().Materials[static_cast<size_t>(MetalIndex("Steel"))].FurnaceTier = Case.SteelTier;
        if (Case.bNoFurnaces)
        {
            Forging().Furnaces.clear();
        }
        const std::shared_ptr<SVNForgeMenu> Menu = Open();
        // Picks the gladius, as only the metal list shows what steel needs.
        ASSERT_TRUE(Menu->OnKeyDown(EKeys::One));
        EXPECT_EQ(Menu->GetList().Texts().front(), "A gladius: in which metal?");
        const FVNMenuItem* Steel = Menu->GetList().FindHolding("Steel");
        ASSERT_NE(Steel, nullptr);
        EXPECT_NE(Steel->Text.find(Case.SteelNeed), std::string::npos) << Steel->Text;
        EXPECT_FALSE(Steel->bEnabled);
        EXPECT_NE(Footer(*Menu).find(Case.FooterFurnace), std::string::npos) << Footer(*Menu);
        EXPECT_TRUE(Footer(*Menu).ends_with("Esc or Tab: back."));

        EXPECT_TRUE(Menu->OnKeyDown(EKeys::Three)) << "steel is refused";
        EXPECT_EQ(Closed, 0);
        // Escape here and Tab below act alike: the first press goes back to the patterns, the next
        // one closes. Closed stays 0 in between.
        EXPECT_TRUE(Menu->OnKeyDown(EKeys::Escape));
        EXPECT_FALSE(Menu->IsChoosingMetal());
        EXPECT_TRUE(Footer(*Menu).ends_with("Esc or Tab: close."));
        EXPECT_EQ(Closed, 0);
        EXPECT_TRUE(Menu->OnKeyDown(EKeys::Tab));
        EXPECT_EQ(Closed, 1);
    }
}

TEST_F(FForgeMenuTest, ChoosingAMetalHandsThePlayerABar)
{
    const std::shared_ptr<SVNForgeMenu> Menu = Open();
    // The pattern is picked by its row's full text and the metal by number, so both ways in are
    // used. Press needs the text exactly, spaces included.
    ASSERT_TRUE(Menu->GetList().Press("2.  Knife    26 cm long"));
    ASSERT_TRUE(Menu->OnKeyDown(EKeys::Two));
    EXPECT_EQ(Closed, 1);
    ASSERT_NE(Bar(), nullptr);
    // Compared through lookups by name, so reordering the settings can't make a wrong bar look
    // right.
    EXPECT_EQ(Bar()->PatternIndex, PatternIndex("Knife"));
    EXPECT_EQ(Bar()->MaterialIndex, MetalIndex("Iron"));
}

TEST_F(FForgeMenuTest, AChoiceGoneFromTheSettingsShowsThePatternsAgain)
{
    const std::shared_ptr<SVNForgeMenu> Menu = Open();
    ASSERT_TRUE(Menu->OnKeyDown(EKeys::Two));
    // The knife was the second pattern, index 1; with one pattern left that index points past the
    // end. The menu then counts as not choosing a metal, yet still holds the choice until Escape
    // clears it.
    Forging().Patterns.resize(1);
    EXPECT_FALSE(Menu->IsChoosingMetal());
    EXPECT_TRUE(Menu->OnKeyDown(EKeys::Escape));
    EXPECT_EQ(Closed, 0) << "the first Escape only forgets the choice";
    EXPECT_TRUE(Menu->OnKeyDown(EKeys::Escape));
    EXPECT_EQ(Closed, 1);
}

TEST_F(FForgeMenuTest, WithTheSmithyGoneTheRowsReadTierOneAndTheKeysStillChoose)
{
    // Tier 3 would allow the axe head, so the tier 1 in the footer below can't come from the
    // smithy's last state.
    Smithy->AnvilTier = 3;
    const std::shared_ptr<SVNForgeMenu> Menu = Open();
    Smithy->Destroy();
    // The axe head needs a tier 2 anvil and the rows now read tier 1, but the key's check needs a
    // smithy to ask.
    ASSERT_TRUE(Menu->OnKeyDown(EKeys::Three)) << "no smithy, no tier check";
    EXPECT_TRUE(Menu->IsChoosingMetal());
    EXPECT_TRUE(Footer(*Menu).starts_with("This smithy: a charcoal forge (tier 1), a tier 1 anvil."));
    EXPECT_FALSE(Menu->GetList().FindHolding("Steel")->bEnabled);
    // Steel is grey, yet its number is accepted for the same reason. The menu closes as after a
    // good choice, and the refusal shows only in the missing bar.
    EXPECT_TRUE(Menu->OnKeyDown(EKeys::Three));
    EXPECT_EQ(Closed, 1);
    EXPECT_EQ(Bar(), nullptr) << "the server finds no smithy to take the bar at";
}
