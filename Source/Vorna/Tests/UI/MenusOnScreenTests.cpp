// The menus as a player meets them: a standalone game on an offscreen window,
// the virtual input device for the keys, and pictures checked for structure
// (the shade, the panel, the rows) rather than against stored images. The
// offscreen window never gets the mouse's focus, so a click is its item's
// action, run the way the button runs it.
#include "Crafting/SmithyTestWorld.h"
#include "UI/MenuTestSupport.h"

#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Game/VNGameState.h"
#include "Vorna/Game/VNPlayerController.h"
#include "Vorna/Settings/VNSettingValues.h"
#include "Vorna/UI/SVNAdminPanel.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/UI/VNDestinationMenu.h"
#include "Vorna/UI/VNForgeMenu.h"
#include "Vorna/UI/VNHUD.h"
#include "Vorna/UI/VNMenu.h"

#include "UI/GameViewport.h"

#include "Framework/PlayerController.h"
#include "Input/VirtualInputDevice.h"
#include "Render/Image.h"
#include "Render/Screenshot.h"

#include "OffscreenViewport.h"
#include "SettingsScope.h"


#include <gtest/gtest.h>

#include <array>

#include <SDL.h>
#include <imgui_internal.h>

namespace
{
// Some checks read fixed pixels, such as x 4 and x 20 at half height, so changing the size means
// checking those points again.
constexpr int32 Width = 640;
constexpr int32 Height = 360;

// Fixture that runs the whole path from key to picture: Device feeds the viewport, Frames moves
// everything on, and tests read the HUD's open widget, the widget trace or a screenshot. Nothing
// happens between calls to Frames, so a key tap has no effect until some frames have run.
class FMenusOnScreenTest : public FSmithyTest
{
protected:
    void SetUp() override
    {
        FSmithyTest::SetUp();
        std::string Error;
        Viewport = OpenOffscreenViewport(Width, Height, Error);
        if (!Viewport)
        {
            // Skipping returns from SetUp at once, with Viewport null and neither Player nor HUD
            // spawned. TearDown still runs afterwards, which is why it checks Viewport.
            GTEST_SKIP() << "No OpenGL 3.3 window here: " << Error;
        }
        Viewport->AddInputDevice(&Device);
        Player = World->SpawnActor<APlayerController>();
        Player->Possess(Character);
        FActorSpawnParameters Params;
        Params.Owner = Player;
        HUD = World->SpawnActor<AVNHUD>(FTransform::Identity, Params);
        Player->SetHUD(HUD);
        Frames(2);
    }
    void TearDown() override
    {
        if (Viewport)
        {
            // The viewport was given a pointer to Device, a member of this fixture, so the device
            // is taken out before the viewport goes.
            Viewport->RemoveInputDevice(&Device);
        }
        Viewport.reset();
        FSmithyTest::TearDown();
    }

