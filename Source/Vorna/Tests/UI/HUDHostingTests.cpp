// The heads-up display's hosted widgets as the player meets them: a key opens
// a widget on the viewport above the game's input, the game pauses only where
// it may, one widget at a time, and closing gives everything back and keeps
// the preferences. Widgets here only record what they were given.
#include "Characters/CharacterTestWorld.h"

#include "Vorna/Characters/VNBoltLauncher.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/UI/VNHUD.h"
#include "Vorna/UI/VNHostedWidgets.h"

#include "UI/GameViewport.h"

#include "Input/VirtualInputDevice.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/GameplayStatics.h"
#include "Framework/PlayerController.h"

#include "Core/ConfigCache.h"
#include "Core/FileHelper.h"
#include "Core/Paths.h"
#include "TestTempDir.h"

#include <string>

namespace
{
// Takes the place of all four real widgets. It keeps the arguments and keys it was given, and
// closes through the same callback, so the HUD's side can be tested without any of their contents.
class SRecordingWidget : public SCompoundWidget
{
public:
    SRecordingWidget(std::string InKind, FVNHostedWidgetArgs InArgs) : Kind(std::move(InKind)), Args(std::move(InArgs)) {}
    // Like the real widgets: Escape or Tab closes it.
    bool OnKeyDown(const FKey& Key) override
    {
        Keys.push_back(Key);
        if (Key == EKeys::Escape || Key == EKeys::Tab)
        {
            // The HUD lets go of its widget during this call, so nothing of the widget is read
            // after it.
            Args.OnClosed();
            return true;
        }
        // Other keys are noted but reported as not handled.
        return false;
    }
    std::vector<FKey> Keys;
    std::string Kind;
    FVNHostedWidgetArgs Args;
    // The fields below are filled by the maker that needs them: the picker sets the first two and
    // the forge the last. In a widget of another kind they stay empty.
    TWeakObjectPtr<AVNGateway> Gateway;
    std::vector<TWeakObjectPtr<AVNGateway>> Destinations;
    TWeakObjectPtr<AVNSmithy> Smithy;
};

// Puts recording makers in place of the real ones and the saved files in a folder of the test's
// own. Tests open widgets through the HUD, then look at the viewport, the player's input state and
// the preferences file.
class FHUDHostingTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        // Comes before anything else, so that whatever reads or writes saved files from here on
        // uses the temporary folder.
        FPaths::Initialize(std::nullopt, Saved.Get());
        FCharacterTest::SetUp();
        KeptName = GetPrefPlayerName();
        Viewport = FGameViewport::CreateHeadless(320, 180);
        // Has to run before the makers are replaced below, or TearDown would put the recording
        // ones back.
        KeptMakers();
        Vorna::HostedWidgets::MenuMaker() = [](const FVNHostedWidgetArgs& Args) { return Make("menu", Args); };
        Vorna::HostedWidgets::AdminPanelMaker() = [](const FVNHostedWidgetArgs& Args) { return Make("admin", Args); };
        Vorna::HostedWidgets::DestinationMenuMaker() = [](const FVNHostedWidgetArgs& Args, TWeakObjectPtr<AVNGateway> From,
                                                     const std::vector<TWeakObjectPtr<AVNGateway>>& To) {
            auto Widget = Make("destinations", Args);
            Widget->Gateway = From;
            Widget->Destinations = To;
            return Widget;
        };
        Vorna::HostedWidgets::ForgeMenuMaker() = [](const FVNHostedWidgetArgs& Args, TWeakObjectPtr<AVNSmithy> Smithy) {
            auto Widget = Make("forge", Args);
            Widget->Smithy = Smithy;
            return Widget;
        };
        Character = SpawnCharacter();
        Player = World->SpawnActor<APlayerController>();
        Player->Possess(Character);
        FActorSpawnParameters Params;
        Params.Owner = Player;
        HUD = World->SpawnActor<AVNHUD>(FTransform::Identity, Params);
        Player->SetHUD(HUD);
    }

    // The order matters. The world goes while the viewport and the temporary folder still exist,
    // because a HUD that ends with a widget open takes it off and saves. Only then do the name,
    // the viewport and the paths go back.
    void TearDown() override
    {
        Vorna::HostedWidgets::MenuMaker() = Kept.Menu;
        Vorna::HostedWidgets::AdminPanelMaker() = Kept.Admin;
        Vorna::HostedWidgets::DestinationMenuMaker() = Kept.Destinations;
        Vorna::HostedWidgets::ForgeMenuMaker() = Kept.Forge;
        FCharacterTest::TearDown();
        SetPrefPlayerName(KeptName);
        Viewport.reset();
        FPaths::Initialize();
    }

    void KeptMakers()
    {
        Kept = {Vorna::HostedWidgets::MenuMaker(), Vorna::HostedWidgets::AdminPanelMaker(),
                Vorna::HostedWidgets::DestinationMenuMaker(), Vorna::HostedWidgets::ForgeMenuMaker()};
    }

    static std::shared_ptr<SRecordingWidget> Make(const char* Kind, const FVNHostedWidgetArgs& Args)
    {
        return std::make_shared<SRecordingWidget>(Kind, Args);
    }

    // The cast holds because SetUp replaces all four makers, so whatever the HUD has open came
    // from Make. With nothing open it gives null.
    SRecordingWidget* Open() const { return static_cast<SRecordingWidget*>(HUD->GetOpenWidget().get()); }
    std::string OpenKind() const { return Open() ? Open()->Kind : std::string("none"); }

    // Each opener of the HUD by the name the recording widgets carry.
    void OpenByKind(const std::string& Kind)
    {
        if (Kind == "menu")
        {
            HUD->OpenMenu();
        }
        else if (Kind == "admin")
        {
            HUD->OpenAdminPanel();
        }
        else if (Kind == "destinations")
        {
            // The same gateway serves as start and destinations, which is enough where only the
            // kind of widget is looked at.
            HUD->OpenDestinationMenu(Gateway(), {Gateway(), Gateway()});
        }
        else
        {
            HUD->OpenForgeMenu(Smithy());
        }
    }

    // Spawned at the first call and the same one afterwards, so a test can compare what a widget
    // received with a second call.
    AVNGateway* Gateway()
    {
        if (!GatewayActor)
        {
            GatewayActor = World->SpawnActor<AVNGateway>();
        }
        return GatewayActor;
    }
    AVNSmithy* Smithy()
    {
        if (!SmithyActor)
        {
            SmithyActor = World->SpawnActor<AVNSmithy>();
        }
        return SmithyActor;
    }

    // The preferences file as written last; empty before the first save.
    static std::string PrefsFile()
    {
        std::string Text;
        std::string Error;
        // A failed read is not reported: before the first save there is no file, and the text
        // stays empty.
        FFileHelper::LoadFileToString(FConfigCache::GameUserSettingsPath(), Text, Error);
        return Text;
    }

    bool OnViewport(const SWidget* Widget) const { return Viewport->GetWidgets().Contains(Widget); }

    struct FKept
    {
        FVNMenuMaker Menu;
        FVNAdminPanelMaker Admin;
        FVNDestinationMenuMaker Destinations;
        FVNForgeMenuMaker Forge;
    } Kept;
    FTestTempDir Saved;
    std::string KeptName;
    std::unique_ptr<FGameViewport> Viewport;
    AVNCharacter* Character = nullptr;
    APlayerController* Player = nullptr;
    AVNHUD* HUD = nullptr;
    AVNGateway* GatewayActor = nullptr;
    AVNSmithy* SmithyActor = nullptr;
};
} // namespace

