// The menus drawn with the widget kit in headless ImGui frames and used with
// the mouse the way a person uses it: the slider dragged to a place, buttons
// and rows clicked, an address typed and entered.
#include "Crafting/SmithyTestWorld.h"
#include "UI/MenuTestSupport.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/UI/VNDestinationMenu.h"
#include "Vorna/UI/VNForgeMenu.h"
#include "Vorna/UI/VNMenu.h"

#include "Framework/PlayerController.h"

#include "Core/Format.h"
#include "HeadlessUI.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Fixture without HUD or viewport: a test builds a menu itself, draws it through FHeadlessUI and
// reads positions back from the widget trace. OnClosed adds to Closed, so a test sees both that a
// menu closed and how often.
class FMenuClickTest : public FSmithyTest
{
protected:
    void SetUp() override
    {
        FSmithyTest::SetUp();
        Player = World->SpawnActor<APlayerController>();
        Player->Possess(Character);
        UI = std::make_unique<FHeadlessUI>(1280.0f, 720.0f);
    }
    void TearDown() override
    {
        UI.reset();
        FSmithyTest::TearDown();
    }
    // The returned function holds Widget by reference and draws it whenever a frame runs, so the
    // widget must outlive it. The size matches the one FHeadlessUI is made with; with another size
    // the menu would lay itself out for a different screen.
    std::function<void()> Drawing(SWidget& Widget)
    {
        return [&Widget] { Widget.Draw(FWidgetDrawContext{1280.0f, 720.0f, true}); };
    }
    // A few frames, so the panel has found its size and place before anything is clicked.
    void Settle(SWidget& Widget)
    {
        for (int32 Frame = 0; Frame < 3; ++Frame)
        {
            UI->Frame(Drawing(Widget));
        }
    }
    // Clicks the middle (or a share along) of the first traced item of Kind showing Text.
    bool ClickText(EWidgetKind Kind, std::string_view Text, SWidget& Widget, float Along = 0.5f)
    {
        // Settling first means the trace shows the widget as it looks now, after earlier clicks.
        // False means that no such item was drawn and nothing was clicked. True says only that the
        // click was made, not that the item reacted.
        Settle(Widget);
        const FWidgetTraceItem* Item = UI->GetTrace().Find(Kind, Text);
        if (!Item)
        {
            return false;
        }
        // Along is a share of the width: an item at X 100 and 200 wide is clicked at 200 with 0.5
        // and at 250 with 0.75.
        UI->Click(Item->X + Item->Width * Along, Item->Y + Item->Height * 0.5f, Drawing(Widget));
        return true;
    }

    FPrefsScope Prefs;
    APlayerController* Player = nullptr;
    std::unique_ptr<FHeadlessUI> UI;
    int32 Closed = 0;
};
} // namespace

TEST_F(FMenuClickTest, TheSliderSetsTheSensitivityWhereItIsClickedAndResumeCloses)
{
    // The range is fixed here because the expected value below is worked out from it.
    GetMutableDefault<UVNPlayerSettings>()->MenuSensitivityMin = 0.2f;
    GetMutableDefault<UVNPlayerSettings>()->MenuSensitivityMax = 3.0f;
    SetPrefMouseSensitivity(1.0f);
    SVNMenu::FArguments Args;
    Args.OwningPlayer = Player;
    Args.OnClosed = [this] { ++Closed; };
    SVNMenu Menu(std::move(Args));

    Settle(Menu);
    const FWidgetTraceItem* Slider = UI->GetTrace().FindById(EWidgetKind::Slider, "slider");
    ASSERT_NE(Slider, nullptr);
    UI->Click(Slider->X + Slider->Width * 0.75f, Slider->Y + Slider->Height * 0.5f, Drawing(Menu));
    // The range spans 3.0 - 0.2 = 2.8, so a click three quarters along should give 0.2 + 2.1 =
    // 2.3. The tolerance of 0.15 is about a twentieth of the range.
    EXPECT_NEAR(GetPrefMouseSensitivity(), 0.2f + 0.75f * 2.8f, 0.15f);
    // The trace describes the last frame drawn, so one more frame is run after the change before
    // the new number is looked for.
    UI->Frame(Drawing(Menu));
    EXPECT_NE(UI->GetTrace().Find(EWidgetKind::Text, VNPrintf("%.2f", GetPrefMouseSensitivity())), nullptr)
        << "the value beside the slider follows it";

    ASSERT_TRUE(ClickText(EWidgetKind::Button, "Resume", Menu));
    EXPECT_EQ(Closed, 1);
}