    // Frames as the engine loop runs them: input, the world, the picture.
    void Frames(int32 Count)
    {
        for (int32 Frame = 0; Frame < Count; ++Frame)
        {
            // Input comes first so that the world tick and the picture of the same frame can
            // already show what a key did.
            Viewport->ProcessInput(World, FrameTime);
            World->Tick(FrameTime);
            Viewport->Draw(World, FrameTime);
        }
    }
    FImage Shoot(const char* Name)
    {
        // The request is met by the next frame drawn, so taking a picture also moves the world on
        // by one frame. A failed load is reported but does not stop the test.
        Viewport->RequestScreenshot(Name);
        Frames(1);
        FImage Image;
        std::string Error;
        EXPECT_TRUE(VNScreenshot::LoadPng(Viewport->GetLastScreenshotPath(), Image, Error)) << Error;
        return Image;
    }
    // The virtual device points at the middle of a traced widget and clicks it, as the mouse would.
    void Click(const FWidgetTraceItem& Item)
    {
        // Item may lie in the trace that the next frame refills, so its rectangle is read before
        // any frame runs. Moving, pressing and releasing are then spread over separate frames, so
        // that the UI sees the pointer over the item before the button goes down, and sees it down
        // before it comes up.
        Device.PointAt(Item.X + Item.Width * 0.5f, Item.Y + Item.Height * 0.5f);
        Frames(1);
        Device.PressKey(EKeys::LeftMouseButton);
        Frames(1);
        Device.ReleaseKey(EKeys::LeftMouseButton);
        Frames(2);
    }
    // The game's own controller in place of the plain one: a standalone player, so an admin.
    AVNPlayerController* PlayAsAdmin()
    {
        // The fixture's Player is destroyed here and HUD still points to the one made for it.
        // After this call a test should use the returned controller and its GetHUD().
        Player->Destroy();
        AVNPlayerController* Admin = World->SpawnActor<AVNPlayerController>();
        Admin->Possess(Character);
        FActorSpawnParameters Params;
        Params.Owner = Admin;
        Admin->SetHUD(World->SpawnActor<AVNHUD>(FTransform::Identity, Params));
        Frames(2);
        return Admin;
    }
    static bool Overlap(const FWidgetTraceItem& A, const FWidgetTraceItem& B)
    {
        // The comparisons are strict, so rectangles that merely touch do not overlap: one from 0
        // to 10 and one starting at 10 give false.
        return A.X < B.X + B.Width && B.X < A.X + A.Width && A.Y < B.Y + B.Height && B.Y < A.Y + A.Height;
    }
    // A plain sum from 0 to 765, good enough to tell whether one pixel got darker than another.
    static int32 Brightness(const FColor& C) { return C.R + C.G + C.B; }
    // The panel's dark violet (0.07, 0.06, 0.11 linear, 0.96 opaque) over the shaded scene.
    static bool IsPanel(const FColor& C)
    {
        // Green and blue are judged against red, so the test follows the hue and allows for the
        // scene showing through. With red at 70, green may be 50 to 70 and blue 80 to 105: (70,
        // 65, 90) passes, while the grey (70, 70, 70) fails for want of blue.
        return C.R >= 60 && C.R <= 95 && C.G + 20 >= C.R && C.G <= C.R && C.B >= C.R + 10 && C.B <= C.R + 35;
    }
    // A point of the panel: just above its first row, in the middle.
    static FColor PanelPixel(const FImage& Image, const FVNMenuDrawState& Drawn)
    {
        // A rectangle holds left, top, right and bottom, so [1] is the top edge of the first item
        // and 8 pixels higher is bare panel. At least one item must have been drawn, or at()
        // throws.
        return Image.GetPixel(Width / 2, static_cast<int32>(Drawn.ItemRects.at(0)[1]) - 8);
    }

    std::unique_ptr<FGameViewport> Viewport;
    FVirtualInputDevice Device;
    FPrefsScope Prefs;
    APlayerController* Player = nullptr;
    AVNHUD* HUD = nullptr;
};
} // namespace

TEST_F(FMenusOnScreenTest, EAtAGatewayOpensThePickerAndANumberStartsTheTrip)
{
    GetMutableDefault<UVNGatewaySettings>()->bDiscovery = false;
    GetMutableDefault<UVNGatewaySettings>()->InteractRange = 3.0f;
    // The character is placed beside "Here", 150 units away. From that gateway Mill is 39850 away
    // and Peak 60150, which settles the order of the numbered rows.
    Character->SetActorLocation(FVector(0.0, -3000.0, Character->GetActorLocation().Z));
    auto AddGateway = [&](const char* Name, const FVector& Where) {
        AVNGateway* Gateway = World->SpawnActor<AVNGateway>(FTransform(Where));
        Gateway->GatewayName = Name;
        return Gateway;
    };
    AddGateway("Here", FVector(150.0, -3000.0, 0.0));
    AddGateway("Mill", FVector(40000.0, -3000.0, 0.0));
    AddGateway("Peak", FVector(-60000.0, -3000.0, 0.0));
    Frames(2);
    // Taken before the picker opens, to give the undimmed colour of the corner pixel that is
    // compared below.
    const FImage Before = Shoot("BeforePicker");

    Device.TapKey(EKeys::E);
    Frames(3);
    // A plain pointer into a widget that the HUD holds, so it is used only until the picker
    // closes.
    const auto* Picker = dynamic_cast<const SVNDestinationMenu*>(HUD->GetOpenWidget().get());
    ASSERT_NE(Picker, nullptr);
    // Three gateways stand in the world but two rows are expected: the one the player stands at is
    // not offered as a destination.
    EXPECT_EQ(Picker->GetList().Texts().size(), 4u) << "title, two rows, hint";
    const FImage Shown = Shoot("DestinationPicker");
    EXPECT_LT(Brightness(Shown.GetPixel(4, 4)), Brightness(Before.GetPixel(4, 4))) << "the scene is dimmed";
    EXPECT_TRUE(IsPanel(PanelPixel(Shown, Picker->GetDrawState()))) << PanelPixel(Shown, Picker->GetDrawState()).ToString();
    // The two points bracket the panel's left edge: x 20 lies inside it and x 4 still shows the
    // shaded scene.
    EXPECT_TRUE(IsPanel(Shown.GetPixel(20, Height / 2))) << Shown.GetPixel(20, Height / 2).ToString();
    EXPECT_FALSE(IsPanel(Shown.GetPixel(4, Height / 2))) << "the panel is 560 wide in the middle";

    Device.TapKey(EKeys::Two);
    Frames(3);
    EXPECT_EQ(HUD->GetOpenWidget(), nullptr);
    EXPECT_FALSE(Player->bUIOnlyInput) << "the game has its input back";
    // The trip proves that the number key reached the picker and chose its row; a closed picker
    // alone could also mean it was cancelled.
    const FVNTrip* Trip = UVNTravelSubsystem::Get(World)->IsTravelling(Character);
    ASSERT_NE(Trip, nullptr);
    EXPECT_EQ(Trip->To->GatewayName, "Peak") << "number two is the second nearest";
}

