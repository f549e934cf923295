// The HUD hosting the menus on a headless viewport: what opens them, that a
// held input is let go first, one menu at a time, and closing gives the game
// its input back.
#include "Crafting/SmithyTestWorld.h"
#include "UI/MenuTestSupport.h"

#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/UI/VNDestinationMenu.h"
#include "Vorna/UI/VNForgeMenu.h"
#include "Vorna/UI/VNHUD.h"
#include "Vorna/UI/VNMenu.h"

#include "UI/GameViewport.h"

#include "Framework/PlayerController.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Test fixture that puts a controller, its HUD and a headless viewport around the smith's
// Character. The HUD is spawned with the controller as Owner and then set on it, so both know each
// other before a test opens a menu.
class FHUDMenusTest : public FSmithyTest
{
protected:
    void SetUp() override
    {
        FSmithyTest::SetUp();
        Viewport = FGameViewport::CreateHeadless();
        Player = World->SpawnActor<APlayerController>();
        Player->Possess(Character);
        FActorSpawnParameters Params;
        Params.Owner = Player;
        HUD = World->SpawnActor<AVNHUD>(FTransform::Identity, Params);
        Player->SetHUD(HUD);
    }
    void TearDown() override
    {
        // Teardown runs backwards through SetUp: the viewport and the widgets it holds go first,
        // then what the base fixture built.
        Viewport.reset();
        FSmithyTest::TearDown();
    }
    // Open means four things at once: the viewport holds the widget, it has the keyboard focus,
    // input goes to the UI alone and the cursor shows. A null widget gives false before the
    // viewport is asked.
    bool IsOpen(const std::shared_ptr<SWidget>& Widget) const
    {
        return Widget && Viewport->GetWidgets().Contains(Widget.get()) && Viewport->GetWidgets().GetKeyboardFocus() == Widget &&
               Player->bUIOnlyInput && Player->bShowMouseCursor;
    }

    FPrefsScope Prefs;
    std::unique_ptr<FGameViewport> Viewport;
    APlayerController* Player = nullptr;
    AVNHUD* HUD = nullptr;
};
} // namespace

TEST_F(FHUDMenusTest, EachMenuLetsGoOfHeldInputsAndClosingGivesInputBack)
{
    AVNGateway* From = World->SpawnActor<AVNGateway>(FTransform(FVector(0.0, -300.0, 0.0)));
    AVNGateway* To = World->SpawnActor<AVNGateway>(FTransform(FVector(40000.0, 0.0, 0.0)));
    struct FCase
    {
        const char* Name;
        std::function<void()> Open;
        // The casts below return a pointer, which becomes true when the widget is of that kind and
        // false when the cast gives null.
        std::function<bool(const SWidget*)> IsKind;
    };
    const FCase Cases[] = {
        {"the pause menu", [&] { HUD->OpenMenu(); }, [](const SWidget* W) { return dynamic_cast<const SVNMenu*>(W); }},
        {"the destination picker", [&] { HUD->OpenDestinationMenu(From, {To, From}); },
         [](const SWidget* W) { return dynamic_cast<const SVNDestinationMenu*>(W); }},
        {"the forge picker", [&] { HUD->OpenForgeMenu(Smithy); },
         [](const SWidget* W) { return dynamic_cast<const SVNForgeMenu*>(W); }},
    };
    // The cases share one HUD, so a menu that left anything behind after closing would fail the
    // next round.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Set again in each round before opening, so finding it false afterwards shows that
        // opening this menu let it go.
        Character->GetVNMovement()->SetSprintHeld(true);
        SetPrefMouseSensitivity(1.25f);
        Case.Open();
        // This shared pointer is compared after the second open request, which must neither
        // replace the widget nor add another to the viewport.
        const std::shared_ptr<SWidget> Widget = HUD->GetOpenWidget();
        ASSERT_TRUE(IsOpen(Widget));
        EXPECT_TRUE(Case.IsKind(Widget.get()));
        EXPECT_FALSE(Character->GetVNMovement()->GetMoveInput().bSprintHeld) << "a hold never stays pressed under a menu";

        HUD->OpenMenu();
        EXPECT_EQ(HUD->GetOpenWidget(), Widget) << "one menu at a time";
        EXPECT_EQ(Viewport->GetWidgets().Num(), 1);

        // Escape goes in through the viewport's widgets and not through the HUD, so the menu
        // itself has to handle the key and tell the HUD that it closed.
        EXPECT_TRUE(Viewport->GetWidgets().RouteKeyDown(EKeys::Escape, false));
        EXPECT_EQ(HUD->GetOpenWidget(), nullptr);
        EXPECT_EQ(Viewport->GetWidgets().Num(), 0);
        EXPECT_FALSE(Player->bUIOnlyInput);
        EXPECT_FALSE(Player->bShowMouseCursor);
        EXPECT_NE(Prefs.SavedText().find("1.25"), std::string::npos) << "closing saves the preferences";
    }
}

TEST_F(FHUDMenusTest, EAtTheWorkbenchWithoutABarOpensTheForgePicker)
{
    StandAt(EVNStation::Bench);
    ASSERT_TRUE(Smith->Interact());
    EXPECT_TRUE(dynamic_cast<const SVNForgeMenu*>(HUD->GetOpenWidget().get()));
    EXPECT_TRUE(Lines.empty()) << "the picker, not the server's line";
    // Clears the picker from the HUD by hand. Otherwise the null check at the end would see this
    // picker and not the result of the second Interact.
    HUD->OnWidgetClosed();

    ASSERT_TRUE(Pick("Knife", "Iron"));
    StandAt(EVNStation::Bench);
    ASSERT_TRUE(Smith->Interact());
    EXPECT_EQ(HUD->GetOpenWidget(), nullptr) << "with a bar the workbench finishes the piece";
}