// Runs all four openers through the same round of opening and closing. They differ only in the
// pause: the menu and the admin panel stop the game, the picker and the forge do not.
TEST_F(FHUDHostingTest, EachOpenerPutsItsWidgetAboveTheGameAndClosingGivesTheGameBack)
{
    struct FCase
    {
        const char* Kind;
        bool bPauses;
    };
    for (const FCase& Case : {FCase{"menu", true}, FCase{"admin", true}, FCase{"destinations", false},
                              FCase{"forge", false}})
    {
        SCOPED_TRACE(Case.Kind);
        // Fire is held before opening, because the widget takes the keyboard and the release would
        // never reach the game. The HUD has to let go of it itself.
        Character->GetLauncher()->SetFireHeld(true);
        // A name of its own for each case, so that finding it in the file proves that this closing
        // wrote it and not an earlier one.
        SetPrefPlayerName(std::string("Closer") + Case.Kind);
        OpenByKind(Case.Kind);
        ASSERT_EQ(OpenKind(), Case.Kind);
        SRecordingWidget* Widget = Open();
        EXPECT_TRUE(OnViewport(Widget));
        // The last in the drawing order is drawn on top.
        EXPECT_EQ(Viewport->GetWidgets().GetDrawOrder().back().get(), Widget);
        EXPECT_EQ(Viewport->GetWidgets().GetKeyboardFocus().get(), Widget);
        EXPECT_TRUE(Player->bUIOnlyInput);
        EXPECT_TRUE(Player->bShowMouseCursor);
        EXPECT_FALSE(Character->GetLauncher()->IsFireHeld()) << "a hold stays pressed while the widget has the keyboard";
        EXPECT_EQ(UGameplayStatics::IsGamePaused(HUD), Case.bPauses);
        EXPECT_EQ(Widget->Args.OwningPlayer.Get(), Player);

        // Closing releases the widget, so the pointer is not used after this line.
        Widget->Args.OnClosed();
        EXPECT_EQ(OpenKind(), "none");
        EXPECT_EQ(Viewport->GetWidgets().Num(), 0);
        EXPECT_FALSE(Player->bUIOnlyInput);
        EXPECT_FALSE(Player->bShowMouseCursor);
        EXPECT_FALSE(UGameplayStatics::IsGamePaused(HUD));
        EXPECT_NE(PrefsFile().find(std::string("Closer") + Case.Kind), std::string::npos)
            << "closing any widget writes the preferences";
    }
}