TEST_F(FMenusOnScreenTest, EscapeOpensThePauseMenuTheSliderSetsTheSensitivityAndResumeCloses)
{
    GetMutableDefault<UVNPlayerSettings>()->MenuSensitivityMin = 0.2f;
    GetMutableDefault<UVNPlayerSettings>()->MenuSensitivityMax = 3.0f;
    SetPrefMouseSensitivity(1.0f);
    // Held before the menu opens, so that the check below can show the opening let it go.
    Character->GetVNMovement()->SetSprintHeld(true);
    Device.TapKey(EKeys::Escape);
    Frames(3);
    const auto* Menu = dynamic_cast<const SVNMenu*>(HUD->GetOpenWidget().get());
    ASSERT_NE(Menu, nullptr);
    EXPECT_TRUE(Player->bUIOnlyInput);
    EXPECT_FALSE(Character->GetVNMovement()->GetMoveInput().bSprintHeld) << "the held sprint was let go";
    const FImage Shown = Shoot("PauseMenu");
    EXPECT_TRUE(IsPanel(PanelPixel(Shown, Menu->GetDrawState()))) << PanelPixel(Shown, Menu->GetDrawState()).ToString();

    const FVNMenuList& List = Menu->GetList();
    const FVNMenuItem* Slider = List.FindKind(EVNMenuItemKind::Slider, "Mouse sensitivity slider");
    ASSERT_NE(Slider, nullptr);
    // Items and drawn rectangles share one order, so the item's position in the list finds its
    // rectangle. Subtracting the start of the array gives that index: the fifth item gives 4.
    const std::array<float, 4> Drawn = Menu->GetDrawState().ItemRects.at(static_cast<size_t>(Slider - List.GetItems().data()));
    EXPECT_GT(Drawn[2] - Drawn[0], 400.0f) << "the slider spans the panel";
    Slider->OnValue(2.5f);
    // The list's texts follow the value on the next frame, so a frame runs before "2.50" is looked
    // for.
    Frames(1);
    EXPECT_NE(List.Find("2.50"), nullptr);
    EXPECT_TRUE(List.Press("Resume"));
    Frames(2);
    EXPECT_EQ(HUD->GetOpenWidget(), nullptr);
    EXPECT_FALSE(Player->bUIOnlyInput) << "the game has its input back";
    const std::string Saved = Prefs.SavedText();
    const size_t Key = Saved.find("MouseSensitivity=");
    ASSERT_NE(Key, std::string::npos) << "closing saved the preferences: " << Saved;
    // Reads the number after the key and compares it as a value, so 2.5 and 2.500000 both pass.
    // std::stof stops at the first character that cannot belong to the number, so the rest of the
    // file does no harm.
    EXPECT_NEAR(std::stof(Saved.substr(Saved.find_first_of("0123456789", Key))), 2.5f, 0.001f) << Saved;

    Device.TapKey(EKeys::Tab);
    Frames(2);
    ASSERT_NE(dynamic_cast<const SVNMenu*>(HUD->GetOpenWidget().get()), nullptr) << "Tab opens it too";
    // The same key opened the menu from the game earlier in this test; with a menu open it has to
    // close it instead.
    Device.TapKey(EKeys::Escape);
    Frames(2);
    EXPECT_EQ(HUD->GetOpenWidget(), nullptr) << "and Escape closes it";
}

