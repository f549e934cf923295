// The title map: no pawn, the title screen on the viewport at z-order 10 with
// UI-only input and the cursor while it lasts, and -SkipTitle going straight
// to the world.
#include "Vorna/Game/VNMenuController.h"
#include "Vorna/Game/VNMenuGameMode.h"
#include "Vorna/UI/VNFrontEnd.h"

#include "UI/GameViewport.h"

#include "Framework/Engine.h"

#include "World/World.h"

#include "Core/CommandLine.h"

#include "SettingsScope.h"
#include "TestTempDir.h"

#include "Core/Paths.h"

#include <gtest/gtest.h>

namespace
{
// Opens the title map in an engine context, with or without a viewport. A test that wants a screen
// must create Viewport before calling OpenTitle, because the front end is put up while the map
// opens.
class MenuController : public ::testing::Test
{
protected:
    void SetUp() override { FPaths::Initialize(std::nullopt, Saved.Get()); }
    void TearDown() override
    {
        // Null when the test has already destroyed the context itself. The context goes before the
        // viewport, so the title map ends while the viewport its screen hangs on still exists.
        if (Context)
        {
            UEngine::Get()->DestroyContext(*Context);
        }
        Viewport.reset();
        FCommandLine::Reset();
        FPaths::Initialize();
    }
    AVNMenuController* OpenTitle(const std::string& CommandLine)
    {
        // The command line has to be in place before Browse, since -SkipTitle is acted on while
        // the map opens.
        FCommandLine::Set(CommandLine);
        Context = &UEngine::Get()->CreateContext(ENetMode::Standalone);
        std::string Error;
        EXPECT_TRUE(UEngine::Get()->Browse(*Context, "MainMenu", Error)) << Error;
        return Cast<AVNMenuController>(Context->World->GetFirstPlayerController());
    }

    FTestTempDir Saved;
    FSettingsScope Settings;
    std::unique_ptr<FGameViewport> Viewport;
    FWorldContext* Context = nullptr;
};
} // namespace

TEST_F(MenuController, TheTitleScreenHoldsTheViewportAndTheInputWhileTheTitleMapLasts)
{
    Viewport = FGameViewport::CreateHeadless();
    AVNMenuController* Player = OpenTitle("");
    ASSERT_NE(Player, nullptr) << "the title map runs the title game mode";
    EXPECT_NE(Cast<AVNMenuGameMode>(Context->World->GetAuthGameMode()), nullptr);
    EXPECT_EQ(Player->GetPawn(), nullptr) << "no pawn on the title map";
    ASSERT_TRUE(Player->GetFrontEnd());
    ASSERT_EQ(Viewport->GetWidgets().Num(), 1);
    EXPECT_TRUE(Viewport->GetWidgets().Contains(Player->GetFrontEnd().get()));
    // A bare widget one step higher: the title screen must still be drawn first, that is, beneath
    // it. It also stays behind as the one widget counted after the map is gone.
    Viewport->GetWidgets().Add(std::make_shared<SWidget>(), AVNMenuController::FrontEndZOrder + 1);
    EXPECT_EQ(Viewport->GetWidgets().GetDrawOrder().front(), Player->GetFrontEnd()) << "z-order 10, under a higher one";
    EXPECT_TRUE(Player->bUIOnlyInput);
    EXPECT_TRUE(Player->bShowMouseCursor);
    EXPECT_EQ(Viewport->GetWidgets().GetKeyboardFocus(), Player->GetFrontEnd());

    // A weak pointer, so the test itself does not keep the screen alive when it asks whether the
    // map let go of it.
    const std::weak_ptr<SVNFrontEnd> FrontEnd = Player->GetFrontEnd();
    UEngine::Get()->DestroyContext(*Context);
    // Cleared so that TearDown does not destroy the same context twice.
    Context = nullptr;
    EXPECT_TRUE(FrontEnd.expired()) << "released with the title map";
    EXPECT_EQ(Viewport->GetWidgets().Num(), 1) << "only the other widget is left";
    EXPECT_EQ(Viewport->GetWidgets().GetKeyboardFocus(), nullptr) << "the keyboard goes back to the game";
}

TEST_F(MenuController, WithoutAViewportNothingIsShown)
{
    AVNMenuController* Player = OpenTitle("");
    ASSERT_NE(Player, nullptr);
    EXPECT_FALSE(Player->GetFrontEnd());
    EXPECT_FALSE(Player->bUIOnlyInput);
}

TEST_F(MenuController, SkipTitleOpensTheWorldAndShowsNothing)
{
    Viewport = FGameViewport::CreateHeadless();
    AVNMenuController* Player = OpenTitle("-SkipTitle");
    ASSERT_NE(Player, nullptr);
    EXPECT_FALSE(Player->GetFrontEnd());
    EXPECT_EQ(Viewport->GetWidgets().Num(), 0);
    // The journey is still pending here: the title world is the current one, which is why its
    // controller could be fetched above.
    EXPECT_TRUE(Context->bPendingTravel);
    EXPECT_EQ(Context->PendingTravelURL, "Overworld");
}
