// The admin panel as a server admin meets it: a dedicated server with an admin
// password and a second client (Bob) as real processes, and this process as
// Ann's game with an offscreen window. The virtual input device presses F12; the
// window's own mouse and keyboard events type the password, search for the
// walking speed, type a new value and click "Put all back". The server and Bob
// take the change and put it back; wrong passwords are refused and, after the
// count, locked out. Each step's picture is checked for its structure.
#include "Vorna/Game/VNPlayerController.h"
#include "Vorna/Settings/VNAdminLogin.h"
#include "Vorna/Settings/VNSettingValues.h"
#include "Vorna/UI/SVNAdminPanel.h"
#include "Vorna/UI/VNHUD.h"

#include "Launch/EngineLoop.h"
#include "UI/GameViewport.h"

#include "Render/Screenshot.h"

#include "Input/VirtualInputDevice.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"
#include "OffscreenVideo.h"
#include "TestTempDir.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <random>
#include <thread>

namespace
{
// Plays one session across three processes. The fixture forks a server and a second client, starts
// the engine loop in this process, and the test then steps that loop frame by frame. Input goes in
// through the virtual device and pushed SDL events; results come back through the panel's model,
// the admin reply, the children's log files and screenshots. The server must be listening before a
// client starts, and this client leaves before the children are stopped.
constexpr int32 Width = 640;
constexpr int32 Height = 360;
// StartGame puts this text into the children's environment and the test types the same text, so
// the two ends can't drift apart.
constexpr const char* Password = "staff only";

// Returns the child's pid, or -1 when no game is named or fork fails; Stop ignores that value.
pid_t StartGame(const std::vector<std::string>& Arguments, const std::string& LogPath, const std::string& SavedDir)
{
    const char* Game = std::getenv("VORNA_GAME_EXE");
    if (!Game)
    {
        return -1;
    }
    const pid_t Child = fork();
    if (Child == 0)
    {
        // Set after the fork, so this process keeps its own environment and each child gets its
        // own saved directory.
        setenv("ADMIN_PASSWORD", Password, 1);
        setenv("VORNA_SAVED_DIR", SavedDir.c_str(), 1);
        // Truncating matters when StartServer tries again with the same path: a line left by the
        // last try would be taken for the new server's. Both streams share this one descriptor's
        // offset, so they follow each other in the file and don't overwrite.
        const int Log = open(LogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(Log, STDOUT_FILENO);
        dup2(Log, STDERR_FILENO);
        // execv wants the program first and a null pointer last. The pointers borrow from
        // Arguments, which lives until the call replaces the process.
        std::vector<char*> Argv{const_cast<char*>(Game)};
        for (const std::string& Argument : Arguments)
        {
            Argv.push_back(const_cast<char*>(Argument.c_str()));
        }
        Argv.push_back(nullptr);
        execv(Game, Argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stream buffers copied
        // from the test process, which exit would run a second time here.
        _exit(127);
    }
    return Child;
}

// Ends and reaps the child, then sets the caller's pid to -1 so that a second call does nothing.
void Stop(pid_t& Child)
{
    // This check must stay: kill with -1 would signal every process this user may reach, and with
    // 0 the test's own process group.
    if (Child > 0)
    {
        kill(Child, SIGTERM);
        int Status = 0;
        // waitpid gives 0 while the child still runs, so it has about 100 x 50 ms = 5 s to end by
        // itself.
        for (int Tries = 0; Tries < 100 && waitpid(Child, &Status, WNOHANG) == 0; ++Tries)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // If the loop already reaped the child, this gives -1 and not 0, so no signal goes to a
        // pid that may belong to someone else by now.
        if (waitpid(Child, &Status, WNOHANG) == 0)
        {
            kill(Child, SIGKILL);
            waitpid(Child, &Status, 0);
        }
    }
    Child = -1;
}

// Reads the whole file again on each call, as the child may still be writing. The load's result is
// dropped, so a log that isn't there yet fails no test; callers look again.
std::string ReadLog(const std::string& Path)
{
    std::string Text;
    std::string Error;
    FFileHelper::LoadFileToString(Path, Text, Error);
    return Text;
}

bool IsPanelColour(const FColor& C)
{
    // (0.07, 0.06, 0.11) linear over the shaded world, shown in sRGB; redder than green, unlike the
    // shaded sky and its clouds.
    return std::abs(C.R - 74) < 14 && std::abs(C.G - 69) < 14 && std::abs(C.B - 93) < 14 && C.R >= C.G;
}

// The reply colour and the changed label's, (1, 0.78, 0.3), as antialiased small text shows it.
bool IsAmber(const FColor& C)
{
    // Compares the channels with each other, since blending dims the edges of small letters. (160,
    // 130, 70) still counts; a grey (200, 200, 200) doesn't, as its red has no lead over blue.
    return C.R > 140 && C.R > C.B + 40 && C.G > C.B + 20;
}

// Rows of the middle column that show the panel's own colour.
int32 PanelRows(const FImage& Image)
{
    int32 Rows = 0;
    for (int32 Y = 0; Y < Image.Height; ++Y)
    {
        // Looks at two columns, x = 327 and x = 260 in a picture 640 wide, so that text covering
        // one of them doesn't lose the row. A row counts once even if both match.
        Rows += IsPanelColour(Image.GetPixel(Image.Width / 2 + 7, Y)) || IsPanelColour(Image.GetPixel(Image.Width / 2 - 60, Y))
                    ? 1
                    : 0;
    }
    return Rows;
}

// Rows run from MinY to MaxY inclusive, columns from FromX up to but not including ToX. Row's own
// X range is ignored, which lets a caller look at the label beside a control. Nothing is clamped,
// so the area must lie inside the image.
int32 AmberIn(const FImage& Image, const FVNDrawnControl& Row, float FromX, float ToX)
{
    int32 Count = 0;
    for (int32 Y = static_cast<int32>(Row.MinY); Y <= static_cast<int32>(Row.MaxY); ++Y)
    {
        for (int32 X = static_cast<int32>(FromX); X < static_cast<int32>(ToX); ++X)
        {
            Count += IsAmber(Image.GetPixel(X, Y)) ? 1 : 0;
        }
    }
    return Count;
}

class FAdminPanelOnScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip or a failed ASSERT leaves SetUp at once, but gtest still calls TearDown, which
        // therefore has to cope with a half-built fixture.
        if (!std::getenv("VORNA_GAME_EXE"))
        {
            GTEST_SKIP() << "VORNA_GAME_EXE names no game";
        }
        UseOffscreenVideo();
        ASSERT_TRUE(StartServer());
        Bob = StartGame({"127.0.0.1:" + std::to_string(Port) + "?Name=Bob", "-nullrhi"}, Dir.Get() + "/Bob.log",
                        Dir.Get() + "/SavedBob");
        ASSERT_TRUE(WaitFor([&] { return ServerLogHas("Bob (127.0.0.1"); }, 30.0)) << ReadLog(ServerLog());
        // The children get their saved directory from the environment, this process gets it by
        // switch. The quotes keep a path with spaces in one piece.
        const std::string Line = "127.0.0.1:" + std::to_string(Port) + "?Name=Ann -SavedDir=\"" + Dir.Get() +
                                 "/SavedAnn\" -ResX=" + std::to_string(Width) + " -ResY=" + std::to_string(Height) +
                                 " -NoVSync";
        // Init runs only if PreInit succeeded. TearDown reads bStarted to know whether there is a
        // loop to exit.
        bStarted = Loop.PreInit(Line) && Loop.Init();
        ASSERT_TRUE(bStarted);
        if (!Loop.GetViewport() || Loop.GetViewport()->IsHeadless())
        {
            GTEST_SKIP() << "No OpenGL 3.3 window here";
        }
        Loop.GetViewport()->AddInputDevice(&Device);
        // Controller, character and HUD needn't appear in the same frame, and the test reaches
        // through them without further checks.
        ASSERT_TRUE(WaitFor([&] { return Ann() && Ann()->GetVNCharacter() && Cast<AVNHUD>(Ann()->GetHUD()); }, 30.0))
            << ReadLog(ServerLog());
    }

    void TearDown() override
    {
        if (bStarted)
        {
            if (Loop.GetViewport())
            {
                // The viewport was given the address of this fixture's Device, so it is taken back
                // before Device goes away.
                Loop.GetViewport()->RemoveInputDevice(&Device);
            }
            Loop.Exit();
        }
        // The request belongs to the class and not to Loop, so it would outlast this fixture and
        // meet the next loop in the process.
        FEngineLoop::ClearExitRequest();
        Stop(Bob);
        Stop(Server);
        FPaths::Initialize();
    }

    // Tries up to ten ports, as another process may hold the one picked. On success Port and
    // Server describe the listening server; otherwise Server is back at -1.
    bool StartServer()
    {
        // Seeding from the process id gives test processes that run side by side different ports
        // to try.
        std::mt19937 Random(static_cast<unsigned>(getpid()));
        for (int Tries = 0; Tries < 10; ++Tries)
        {
            // 20000 plus 0 to 39999 gives 20000 to 59999, above the privileged ports and within 16
            // bits.
            Port = 20000 + static_cast<int32>(Random() % 40000);
            Server = StartGame({"-server", "-port=" + std::to_string(Port), "-multihome=127.0.0.1", "-NoAccounts"},
                               ServerLog(), Dir.Get() + "/SavedServer");
            const std::string Listening = "Listening on UDP port " + std::to_string(Port);
            // Either line ends the wait, so a taken port leads to the next try without using up
            // the 20 s. The false makes it sleep between looks instead of ticking this process's
            // loop.
            WaitFor([&] { return ServerLogHas(Listening) || ServerLogHas("Couldn't listen"); }, 20.0, false);
            if (ServerLogHas(Listening))
            {
                return true;
            }
            Stop(Server);
        }
        return false;
    }

    std::string ServerLog() const { return Dir.Get() + "/server.log"; }
    bool ServerLogHas(const std::string& Text) const { return ReadLog(ServerLog()).find(Text) != std::string::npos; }
    int32 CountInServerLog(const std::string& Text) const
    {
        const std::string Log = ReadLog(ServerLog());
        int32 Count = 0;
        for (size_t At = Log.find(Text); At != std::string::npos; At = Log.find(Text, At + 1))
        {
            ++Count;
        }
        return Count;
    }
    bool BobLogHas(const std::string& Text) const { return ReadLog(Dir.Get() + "/Bob.log").find(Text) != std::string::npos; }

    // Looked up on each call and not kept, so that joining again can't leave a stale pointer. Null
    // while there is no such local player.
    AVNPlayerController* Ann() const
    {
        return Cast<AVNPlayerController>(FGameViewport::FindLocalPlayer(FEngineLoop::GetPrimaryWorld()));
    }
    // Null with no HUD, with nothing open, or with some other widget open; the test reads null as
    // a closed panel.
    std::shared_ptr<SVNAdminPanel> Panel() const
    {
        const AVNHUD* HUD = Ann() ? Cast<AVNHUD>(Ann()->GetHUD()) : nullptr;
        return HUD ? std::dynamic_pointer_cast<SVNAdminPanel>(HUD->GetOpenWidget()) : nullptr;
    }

    void Frame()
    {
        // The loop is told that 33 ms passed whatever the clock says. The real sleep gives the
        // server and Bob time to run and answer.
        Loop.Tick(1.0 / 30.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    // Frames (in real time, as the network needs) until Done or the time is up.
    bool WaitFor(const std::function<bool()>& Done, double Seconds, bool bFrames = true)
    {
        const auto Until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
        while (std::chrono::steady_clock::now() < Until)
        {
            if (Done())
            {
                return true;
            }
            bFrames ? Frame() : std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // One last look, since the final frame may have brought the result just as the time ran
        // out.
        return Done();
    }
    void Frames(int32 Count)
    {
        for (int32 At = 0; At < Count; ++At)
        {
            Frame();
        }
    }

    uint32 WindowId() const { return SDL_GetWindowID(Loop.GetViewport()->GetWindow()->GetSDLWindow()); }
    void PushCtrl(Uint32 Type)
    {
        // SDL_PushEvent only queues an event and leaves SDL's modifier state alone, so code that
        // asks SDL for the modifiers needs it set here too.
        SDL_SetModState(Type == SDL_KEYDOWN ? KMOD_LCTRL : KMOD_NONE);
        SDL_Event Event = {};
        Event.type = Type;
        Event.key.windowID = WindowId();
        Event.key.keysym.scancode = SDL_SCANCODE_LCTRL;
        Event.key.keysym.sym = SDLK_LCTRL;
        SDL_PushEvent(&Event);
        Frame();
    }
    // The virtual device points at the middle of a control the panel drew last frame and clicks.
    void Click(const std::string& Control, bool bCtrl = false)
    {
        const std::shared_ptr<SVNAdminPanel> Shown = Panel();
        // A failed ASSERT returns from Click alone; the test goes on after the call with the
        // failure recorded.
        ASSERT_TRUE(Shown);
        const auto Found = Shown->GetDrawnControls().find(Control);
        ASSERT_NE(Found, Shown->GetDrawnControls().end()) << Control;
        Device.PointAt((Found->second.MinX + Found->second.MaxX) * 0.5f, (Found->second.MinY + Found->second.MaxY) * 0.5f);
        // The pointer gets a frame at its new place before the button goes down. Press and release
        // then get a frame each, as both within one frame could pass unseen.
        Frame();
        if (bCtrl)
        {
            PushCtrl(SDL_KEYDOWN);
        }
        Device.PressKey(EKeys::LeftMouseButton);
        Frame();
        Device.ReleaseKey(EKeys::LeftMouseButton);
        Frame();
        if (bCtrl)
        {
            PushCtrl(SDL_KEYUP);
        }
        Frame();
    }
    // Goes to whatever holds the keyboard, so a Click on the box comes first.
    void Type(const std::string& Text)
    {
        SDL_Event Event = {};
        Event.type = SDL_TEXTINPUT;
        Event.text.windowID = WindowId();
        // SDL's text buffer is a fixed array; snprintf cuts longer text to fit and keeps the
        // closing zero.
        std::snprintf(Event.text.text, sizeof(Event.text.text), "%s", Text.c_str());
        SDL_PushEvent(&Event);
        Frame();
    }
    void PressEnter()
    {
        for (const Uint32 Type : {SDL_KEYDOWN, SDL_KEYUP})
        {
            SDL_Event Event = {};
            Event.type = Type;
            Event.key.windowID = WindowId();
            Event.key.state = Type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            Event.key.keysym.scancode = SDL_SCANCODE_RETURN;
            Event.key.keysym.sym = SDLK_RETURN;
            SDL_PushEvent(&Event);
            Frame();
        }
    }
    // Only sends the attempt. The answer comes back from the server frames later, so the caller
    // has to wait for it.
    void LogInWith(const std::string& Typed)
    {
        Click("Password");
        Type(Typed);
        PressEnter();
    }
    FImage Shoot(const std::string& Name)
    {
        // These frames let the latest input reach the picture; the two after the request let it be
        // taken and saved before its path is read.
        Frames(2);
        Loop.GetViewport()->RequestScreenshot(Name);
        Frames(2);
        FImage Image;
        std::string Error;
        // EXPECT, because ASSERT returns without a value and wouldn't compile in a function that
        // returns an image.
        EXPECT_TRUE(VNScreenshot::LoadPng(Loop.GetViewport()->GetLastScreenshotPath(), Image, Error)) << Error;
        return Image;
    }
    // Below the password box, down to the foot of the login form.
    FVNDrawnControl LoginReplyArea() const
    {
        const FVNDrawnControl Box = Panel()->GetDrawnControls().at("Password");
        // The X values stay 0 because callers hand AmberIn their own columns. The foot is held to
        // row 359, the last one, as AmberIn includes MaxY: a box ending at 320 gives rows 321 to
        // 359, not 380.
        return {0.0f, Box.MaxY + 1.0f, 0.0f, std::min(Box.MaxY + 60.0f, static_cast<float>(Height - 1))};
    }
    bool ReplyHas(const std::string& Text) const
    {
        return Ann() && Ann()->GetAdminReply().find(Text) != std::string::npos;
    }

    // Declared first and so destroyed last, after the loop whose saved directory lies in it.
    FTestTempDir Dir;
    int32 Port = 0;
    pid_t Server = -1;
    pid_t Bob = -1;
    FEngineLoop Loop;
    bool bStarted = false;
    FVirtualInputDevice Device;
};
} // namespace

// The stages build on each other, so their order matters: the settings can be changed only after
// the accepted login, and the lockout needs a connection that isn't admin yet.
TEST_F(FAdminPanelOnScreenTest, F12ThePasswordAChangeEveryoneTakesPutAllBackAndALockOut)
{
    const FImage World = Shoot("World");
    Device.TapKey(EKeys::F12);
    ASSERT_TRUE(WaitFor([&] { return Panel() != nullptr; }, 5.0)) << "F12 opens the panel through the HUD";
    const FImage Login = Shoot("Login");
    ASSERT_EQ(Login.Width, Width);
    // This corner is clear of the login form, so the shade alone covers it.
    EXPECT_LT(Login.GetPixel(5, 5).R + Login.GetPixel(5, 5).G, World.GetPixel(5, 5).R + World.GetPixel(5, 5).G)
        << "the shade darkens the world";
    EXPECT_GT(PanelRows(Login), 20);
    EXPECT_LT(PanelRows(Login), Height / 2) << "the login form takes only the height it needs";
    EXPECT_FALSE(Panel()->GetModel().IsShowingSettings());

    LogInWith("not it");
    ASSERT_TRUE(WaitFor([&] { return ReplyHas("Wrong password"); }, 10.0)) << Ann()->GetAdminReply();
    EXPECT_TRUE(ServerLogHas("Ann (127.0.0.1): admin login refused (Wrong password)"));
    EXPECT_FALSE(ServerLogHas("not it")) << "no password is ever logged";
    const FImage Refused = Shoot("Refused");
    EXPECT_GT(AmberIn(Refused, LoginReplyArea(), 0, Width), 5) << "the refusal on the reply line";

    // A reopened panel starts with an empty password box.
    Device.TapKey(EKeys::F12);
    ASSERT_TRUE(WaitFor([&] { return Panel() == nullptr; }, 5.0)) << "F12 closes the panel";
    Device.TapKey(EKeys::F12);
    ASSERT_TRUE(WaitFor([&] { return Panel() != nullptr; }, 5.0));
    // Click finds controls by what was last drawn, so the new panel must be drawn before its
    // password box can be clicked.
    Frames(2);
    LogInWith(Password);
    ASSERT_TRUE(WaitFor([&] { return Panel() && Panel()->GetModel().IsShowingSettings(); }, 10.0)) << Ann()->GetAdminReply();
    EXPECT_TRUE(ReplyHas("Logged in"));
    const FImage Browser = Shoot("Browser");
    // More than 216 of 360 rows, against fewer than 180 for the login form, so neither face can
    // pass for the other.
    EXPECT_GT(PanelRows(Browser), Height * 3 / 5) << "the browser is the tall face";

    Click("Search");
    Type("walkspeed");
    Frames(2);
    // Must stop the test on failure, since the next line reads element 0.
    ASSERT_EQ(Panel()->GetModel().GetList().size(), 1u) << "the search lists the one setting";
    ASSERT_EQ(Panel()->GetModel().GetList()[0].Editor->GetKey(), "Player.WalkSpeed");
    // With Ctrl held the click opens the number for typing, and the 9 replaces the old 6: the
    // server is expected to log 6 -> 9, not 69.
    Click("Edit Player.WalkSpeed", true);
    Type("9");
    PressEnter();
    ASSERT_TRUE(WaitFor([&] { return ServerLogHas("Ann changed Player.WalkSpeed 6 -> 9 (1 settings changed now)"); }, 10.0))
        << ReadLog(ServerLog());
    ASSERT_TRUE(WaitFor([&] { return BobLogHas("Copied the server's settings (1 changed there): Player.WalkSpeed = 9"); }, 10.0))
        << "the second client takes the change";
    // This client, too, has the new value only once it comes back from the server, so it is waited
    // for like Bob's.
    ASSERT_TRUE(WaitFor([&] { return GetSettingText("Player.WalkSpeed") == "9" && Panel()->GetModel().ChangedCount() == 1; }, 10.0));
    const FImage Changed = Shoot("Changed");
    // A copy, since Row.MinX is used again after later frames have redrawn the panel. The label
    // lies left of the edit control, hence columns 0 to Row.MinX.
    const FVNDrawnControl Row = Panel()->GetDrawnControls().at("Edit Player.WalkSpeed");
    EXPECT_GT(AmberIn(Changed, Row, 0.0f, Row.MinX), 10) << "the changed setting's label turns amber";
    EXPECT_TRUE(Panel()->GetDrawnControls().count("Reset Player.WalkSpeed")) << "with its Reset button";

    // The first click only arms the button, whose label then says how many settings would go back;
    // the second one does it.
    Click("Put all back");
    EXPECT_EQ(Panel()->GetModel().GetPutAllBackLabel(), "Click again: put all 1 back");
    Click("Put all back");
    ASSERT_TRUE(WaitFor([&] { return ServerLogHas("every setting back to Project Settings (0 settings changed now)"); }, 10.0))
        << ReadLog(ServerLog());
    ASSERT_TRUE(WaitFor([&] { return BobLogHas("Copied the server's settings (0 changed there): Player.WalkSpeed = 6"); }, 10.0));
    ASSERT_TRUE(WaitFor([&] { return GetSettingText("Player.WalkSpeed") == "6"; }, 10.0));
    const FImage PutBack = Shoot("PutBack");
    // The same columns must now hold no amber at all, which also shows that the earlier count came
    // from the label and not from something else in that strip.
    EXPECT_EQ(AmberIn(PutBack, Panel()->GetDrawnControls().at("Edit Player.WalkSpeed"), 0.0f, Row.MinX), 0);

    // A new connection is no admin; five wrong passwords in a row lock its address out.
    Device.TapKey(EKeys::F12);
    ASSERT_TRUE(WaitFor([&] { return Panel() == nullptr; }, 5.0));
    const std::string Rejoin = "open 127.0.0.1:" + std::to_string(Port) + "?Name=Ann";
    Ann()->ConsoleCommand(Rejoin);
    // The old connection is still admin, so !IsAdmin() keeps this from passing before the new one
    // is in place.
    ASSERT_TRUE(WaitFor([&] { return Ann() && !Ann()->IsAdmin() && Ann()->GetVNCharacter(); }, 30.0));
    Device.TapKey(EKeys::F12);
    ASSERT_TRUE(WaitFor([&] { return Panel() != nullptr; }, 5.0));
    Frames(2);
    Click("Password");
    Type("guess");
    for (int32 Attempt = 1; Attempt <= FVNAdminLockouts::WrongPasswordsBeforeBlock; ++Attempt)
    {
        // The log already holds the refusal from the first stage, so only a rise by one shows that
        // this attempt was answered.
        const int32 Before = CountInServerLog("admin login refused");
        PressEnter();
        ASSERT_TRUE(WaitFor([&] { return CountInServerLog("admin login refused") == Before + 1; }, 10.0)) << Attempt;
        Click("Password"); // Enter let go of the box; the text is still in it
    }
    ASSERT_TRUE(WaitFor([&] { return ReplyHas("too many, wait 60 s"); }, 10.0)) << Ann()->GetAdminReply();
    EXPECT_FALSE(Panel()->GetModel().IsShowingSettings());
    // The loop's last click left the box with the keyboard, so Enter alone sends one more attempt,
    // now met by the lockout's own reply.
    PressEnter();
    ASSERT_TRUE(WaitFor([&] { return ReplyHas("Too many wrong passwords: try again in"); }, 10.0)) << Ann()->GetAdminReply();
    const FImage Locked = Shoot("LockedOut");
    EXPECT_LT(PanelRows(Locked), Height / 2) << "still the login form";
    EXPECT_GT(AmberIn(Locked, LoginReplyArea(), 0, Width), 5);
}