TEST_F(FMenusOnScreenTest, EAtTheWorkbenchOpensTheForgePickerAndAMetalHandsOverABar)
{
    // Tier 1 is set outright so that the axe head, which asks for a tier 2 anvil, is sure to be
    // greyed.
    Smithy->AnvilTier = 1;
    Smithy->FurnaceTier = 1;
    StandAt(EVNStation::Bench);
    Frames(2);
    Device.TapKey(EKeys::E);
    Frames(3);
    const auto* Picker = dynamic_cast<const SVNForgeMenu*>(HUD->GetOpenWidget().get());
    ASSERT_NE(Picker, nullptr);
    const FVNMenuItem* Axe = Picker->GetList().FindHolding("needs a tier 2 anvil");
    ASSERT_NE(Axe, nullptr);
    EXPECT_FALSE(Axe->bEnabled);
    const FImage Shown = Shoot("ForgePicker");
    EXPECT_TRUE(IsPanel(PanelPixel(Shown, Picker->GetDrawState()))) << PanelPixel(Shown, Picker->GetDrawState()).ToString();

    // The greyed row keeps its number, so Three still means the axe head and has to be refused,
    // not passed on to another pattern.
    Device.TapKey(EKeys::Three);
    Frames(2);
    EXPECT_FALSE(Picker->IsChoosingMetal()) << "the greyed pattern is refused";
    // One is pressed twice with different meanings: first the first pattern, then the first metal.
    // The frames between let the picker change its list, and the check makes sure it did before
    // the second press.
    Device.TapKey(EKeys::One);
    Frames(2);
    ASSERT_TRUE(Picker->IsChoosingMetal());
    Device.TapKey(EKeys::One);
    Frames(3);
    EXPECT_EQ(HUD->GetOpenWidget(), nullptr);
    ASSERT_NE(Bar(), nullptr) << "the player holds a bar";

    // The overlay's bar block: the orange title at the top left, its lines below.
    const FImage Overlay = Shoot("ForgeOverlay");
    int32 Orange = 0;
    for (int32 Y = 90; Y < 115; ++Y)
    {
        for (int32 X = 30; X < 200; ++X)
        {
            const FColor C = Overlay.GetPixel(X, Y);
            // Counts pixels with strong red, middling green and little blue. The area is 170 by
            // 25, or 4250 pixels; asking for more than 30 shows that lettering is there without
            // tying the test to the exact shapes of the letters.
            Orange += C.R > 200 && C.G > 120 && C.G < 220 && C.B < 150 ? 1 : 0;
        }
    }
    EXPECT_GT(Orange, 30) << "the bar's title is drawn";
}