// The picker and the forge are left out because they do not pause even a standalone game.
TEST_F(FHUDHostingTest, OnlyAStandaloneGamePausesForTheMenuAndThePanel)
{
    struct FCase
    {
        ENetMode Mode;
        bool bPauses;
    };
    for (const FCase& Case : {FCase{ENetMode::Standalone, true}, FCase{ENetMode::ListenServer, false},
                              FCase{ENetMode::Client, false}})
    {
        SCOPED_TRACE(LexToString(Case.Mode));
        World->SetNetMode(Case.Mode);
        Player->bIsClientLocalController = true;
        for (const char* Kind : {"menu", "admin"})
        {
            OpenByKind(Kind);
            ASSERT_EQ(OpenKind(), Kind);
            EXPECT_EQ(UGameplayStatics::IsGamePaused(HUD), Case.bPauses);
            Open()->Args.OnClosed();
            // Closing must leave the game running in all three modes, whether or not opening had
            // paused it.
            EXPECT_FALSE(UGameplayStatics::IsGamePaused(HUD));
        }
    }
}

// Ordinary openers leave the open widget alone. The menu's own callback may put the admin panel in
// its place, and then one close has to undo what the menu's opening did.
TEST_F(FHUDHostingTest, WhileAWidgetIsOpenOnlyTheAdminPanelMayReplaceIt)
{
    HUD->OpenMenu();
    // Shared ownership keeps the menu alive after it is replaced, so its address can still be
    // looked up on the viewport.
    const std::shared_ptr<SWidget> Menu = HUD->GetOpenWidget();
    // A copy, because Open() gives another widget once the panel is there.
    const FVNHostedWidgetArgs MenuArgs = Open()->Args;
    for (const char* Kind : {"menu", "destinations", "forge"})
    {
        OpenByKind(Kind);
        EXPECT_EQ(HUD->GetOpenWidget(), Menu) << Kind;
    }
    SetPrefPlayerName("NotYetSaved");
    MenuArgs.OnOpenAdminPanel();
    EXPECT_EQ(OpenKind(), "admin");
    EXPECT_FALSE(OnViewport(Menu.get()));
    EXPECT_EQ(Viewport->GetWidgets().Num(), 1);
    EXPECT_TRUE(UGameplayStatics::IsGamePaused(HUD)) << "the replaced menu's pause stays";
    EXPECT_TRUE(Player->bUIOnlyInput);
    EXPECT_EQ(PrefsFile().find("NotYetSaved"), std::string::npos) << "replacing is not closing";

    Open()->Args.OnClosed();
    // The pause was begun by the menu and carried over; closing the panel once must end it.
    EXPECT_FALSE(UGameplayStatics::IsGamePaused(HUD));
    EXPECT_FALSE(Player->bShowMouseCursor);
    EXPECT_FALSE(Player->bUIOnlyInput);
    // A close asked for again, or by a widget already gone, changes nothing.
    HUD->OnWidgetClosed();
    EXPECT_EQ(OpenKind(), "none");
}

