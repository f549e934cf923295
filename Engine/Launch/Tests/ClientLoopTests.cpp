// The engine loop as a client: the viewport it makes, console lines from the
// command line, and the window's events.
#include "Launch/EngineLoop.h"

#include "UI/GameViewport.h"

#include "Net/LoopbackTransport.h"

#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "OffscreenVideo.h"
#include "TestProject.h"
#include "TestTempDir.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace
{
// Each test starts the loop through Start and drives it by calling Tick itself, so a frame passes
// only when the test asks for one.
class FClientLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { UseOffscreenVideo(); }
    void TearDown() override
    {
        // Only a loop that got through both PreInit and Init is exited; a refused start leaves
        // bStarted false.
        if (bStarted)
        {
            Loop.Exit();
        }
        // The exit request is static, so without this the next test's loop would begin with an
        // exit already asked for.
        FEngineLoop::ClearExitRequest();
        VNNetTransport::ResetFactory();
        FPaths::Initialize();
        VNTestProject::LoadEngineIni();
    }
    bool Start(const std::string& Options)
    {
        // The map goes first because a map opens only as the first word of the command line. The
        // quotes keep a temporary path with spaces in one piece, and a refused PreInit skips Init.
        bStarted = Loop.PreInit(VNTestProject::FieldMap + " -SavedDir=\"" + Saved.Get() + "\" " + Options) && Loop.Init();
        return bStarted;
    }
    // Only queues the event; the loop sees it on its next Tick. Needs a real window, so call it
    // after the headless check.
    void PushWindowEvent(Uint8 WindowEvent)
    {
        SDL_Event Event = {};
        Event.type = SDL_WINDOWEVENT;
        Event.window.windowID = SDL_GetWindowID(Loop.GetViewport()->GetWindow()->GetSDLWindow());
        Event.window.event = WindowEvent;
        SDL_PushEvent(&Event);
    }

    FTestTempDir Saved;
    // Outlives the loop's worlds: TearDown exits the loop first.
    std::unique_ptr<FLoopbackNetwork> Network;
    // Declared after Saved and Network, so it is destroyed before either of them.
    FEngineLoop Loop;
    bool bStarted = false;
};
} // namespace

TEST_F(FClientLoopTest, NullRhiRunsHeadlessAndRunsCommandLineConsoleLinesOnTheirFrame)
{
    ASSERT_TRUE(Start("-nullrhi -ExecCmds=\"log LogTemp Verbose; Screenshot Early\" -ExecCmdsFrame=3"));
    ASSERT_NE(Loop.GetViewport(), nullptr);
    EXPECT_TRUE(Loop.GetViewport()->IsHeadless());
    EXPECT_TRUE(Loop.GetViewport()->GetRenderer().IsNullRenderer());
    Loop.Tick(1.0 / 30.0);
    Loop.Tick(1.0 / 30.0);
    // Two frames have passed and the lines wait for the third, so the verbosity is still the old
    // one.
    EXPECT_EQ(LogTemp.GetVerbosity(), ELogVerbosity::Log);
    FLogCapture Capture;
    Loop.Tick(1.0 / 30.0);
    EXPECT_EQ(LogTemp.GetVerbosity(), ELogVerbosity::Verbose);
    EXPECT_TRUE(Capture.Contains("LogInit", ELogVerbosity::Log, "Running console command 'Screenshot Early'"));
    EXPECT_TRUE(Capture.ContainsFragment("LogRender", "No screenshot"));
    // The category is shared by the whole process, so its verbosity is put back for later tests.
    LogTemp.SetVerbosity(ELogVerbosity::Log);
}

TEST_F(FClientLoopTest, AServerDrawsNothing)
{
    // On the loopback: a server that can't have its UDP port doesn't start, and another test may hold it.
    Network = std::make_unique<FLoopbackNetwork>();
    VNNetTransport::SetFactory(Network->MakeFactory());
    ASSERT_TRUE(Start("-server"));
    Loop.Tick(1.0 / 30.0);
    EXPECT_TRUE(Loop.GetViewport()->IsHeadless());
    EXPECT_EQ(Loop.GetViewport()->GetRenderer().GetStats().FramesDrawn, 0u) << "no local player, nothing gathered";
}

TEST_F(FClientLoopTest, LosingFocusReleasesHeldKeysAndClosingTheWindowAsksToExit)
{
    ASSERT_TRUE(Start("-ResX=320 -ResY=180 -NoVSync"));
    if (Loop.GetViewport()->IsHeadless())
    {
        GTEST_SKIP() << "No window here";
    }
    FGameViewport& Viewport = *Loop.GetViewport();
    EXPECT_EQ(Viewport.GetRenderer().GetRendererName(), std::string("OpenGL"));
    SDL_Event Key = {};
    Key.type = SDL_KEYDOWN;
    Key.key.windowID = SDL_GetWindowID(Viewport.GetWindow()->GetSDLWindow());
    Key.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&Key);
    Loop.Tick(1.0 / 60.0);
    ASSERT_TRUE(Viewport.GetGameInput().IsKeyDown(EKeys::W));

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Loop.Tick(1.0 / 60.0);
    EXPECT_FALSE(Viewport.GetGameInput().IsKeyDown(EKeys::W));
    // The release shows up in the very frame that handles the lost focus, though no key-up event
    // was ever pushed.
    EXPECT_TRUE(Viewport.GetGameInput().WasKeyReleased(EKeys::W));
    EXPECT_FALSE(FEngineLoop::IsExitRequested());

    FLogCapture Capture;
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    Loop.Tick(1.0 / 60.0);
    EXPECT_TRUE(FEngineLoop::IsExitRequested());
    EXPECT_TRUE(Capture.Contains("LogInit", ELogVerbosity::Log, "Exit requested: window closed"));
    // Three ticks, three frames: the one that handled the close event was still drawn.
    EXPECT_EQ(Viewport.GetRenderer().GetStats().FramesDrawn, 3u);
}