// A standalone player is the admin: the panel's search box and a number box take the keyboard after a
// plain click, the typed text arrives, and a row's tooltip opens where it covers none of its row.
TEST_F(FMenusOnScreenTest, TheAdminPanelsBoxesTakeTheKeyboardAfterAClickAndTooltipsKeepOffTheirRow)
{
    FSettingsScope Settings;
    AVNGameState* GameState = World->SpawnActor<AVNGameState>();
    // The game state is in place before the admin and the panel appear; the test resets the
    // changed settings through it at the end.
    World->SetGameState(GameState);
    AVNPlayerController* Admin = PlayAsAdmin();
    AVNHUD* AdminHUD = Cast<AVNHUD>(Admin->GetHUD());
    Device.TapKey(EKeys::F12);
    Frames(4);
    auto* Panel = dynamic_cast<SVNAdminPanel*>(AdminHUD->GetOpenWidget().get());
    ASSERT_NE(Panel, nullptr);
    ASSERT_TRUE(Panel->GetModel().IsShowingSettings());
    // Drawn refers to the viewport's own trace, which is refilled as frames are drawn. Pointers to
    // its items are therefore good only until the next frame, and the boxes are looked up again
    // after each step.
    const FWidgetTrace& Drawn = Viewport->GetLastWidgets();
    const FWidgetTraceItem* Search = Drawn.FindById(EWidgetKind::TextBox, "search");
    ASSERT_NE(Search, nullptr);
    EXPECT_EQ(Search->Hint, "Search every setting (name or section)");

    Click(*Search);
    ASSERT_TRUE(Drawn.FindById(EWidgetKind::TextBox, "search")->bFocused) << "the click gives it the keyboard";
    // Characters go in through the viewport's scripted input, while single keys such as End and
    // Enter come from Device.
    Viewport->GetScriptedInput().TypeText("walkspeed");
    Frames(3);
    EXPECT_EQ(Drawn.FindById(EWidgetKind::TextBox, "search")->Text, "walkspeed");
    ASSERT_EQ(Panel->GetModel().GetList().size(), 1u) << "the search lists the one setting";

    const FWidgetTraceItem* Number = Drawn.FindById(EWidgetKind::SpinBox, "Player.WalkSpeed");
    ASSERT_NE(Number, nullptr);
    Click(*Number);
    EXPECT_TRUE(Drawn.FindById(EWidgetKind::SpinBox, "Player.WalkSpeed")->bFocused) << "a plain click types into it";
    // The caret has to stand behind the last digit, or Backspace would leave the digits to its
    // right. Eight presses then clear a number of up to eight characters.
    Device.TapKey(EKeys::End);
    Frames(2);
    for (int32 Erase = 0; Erase < 8; ++Erase)
    {
        Device.TapKey(EKeys::BackSpace);
    }
    // The eight taps were made with no frames between them. Even if each press and each release
    // took a frame of its own, that makes 16, so 20 frames clear the box before the new digit
    // arrives.
    Frames(20);
    Viewport->GetScriptedInput().TypeText("9");
    Frames(3);
    Device.TapKey(EKeys::Enter);
    // Enter sends the value off; the frames give the change time to reach the setting before it is
    // read back.
    Frames(30);
    EXPECT_EQ(GetSettingText("Player.WalkSpeed"), "9") << Admin->GetAdminReply();

    // Hovering the row's name shows its tooltip under or over the row, clear of its number box and Reset.
    const FWidgetTraceItem* Edited = Drawn.FindById(EWidgetKind::SpinBox, "Player.WalkSpeed");
    ASSERT_NE(Edited, nullptr);
    const FVNDrawnControl Reset = Panel->GetDrawnControls().at("Reset Player.WalkSpeed");
    // The name stands to the left of the number box, so 80 pixels left of the box at half its
    // height points at the name of the same row.
    Device.PointAt(Edited->X - 80.0f, Edited->Y + Edited->Height * 0.5f);
    Frames(3);
    const FWidgetTraceItem* Tip = Drawn.FindById(EWidgetKind::Text, "tooltip");
    ASSERT_NE(Tip, nullptr) << "the row's tooltip";
    EXPECT_NE(Tip->Text.find("Now: 9"), std::string::npos) << Tip->Text;
    // The panel gives its controls as corners and the trace as a position with a size, so the
    // Reset button is converted before Overlap can compare them.
    FWidgetTraceItem ResetItem;
    ResetItem.X = Reset.MinX;
    ResetItem.Y = Reset.MinY;
    ResetItem.Width = Reset.MaxX - Reset.MinX;
    ResetItem.Height = Reset.MaxY - Reset.MinY;
    EXPECT_FALSE(Overlap(*Tip, ResetItem)) << "over its own Reset button";
    EXPECT_FALSE(Overlap(*Tip, *Edited)) << "over its own number box";
    // Stricter than the two checks above: the tooltip must lie wholly below or wholly above the
    // row. For a box from y 100 to 120 it has to start at 120 or later, or end by 100.
    EXPECT_TRUE(Tip->Y >= Edited->Y + Edited->Height || Tip->Y + Tip->Height <= Edited->Y);
    GameState->ResetOverrides("", Admin);
}