// Each opener is missing one thing: its actor, its maker or the viewport. In none of the cases may
// the pause or the input mode be left changed.
TEST_F(FHUDHostingTest, OpenersWithoutWhatTheyNeedOpenNothing)
{
    HUD->OpenDestinationMenu(nullptr, {Gateway()});
    HUD->OpenForgeMenu(nullptr);
    EXPECT_EQ(OpenKind(), "none");

    // Only this maker is emptied; TearDown puts the real one back.
    Vorna::HostedWidgets::MenuMaker() = nullptr;
    HUD->OpenMenu();
    EXPECT_EQ(OpenKind(), "none") << "no pause menu is built into this program";
    EXPECT_FALSE(UGameplayStatics::IsGamePaused(HUD));

    Viewport.reset();
    // The menu is not tried here, since without its maker it would open nothing in any case.
    for (const char* Kind : {"admin", "destinations", "forge"})
    {
        OpenByKind(Kind);
        EXPECT_EQ(OpenKind(), "none") << Kind << " without a viewport";
    }
    EXPECT_FALSE(Player->bUIOnlyInput);
}

TEST_F(FHUDHostingTest, ThePickerGetsTheGatewayAndItsDestinationsInTheCallersOrder)
{
    AVNGateway* Near = World->SpawnActor<AVNGateway>();
    AVNGateway* Far = World->SpawnActor<AVNGateway>();
    HUD->OpenDestinationMenu(Gateway(), {Near, Far});
    ASSERT_EQ(OpenKind(), "destinations");
    EXPECT_EQ(Open()->Gateway.Get(), Gateway());
    ASSERT_EQ(Open()->Destinations.size(), 2u);
    EXPECT_EQ(Open()->Destinations[0].Get(), Near);
    EXPECT_EQ(Open()->Destinations[1].Get(), Far);
    // The picker has to be closed first: the forge may not replace an open widget.
    Open()->Args.OnClosed();

    HUD->OpenForgeMenu(Smithy());
    ASSERT_EQ(OpenKind(), "forge");
    EXPECT_EQ(Open()->Smithy.Get(), Smithy());
}

// Ending play counts as closing, so the preferences are written, unlike when one widget replaces
// another.
TEST_F(FHUDHostingTest, EndingPlayWithAWidgetOpenSavesAndTakesItOff)
{
    HUD->OpenMenu();
    // Copied before the HUD goes, as the widget may go with it. The copied callbacks must notice
    // that their HUD is gone.
    const FVNHostedWidgetArgs Args = Open()->Args;
    SetPrefPlayerName("SavedAtTheEnd");
    HUD->Destroy();
    EXPECT_EQ(Viewport->GetWidgets().Num(), 0);
    EXPECT_NE(PrefsFile().find("SavedAtTheEnd"), std::string::npos);
    // The widget's callbacks outlive the HUD and then do nothing.
    Args.OnClosed();
    // The exit handler is not replaced in this test, so a quit that still took effect would go to
    // the program's own.
    Args.OnQuit();
    Args.OnOpenAdminPanel();
    EXPECT_EQ(Viewport->GetWidgets().Num(), 0);
}