TEST_F(FMenuClickTest, AnAddressTypedAndEnteredIsCheckedBeforeJoining)
{
    SetPrefJoinAddress("");
    SVNMenu::FArguments Args;
    Args.OwningPlayer = Player;
    Args.OnClosed = [this] { ++Closed; };
    SVNMenu Menu(std::move(Args));
    Settle(Menu);
    // The box is found by the address the preference hands back and not by a fixed text, since
    // that is what the menu starts with.
    const FWidgetTraceItem* Box = UI->GetTrace().Find(EWidgetKind::TextBox, GetPrefJoinAddress());
    ASSERT_NE(Box, nullptr);
    // A click near the left edge gives the box the keyboard; the keys below would not reach it
    // otherwise.
    UI->Click(Box->X + 20.0f, Box->Y + Box->Height * 0.5f, Drawing(Menu));
    // Forty presses clear up to forty characters in front of the caret, and presses on an empty
    // box change nothing.
    for (int32 Erase = 0; Erase < 40; ++Erase)
    {
        UI->TapKey(ImGuiKey_Backspace, Drawing(Menu));
    }
    UI->Type("host?Name=x", Drawing(Menu));
    UI->TapKey(ImGuiKey_Enter, Drawing(Menu));
    UI->Frame(Drawing(Menu));
    // A refused address leaves the menu open and the typed text in place, so the player can
    // correct it.
    EXPECT_EQ(Closed, 0);
    EXPECT_EQ(Menu.GetTypedAddress(), "host?Name=x");
    EXPECT_NE(UI->GetTrace().Find(EWidgetKind::Text, "Type the server's address, e.g. play.vorna.game:7777"), nullptr)
        << "the refusal is shown under the box";
}

TEST_F(FMenuClickTest, ARowClickedStartsThatTrip)
{
    GetMutableDefault<UVNGatewaySettings>()->bDiscovery = false;
    GetMutableDefault<UVNGatewaySettings>()->InteractRange = 3.0f;
    // The character stands 150 units from the gateway it leaves by. Measured from that gateway,
    // Mill is 39850 away and Peak 60150, so Peak is second by distance as well as in the list
    // passed in.
    Character->SetActorLocation(FVector(0.0, -3000.0, Character->GetActorLocation().Z));
    AVNGateway* From = World->SpawnActor<AVNGateway>(FTransform(FVector(150.0, -3000.0, 0.0)));
    AVNGateway* Mill = World->SpawnActor<AVNGateway>(FTransform(FVector(40000.0, -3000.0, 0.0)));
    AVNGateway* Peak = World->SpawnActor<AVNGateway>(FTransform(FVector(-60000.0, -3000.0, 0.0)));
    Mill->GatewayName = "Mill";
    Peak->GatewayName = "Peak";
    SVNDestinationMenu::FArguments Args;
    Args.OwningPlayer = Player;
    Args.Gateway = From;
    Args.Destinations = {Mill, Peak};
    Args.OnClosed = [this] { ++Closed; };
    SVNDestinationMenu Picker(std::move(Args));

    Settle(Picker);
    const FWidgetTraceItem* Row = nullptr;
    for (const FWidgetTraceItem& Item : UI->GetTrace().GetItems())
    {
        // Compares just the start of the row's text, so whatever follows the name does not matter.
        // Row keeps its value on items that do not match and stays null when none does.
        Row = Item.Kind == EWidgetKind::Button && Item.Text.starts_with("2.  Peak") ? &Item : Row;
    }
    ASSERT_NE(Row, nullptr);
    UI->Click(Row->X + Row->Width * 0.5f, Row->Y + Row->Height * 0.5f, Drawing(Picker));
    EXPECT_EQ(Closed, 1);
    // Asks the travel subsystem, so the click must have started a real trip for this character and
    // not merely closed the picker.
    const FVNTrip* Trip = UVNTravelSubsystem::Get(World)->IsTravelling(Character);
    ASSERT_NE(Trip, nullptr);
    EXPECT_EQ(Trip->To, Peak);
}

TEST_F(FMenuClickTest, AGreyedPatternCannotBeClickedAndAnOpenOneLeadsToTheMetals)
{
    // With a tier 1 anvil the axe head, which needs tier 2, is drawn greyed while the gladius can
    // be chosen.
    Smithy->AnvilTier = 1;
    StandAt(EVNStation::Bench);
    SVNForgeMenu::FArguments Args;
    Args.Owner = Player;
    Args.Smithy = Smithy;
    Args.OnClosed = [this] { ++Closed; };
    SVNForgeMenu Picker(std::move(Args));

    Settle(Picker);
    const FWidgetTraceItem* Axe = UI->GetTrace().Find(EWidgetKind::Button, "3.  Axe head    20 cm long    needs a tier 2 anvil");
    ASSERT_NE(Axe, nullptr);
    EXPECT_FALSE(Axe->bEnabled);
    // Copied because Axe points into the trace, and ClickText draws new frames before it searches
    // for the text.
    const std::string AxeRow = Axe->Text;
    // True here means that the greyed row was found and clicked; the check after it shows that the
    // click had no effect.
    ASSERT_TRUE(ClickText(EWidgetKind::Button, AxeRow, Picker));
    EXPECT_FALSE(Picker.IsChoosingMetal());
    // Choosing takes two steps in the same widget: a pattern turns the list into metals, numbered
    // from 1 again, and a metal closes the picker and hands over the bar.
    ASSERT_TRUE(ClickText(EWidgetKind::Button, "1.  Gladius    83 cm long", Picker));
    ASSERT_TRUE(Picker.IsChoosingMetal());
    ASSERT_TRUE(ClickText(EWidgetKind::Button, "1.  Bronze    works from 500 C, up to hardness 45", Picker));
    EXPECT_EQ(Closed, 1);
    ASSERT_NE(Bar(), nullptr);
}