// The pause menu, an admin's with its testing switches, fits every window from 360 to 1080 pixels high:
// it opens at its top, shows its scroll bar when its items overflow, and scrolls down to Quit game.
TEST_F(FMenusOnScreenTest, ThePauseMenuFitsEveryWindowAndScrollsToItsLastButton)
{
    AVNPlayerController* Admin = PlayAsAdmin();
    AVNHUD* AdminHUD = Cast<AVNHUD>(Admin->GetHUD());
    for (const int32 Tall : {360, 720, 1080})
    {
        // Resized while no menu is open, with two frames to take effect, so the menu is laid out
        // for the new height from its first frame.
        Viewport->GetWindow()->Resize(640, Tall);
        Frames(2);
        Device.TapKey(EKeys::Escape);
        Frames(3);
        ASSERT_NE(dynamic_cast<const SVNMenu*>(AdminHUD->GetOpenWidget().get()), nullptr) << Tall;
        // ImGui keeps one window object per name and updates it in place, so Panel shows the
        // current position and scroll after later frames too. The trace items below have to be
        // found again instead.
        const ImGuiWindow* Panel = ImGui::FindWindowByName("PauseMenu");
        ASSERT_NE(Panel, nullptr);
        EXPECT_GE(Panel->Pos.y, 0.0f) << Tall;
        EXPECT_LE(Panel->Pos.y + Panel->Size.y, static_cast<float>(Tall)) << Tall << ": the panel fits the window";
        // From the second height on this also shows that reopening starts at the top, since the
        // round before left the menu scrolled down.
        EXPECT_EQ(Panel->Scroll.y, 0.0f) << Tall << ": it opens at its top";
        const FWidgetTrace& Drawn = Viewport->GetLastWidgets();
        const FWidgetTraceItem* Title = Drawn.Find(EWidgetKind::Text, "Paused");
        ASSERT_NE(Title, nullptr);
        EXPECT_GE(Title->Y, Panel->Pos.y) << Tall << ": the title shows";
        const FWidgetTraceItem* Quit = Drawn.Find(EWidgetKind::Button, "Quit game");
        ASSERT_NE(Quit, nullptr);
        // The trace lists the button even where it lies below the panel's visible part. With a
        // panel ending at 350 and the button ending at 630 the items overflow, and the scroll bar
        // must show.
        const bool bOverflows = Quit->Y + Quit->Height > Panel->Pos.y + Panel->Size.y;
        EXPECT_EQ(Panel->ScrollbarY, bOverflows) << Tall << ": the bar shows exactly when the items overflow";
        // At 360 and 720 the menu has to overflow, which makes sure that scrolling is really
        // tested; at 1080 either outcome is accepted.
        EXPECT_TRUE(Tall > 720 || bOverflows) << "an admin's menu is taller than " << Tall;

        // The wheel scrolls the window under the pointer, so the pointer goes to the middle of the
        // screen, 320 being half the width of 640.
        Device.PointAt(320.0f, Tall * 0.5f);
        Frames(1);
        // Scrolling stops at the end of the list, so notches beyond what a height needs do
        // nothing. Each gets its own frame.
        for (int32 Notch = 0; Notch < 60; ++Notch)
        {
            // The wheel event goes into SDL's own queue, where a real mouse's would arrive; a y of
            // -1 is one notch down.
            SDL_Event Wheel = {};
            Wheel.type = SDL_MOUSEWHEEL;
            Wheel.wheel.y = -1;
            SDL_PushEvent(&Wheel);
            Frames(1);
        }
        const FWidgetTraceItem* Scrolled = Drawn.Find(EWidgetKind::Button, "Quit game");
        ASSERT_NE(Scrolled, nullptr);
        EXPECT_LE(Scrolled->Y + Scrolled->Height, Panel->Pos.y + Panel->Size.y) << Tall << ": scrolled to, Quit game shows";
        EXPECT_GE(Scrolled->Y, Panel->Pos.y) << Tall;
        Device.TapKey(EKeys::Escape);
        Frames(3);
        // An assert, because a menu still open would turn the next round's Escape from opening the
        // menu into closing it.
        ASSERT_EQ(AdminHUD->GetOpenWidget(), nullptr);
    }
}