TEST_F(FHUDHostingTest, QuitFromTheMenuSavesThePreferencesAndAsksTheGameToEnd)
{
    int32 ExitRequests = 0;
    // The handler is shared by the whole program. It is put back before the checks, and before the
    // local counter that the lambda refers to goes out of scope.
    const std::function<void()> KeptExit = VNConsole::ExitHandler();
    VNConsole::ExitHandler() = [&] { ++ExitRequests; };
    HUD->OpenMenu();
    SetPrefPlayerName("SavedOnQuit");
    Open()->Args.OnQuit();
    VNConsole::ExitHandler() = KeptExit;
    EXPECT_EQ(ExitRequests, 1);
    EXPECT_NE(PrefsFile().find("SavedOnQuit"), std::string::npos);
}

// The keys as a player presses them, through the viewport: Escape reaches the character, which
// opens the menu; then the menu has the keyboard (E at a gateway opens nothing, the game stands
// still) until its own Escape gives the game back, and Escape opens it again.
TEST_F(FHUDHostingTest, EscapeOpensTheMenuOverTheGameAndTheMenusOwnEscapeClosesIt)
{
    GetMutableDefault<UVNGatewaySettings>()->bDiscovery = false;
    GetMutableDefault<UVNGatewaySettings>()->InteractRange = 3.0f;
    // The player stands within 3 m of this gateway. The two far ones give it more than one
    // destination, which is what makes E open the picker rather than offer a single trip.
    World->SpawnActor<AVNGateway>(FTransform(FVector(100.0, 0.0, 0.0)));
    World->SpawnActor<AVNGateway>(FTransform(FVector(40000.0, 0.0, 0.0)));
    World->SpawnActor<AVNGateway>(FTransform(FVector(90000.0, 0.0, 0.0)));
    FVirtualInputDevice Device;
    Viewport->AddInputDevice(&Device);
    // Input is handled before the world ticks, so a key tapped before a frame takes effect within
    // that frame.
    auto Frame = [&] {
        Viewport->ProcessInput(World, FrameTime);
        World->Tick(FrameTime);
    };
    Frame();
    Frame();

    Device.TapKey(EKeys::Escape);
    Frame();
    ASSERT_EQ(OpenKind(), "menu");
    Frame();
    EXPECT_EQ(Viewport->GetInputMode(), EInputModeKind::UIOnly) << "the viewport follows from the next frame on";
    // Read once the menu is open, and compared exactly below: while paused the world's time must
    // not move at all.
    const double Paused = World->GetTimeSeconds();
    Device.TapKey(EKeys::E);
    Frame();
    Frame();
    EXPECT_EQ(OpenKind(), "menu") << "the picker waits while the menu has the keyboard";
    // E is the only key the menu received. The Escape that opened it went to the character and
    // must not reach the menu as well, or it would close at once.
    ASSERT_EQ(Open()->Keys.size(), 1u);
    EXPECT_EQ(Open()->Keys[0], EKeys::E);
    EXPECT_EQ(World->GetTimeSeconds(), Paused) << "a game of one's own stands still under the menu";

    Device.TapKey(EKeys::Escape);
    Frame();
    EXPECT_EQ(OpenKind(), "none");
    // One more frame, because the viewport takes over the player's input mode at the start of the
    // next one, here as after opening.
    Frame();
    EXPECT_EQ(Viewport->GetInputMode(), EInputModeKind::GameOnly);
    EXPECT_GT(World->GetTimeSeconds(), Paused);

    Device.TapKey(EKeys::E);
    Frame();
    EXPECT_EQ(OpenKind(), "destinations") << "with the menu gone, E at the gateway opens the picker";
    Open()->Args.OnClosed();
    // Tab opens the menu just as Escape does.
    Device.TapKey(EKeys::Tab);
    Frame();
    EXPECT_EQ(OpenKind(), "menu");
    // The device is a local variable and the viewport outlives it, so it has to be taken off
    // before the test returns.
    Viewport->RemoveInputDevice(&Device);
}
