// The UI on an offscreen window: the HUD canvas under the widgets, widgets
// stacked by z-order, and ImGui's layout file under Saved.
#include "UI/GameConsole.h"
#include "UI/GameViewport.h"
#include "UI/WidgetWindow.h"
#include "UI/Widgets.h"

#include "Render/Screenshot.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/HUD.h"
#include "Framework/PlayerController.h"
#include "Input/VirtualInputDevice.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/FileHelper.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "OffscreenViewport.h"
#include "TestGame.h"
#include "TestTempDir.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

class AOnScreenTestHUD : public AHUD
{
    VN_CLASS(AOnScreenTestHUD, AHUD)
public:
    void DrawHUD() override
    {
        DrawRect(FLinearColor(1.0f, 0.0f, 0.0f, 1.0f), 10, 10, 60, 30);
        DrawRect(FLinearColor(0.0f, 0.0f, 0.0f, 0.5f), 10, 150, 60, 20);
        Canvas->DrawShadowedText("HUD", FLinearColor::White, 250, 150, 1.0f);
    }
};

VN_IMPLEMENT_CLASS(AOnScreenTestHUD)

namespace
{
// A plain window of one colour.
class SPanel : public SCompoundWidget
{
public:
    SPanel(const char* InId, ImU32 InColor, float InX) : Id(InId), Color(InColor), X(InX) {}
    void Draw(const FWidgetDrawContext&) override
    {
        ImGui::SetNextWindowPos(ImVec2(X, 40));
        ImGui::SetNextWindowSize(ImVec2(100, 80));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, Color);
        VNUI::BeginWidgetWindow(Id, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoDecoration);
        ImGui::End();
        ImGui::PopStyleColor();
    }
    const char* Id;
    ImU32 Color;
    float X;
};

class FUIOnScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPaths::Initialize(std::nullopt, Saved.Get());
        std::string Error;
        Viewport = OpenOffscreenViewport(320, 180, Error);
        if (!Viewport)
        {
            GTEST_SKIP() << "No OpenGL 3.3 window here: " << Error;
        }
        Game = FTestGame::Builder("UIMap").Build();
        World = Game->GetWorld();
        Player = Game->Spawn<APlayerController>();
        Player->bShowMouseCursor = true;
        FActorSpawnParameters Params;
        Params.Owner = Player;
        Player->SetHUD(Game->Spawn<AOnScreenTestHUD>(FTransform::Identity, Params));
        World->BeginPlay();
    }
    void TearDown() override
    {
        Viewport.reset();
        Game.reset();
        FPaths::Initialize();
    }
    FImage Shoot(const char* Name)
    {
        Viewport->ProcessInput(World, 0.016f);
        Viewport->Draw(World, 0.016f);
        Viewport->RequestScreenshot(Name);
        Viewport->ProcessInput(World, 0.016f);
        Viewport->Draw(World, 0.016f);
        FImage Image;
        std::string Error;
        EXPECT_TRUE(VNScreenshot::LoadPng(Viewport->GetLastScreenshotPath(), Image, Error)) << Error;
        return Image;
    }

    FTestTempDir Saved;
    std::unique_ptr<FGameViewport> Viewport;
    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    APlayerController* Player = nullptr;
};
} // namespace

TEST_F(FUIOnScreenTest, TheHUDAndTheWidgetsDrawOverTheWorldInZOrder)
{
    auto Green = std::make_shared<SPanel>("Green", IM_COL32(0, 255, 0, 255), 100);
    auto Blue = std::make_shared<SPanel>("Blue", IM_COL32(0, 0, 255, 255), 150);
    Viewport->AddViewportWidgetContent(Green, 20);
    Viewport->AddViewportWidgetContent(Blue, 10);
    FImage Image = Shoot("Stack");
    EXPECT_EQ(Viewport->GetLastScreenshotPath(), Saved.Get() + "/Screenshots/Stack.png");
    ASSERT_EQ(Image.Width, 320);
    EXPECT_EQ(Image.GetPixel(40, 25), FColor(255, 0, 0, 255)) << "the HUD's rectangle";
    EXPECT_EQ(Image.GetPixel(120, 80), FColor(0, 255, 0, 255));
    EXPECT_EQ(Image.GetPixel(220, 80), FColor(0, 0, 255, 255));
    EXPECT_EQ(Image.GetPixel(175, 80), FColor(0, 255, 0, 255)) << "the higher z-order on top";
    // Half-black over the world: darker than beside it.
    const FColor Shaded = Image.GetPixel(40, 160);
    const FColor Beside = Image.GetPixel(100, 160);
    EXPECT_LT(Shaded.R + Shaded.G + Shaded.B, Beside.R + Beside.G + Beside.B);
    int32 Bright = 0;
    for (int32 Y = 150; Y < 175; ++Y)
    {
        for (int32 X = 250; X < 300; ++X)
        {
            const FColor Pixel = Image.GetPixel(X, Y);
            Bright += Pixel.R > 240 && Pixel.G > 240 && Pixel.B > 240;
        }
    }
    EXPECT_GT(Bright, 10) << "the HUD's text";

    Viewport->AddViewportWidgetContent(Blue, 30);
    Image = Shoot("Restacked");
    EXPECT_EQ(Image.GetPixel(175, 80), FColor(0, 0, 255, 255));
}

// A screenshot's widget list tells what the HUD said (a shadowed line once), where, and in which
// colour, so scripts can read the HUD without pixels.
TEST_F(FUIOnScreenTest, AScreenshotsWidgetListHoldsTheHUDsText)
{
    Shoot("Said");
    const FWidgetTrace& Trace = Viewport->GetLastWidgets();
    std::vector<const FWidgetTraceItem*> Said;
    for (const FWidgetTraceItem& Item : Trace.GetItems())
    {
        if (Item.Id == "hud" && Item.Text == "HUD")
        {
            Said.push_back(&Item);
        }
    }
    ASSERT_EQ(Said.size(), 1u) << "one line said: the text, not its shadow as a second";
    EXPECT_EQ(Said[0]->Kind, EWidgetKind::Text);
    EXPECT_EQ(Said[0]->X, 250.0f);
    EXPECT_EQ(Said[0]->Y, 150.0f);
    EXPECT_EQ(Said[0]->Colour, FLinearColor::White);
    EXPECT_GT(Said[0]->Width, 0.0f);
    std::string Listed;
    std::string Error;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Saved / "Screenshots/Said.widgets.json", Listed, Error)) << Error;
    EXPECT_NE(Listed.find(R"("id":"hud","text":"HUD")"), std::string::npos) << Listed;
}

TEST_F(FUIOnScreenTest, ImGuisLayoutIsKeptUnderSaved)
{
    const std::string StrayFile = FPaths::Combine(FPaths::GetWorkingDirectory(), "imgui.ini");
    const bool bStrayBefore = FFileHelper::FileExists(StrayFile);
    Viewport->AddViewportWidgetContent(std::make_shared<SPanel>("Kept", IM_COL32(9, 9, 9, 255), 10), 0);
    Shoot("Layout");
    Viewport.reset();
    EXPECT_TRUE(FFileHelper::FileExists(Saved / "imgui.ini"));
    EXPECT_EQ(FFileHelper::FileExists(StrayFile), bStrayBefore) << "nothing written in the working folder";
}

TEST_F(FUIOnScreenTest, AResizedWindowDrawsAtItsNewSize)
{
    Viewport->GetWindow()->Resize(200, 120);
    const FImage Image = Shoot("Resized");
    EXPECT_EQ(Image.Width, 200);
    EXPECT_EQ(Image.Height, 120);
    EXPECT_EQ(Viewport->GetLastView().SizeX, 200);
    EXPECT_EQ(Image.GetPixel(40, 25), FColor(255, 0, 0, 255)) << "the HUD follows";
}

namespace
{
// A window with one button that counts its clicks.
class SClickCounter : public SCompoundWidget
{
public:
    void Draw(const FWidgetDrawContext&) override
    {
        ImGui::SetNextWindowPos(ImVec2(100, 40));
        ImGui::SetNextWindowSize(ImVec2(120, 80));
        VNUI::BeginWidgetWindow("Counter", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::SetCursorScreenPos(ImVec2(110, 50));
        Clicks += ImGui::Button("Press me", ImVec2(100, 40)) ? 1 : 0;
        ImGui::End();
    }
    int32 Clicks = 0;
};
} // namespace

TEST_F(FUIOnScreenTest, AVirtualDevicePointsAndClicksAtTheUIAsTheMouseWould)
{
    FVirtualInputDevice Device;
    Viewport->AddInputDevice(&Device);
    auto Counter = std::make_shared<SClickCounter>();
    Viewport->AddViewportWidgetContent(Counter, 0);
    const auto Frame = [&] {
        Viewport->ProcessInput(World, 0.016f);
        Viewport->Draw(World, 0.016f);
    };
    struct FCase
    {
        float X;
        float Y;
        int32 Clicks; // after this press and release
    };
    const FCase Cases[] = {{160, 70, 1}, {20, 150, 1}, {205, 85, 2}};
    for (const FCase& Case : Cases)
    {
        Device.PointAt(Case.X, Case.Y);
        Frame();
        Device.PressKey(EKeys::LeftMouseButton);
        Frame();
        Device.ReleaseKey(EKeys::LeftMouseButton);
        Frame();
        EXPECT_EQ(Counter->Clicks, Case.Clicks) << Case.X << ", " << Case.Y;
    }
    Device.StopPointing();
    Device.PressKey(EKeys::LeftMouseButton);
    Frame();
    Device.ReleaseKey(EKeys::LeftMouseButton);
    Frame();
    EXPECT_EQ(Counter->Clicks, 2) << "a device that points nowhere clicks nothing";
    Viewport->RemoveInputDevice(&Device);
}

namespace
{
// Two buttons of one id, told apart by their labels, each counting its clicks.
class STwoButtons : public SCompoundWidget
{
public:
    void Draw(const FWidgetDrawContext&) override
    {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(300, 100));
        VNUI::BeginWidgetWindow("Buttons", nullptr, ImGuiWindowFlags_NoDecoration);
        const VNWidgets::FButtonStyle Style;
        // Rows of a list: one id, told apart in ImGui by the row's scope.
        {
            const FWidgetIdScope Row(0);
            Invites += VNWidgets::Button("button", "Invite", Style) ? 1 : 0;
        }
        {
            const FWidgetIdScope Row(1);
            Accepts += VNWidgets::Button("button", "Accept", Style) ? 1 : 0;
        }
        ImGui::End();
    }
    int32 Invites = 0;
    int32 Accepts = 0;
};
} // namespace

TEST_F(FUIOnScreenTest, ScriptedClicksFindAWidgetByItsIdOrByItsLabel)
{
    auto Buttons = std::make_shared<STwoButtons>();
    Viewport->AddViewportWidgetContent(Buttons, 0);
    // As a screen the player works with, which takes the input.
    Player->bUIOnlyInput = true;
    // A command, then frames enough for the press and the release to reach the UI.
    const auto Run = [&](const char* Line) {
        Viewport->ProcessInput(World, 0.016f);
        Viewport->Draw(World, 0.016f);
        std::string Reply;
        VNConsole::Execute(Player, World, Line, Reply);
        for (int32 Frame = 0; Frame < 3; ++Frame)
        {
            Viewport->ProcessInput(World, 0.016f);
            Viewport->Draw(World, 0.016f);
        }
        return Reply;
    };
    EXPECT_EQ(Run("UIClickLabel Accept"), "Clicked Accept");
    EXPECT_EQ(Buttons->Accepts, 1);
    EXPECT_EQ(Buttons->Invites, 0);
    EXPECT_EQ(Run("UIClick button 1"), "Clicked button");
    EXPECT_EQ(Buttons->Accepts, 2) << "the second of that id";
    EXPECT_EQ(Run("UIClickLabel   Invite  "), "Clicked Invite");
    EXPECT_EQ(Buttons->Invites, 1);
    EXPECT_EQ(Run("UIClickLabel Decline"), "No widget Decline was drawn.");
    EXPECT_EQ(Run("UIClickLabel HUD"), "No widget HUD was drawn.") << "the HUD's text is no widget to click";
    EXPECT_EQ(Run("UIClickLabel"), "UIClickLabel needs a label.");
    EXPECT_EQ(Buttons->Invites + Buttons->Accepts, 3) << "nothing else was clicked";
}

namespace
{
// One text box, as a menu's address box.
class SAddressBox : public SCompoundWidget
{
public:
    void Draw(const FWidgetDrawContext&) override
    {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(300, 100));
        VNUI::BeginWidgetWindow("Address", nullptr, ImGuiWindowFlags_NoDecoration);
        VNWidgets::EditableText("text", Address, {});
        ImGui::End();
    }
    FEditableText Address;
};
} // namespace

// A script erases a box key by key and types into it in the same tick: each key takes frames of its
// own, and the typed text must still land after them, not be erased by the keys queued before it.
TEST_F(FUIOnScreenTest, TextTypedAfterKeysLandsAfterThemHoweverManyFramesTheyTake)
{
    auto Box = std::make_shared<SAddressBox>();
    Box->Address.Set("old:1");
    Viewport->AddViewportWidgetContent(Box, 0);
    Player->bUIOnlyInput = true;
    const auto Frames = [&](int32 Count) {
        for (int32 Frame = 0; Frame < Count; ++Frame)
        {
            Viewport->ProcessInput(World, 0.016f);
            Viewport->Draw(World, 0.016f);
        }
    };
    const auto Run = [&](const char* Line) {
        std::string Reply;
        VNConsole::Execute(Player, World, Line, Reply);
    };
    Frames(1);
    Run("UIClick text");
    Frames(3);
    for (const char* Line : {"UIKey End", "UIKey BackSpace", "UIKey BackSpace", "UIKey BackSpace", "UIKey BackSpace",
                             "UIKey BackSpace", "UIType 10.0.0.7:7777"})
    {
        Run(Line);
    }
    Frames(30);
    EXPECT_EQ(Box->Address.Get(), "10.0.0.7:7777");
}

namespace
{
// A sign-in form: two boxes, the second a password box whose Enter submits.
class SSignInForm : public SCompoundWidget
{
public:
    void Draw(const FWidgetDrawContext&) override
    {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(300, 160));
        VNUI::BeginWidgetWindow("Form", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoNav);
        VNWidgets::EditableText("user", User, {});
        VNWidgets::FEditStyle Secret;
        Secret.bPassword = true;
        Submits += VNWidgets::EditableText("password", Password, Secret).Commit == ETextCommit::OnEnter ? 1 : 0;
        ImGui::End();
    }
    FEditableText User;
    FEditableText Password;
    int32 Submits = 0;
};

// Key events as the window's keyboard gives them, straight into SDL's queue.
void PushWindowKey(Uint32 Type, SDL_Scancode Scancode)
{
    SDL_Event Event = {};
    Event.type = Type;
    Event.key.state = Type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    Event.key.keysym.scancode = Scancode;
    SDL_PushEvent(&Event);
}

void PushWindowText(const char* Text)
{
    SDL_Event Event = {};
    Event.type = SDL_TEXTINPUT;
    std::snprintf(Event.text.text, sizeof(Event.text.text), "%s", Text);
    SDL_PushEvent(&Event);
}
} // namespace

// Tab and Shift-Tab move the keyboard between a screen's boxes in drawing order, from the window's
// keyboard and from a virtual device alike; Enter in the password box submits.
TEST_F(FUIOnScreenTest, TabAndShiftTabMoveTheKeyboardBetweenAScreensBoxes)
{
    FVirtualInputDevice Device;
    Viewport->AddInputDevice(&Device);
    auto Form = std::make_shared<SSignInForm>();
    Viewport->AddViewportWidgetContent(Form, 0);
    Viewport->GetWidgets().SetKeyboardFocus(Form);
    Player->bUIOnlyInput = true;
    const auto Frames = [&](int32 Count) {
        for (int32 Frame = 0; Frame < Count; ++Frame)
        {
            Viewport->ProcessInput(World, 0.016f);
            Viewport->Draw(World, 0.016f);
        }
    };
    const auto Focused = [&](const char* Id) {
        const FWidgetTraceItem* Box = Viewport->GetLastWidgets().FindById(EWidgetKind::TextBox, Id);
        return Box && Box->bFocused;
    };
    Frames(2);
    ASSERT_FALSE(Focused("user") || Focused("password"));

    // Nothing holds the keyboard: Tab goes to the first box, Shift-Tab to the last.
    PushWindowKey(SDL_KEYDOWN, SDL_SCANCODE_TAB);
    PushWindowKey(SDL_KEYUP, SDL_SCANCODE_TAB);
    Frames(4);
    EXPECT_TRUE(Focused("user"));
    PushWindowText("ann");
    Frames(2);
    PushWindowKey(SDL_KEYDOWN, SDL_SCANCODE_TAB);
    PushWindowKey(SDL_KEYUP, SDL_SCANCODE_TAB);
    PushWindowText("secret");
    Frames(4);
    EXPECT_EQ(Form->User.Get(), "ann");
    EXPECT_EQ(Form->Password.Get(), "secret") << "typed after Tab, it goes into the next box";
    EXPECT_TRUE(Focused("password"));

    struct FCase
    {
        bool bShift;
        const char* Then; // the box holding the keyboard after the Tab
    };
    // From the password box, by the virtual device: back, forward again, and round past the end.
    const FCase Cases[] = {{true, "user"}, {false, "password"}, {false, "user"}, {true, "password"}};
    for (const FCase& Case : Cases)
    {
        if (Case.bShift)
        {
            Device.PressKey(EKeys::LeftShift);
        }
        Device.TapKey(EKeys::Tab);
        if (Case.bShift)
        {
            Device.ReleaseKey(EKeys::LeftShift);
        }
        Frames(4);
        EXPECT_TRUE(Focused(Case.Then)) << (Case.bShift ? "Shift-Tab to " : "Tab to ") << Case.Then;
    }
    EXPECT_EQ(Form->Submits, 0) << "moving on is no commit by Enter";
    Device.TapKey(EKeys::Enter);
    Frames(3);
    EXPECT_EQ(Form->Submits, 1) << "Enter in the password box submits";
    Viewport->RemoveInputDevice(&Device);
}

// A key pressed and let go inside one frame still edits: each change takes a frame of its own, and
// text typed after it lands after it.
TEST_F(FUIOnScreenTest, AKeyTappedInsideOneFrameStillReachesTheTextBox)
{
    FVirtualInputDevice Device;
    Viewport->AddInputDevice(&Device);
    auto Box = std::make_shared<SAddressBox>();
    Viewport->AddViewportWidgetContent(Box, 0);
    Player->bUIOnlyInput = true;
    const auto Frames = [&](int32 Count) {
        for (int32 Frame = 0; Frame < Count; ++Frame)
        {
            Viewport->ProcessInput(World, 0.016f);
            Viewport->Draw(World, 0.016f);
        }
    };
    struct FCase
    {
        const char* Name;
        std::function<void()> Tap;
        const char* Expected;
    };
    const FCase Cases[] = {
        {"the window's BackSpace",
         [] {
             PushWindowKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
             PushWindowKey(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);
         },
         "old:"},
        {"the window's BackSpace, then a typed 2",
         [] {
             PushWindowKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
             PushWindowKey(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);
             PushWindowText("2");
         },
         "old:2"},
        {"two taps of the window's BackSpace",
         [] {
             for (int32 Tap = 0; Tap < 2; ++Tap)
             {
                 PushWindowKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
                 PushWindowKey(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);
             }
         },
         "old"},
        {"the virtual device's BackSpace", [&] { Device.TapKey(EKeys::BackSpace); }, "old:"},
    };
    for (const FCase& Case : Cases)
    {
        Box->Address.Set("old:1");
        Box->Address.FocusNextTick();
        Frames(3);
        // Taking the keyboard selects the whole text: End goes behind it.
        PushWindowKey(SDL_KEYDOWN, SDL_SCANCODE_END);
        PushWindowKey(SDL_KEYUP, SDL_SCANCODE_END);
        Frames(3);
        Case.Tap();
        Frames(8);
        EXPECT_EQ(Box->Address.Get(), Case.Expected) << Case.Name;
        // Out of the box, so the next case starts it afresh.
        PushWindowKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
        PushWindowKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
        Frames(3);
    }
    Viewport->RemoveInputDevice(&Device);
}

namespace
{
// A command for the console to run: it logs a line, prints one for the console and replies.
void RegisterEchoCommand()
{
    static const bool bRegistered = [] {
        VNConsole::RegisterEngineCommand("EchoTest", [](UWorld*, const std::string& Args, std::string& OutReply) {
            VN_LOG(LogTemp, Log, "echo logged %s", Args.c_str());
            VNConsole::Print("echo printed " + Args);
            OutReply = "echo replied " + Args;
        });
        VNConsole::RegisterEngineCommand("EchoSecret", [](UWorld*, const std::string&, std::string& OutReply) {
            OutReply = "taken";
        });
        VNConsole::MarkTakesSecret("EchoSecret");
        return true;
    }();
    (void)bRegistered;
}

bool HasLine(const FGameConsole& Console, const std::string& Text)
{
    const std::deque<std::string>& Lines = Console.GetLines();
    return std::find(Lines.begin(), Lines.end(), Text) != Lines.end();
}
} // namespace

// The console key opens a line over the game that runs commands, shows their output and the log's
// warnings, walks back through the lines run and completes names; closed, the game's keys are as
// they were, and nothing of the key or of what was typed is left behind.
TEST_F(FUIOnScreenTest, TheConsoleKeyOpensALineThatRunsCommandsAndLeavesNoTraceWhenClosed)
{
    RegisterEchoCommand();
    FVirtualInputDevice Device;
    Viewport->AddInputDevice(&Device);
    FVirtualUIDevice& Keys = Viewport->GetScriptedInput();
    FGameConsole* Console = Viewport->GetConsole();
    ASSERT_NE(Console, nullptr);
    const auto Frames = [&](int32 Count) {
        for (int32 Frame = 0; Frame < Count; ++Frame)
        {
            Viewport->ProcessInput(World, 0.016f);
            Viewport->Draw(World, 0.016f);
        }
    };
    const auto Type = [&](const char* Text) {
        Keys.TypeText(Text);
        Frames(3);
    };
    const auto Tap = [&](const FKey& Key) {
        Keys.TapKey(Key);
        Frames(4);
    };
    Frames(2);
    Device.PressKey(EKeys::W);
    Frames(1);
    ASSERT_TRUE(Viewport->GetGameInput().IsKeyDown(EKeys::W));

    // By the window's keyboard: the key left of 1 and the character it types.
    PushWindowKey(SDL_KEYDOWN, SDL_SCANCODE_GRAVE);
    PushWindowText("`");
    PushWindowKey(SDL_KEYUP, SDL_SCANCODE_GRAVE);
    Frames(4);
    ASSERT_TRUE(Console->IsOpen());
    EXPECT_EQ(Viewport->GetInputMode(), EInputModeKind::GameAndUI);
    EXPECT_FALSE(Viewport->GetGameInput().IsKeyDown(EKeys::W)) << "what the game held is let go";
    const FWidgetTraceItem* Line = Viewport->GetLastWidgets().FindById(EWidgetKind::TextBox, "console");
    ASSERT_NE(Line, nullptr);
    EXPECT_TRUE(Line->bFocused);
    EXPECT_LT(Line->Y, 360.0f) << "at the top of the screen";
    EXPECT_EQ(Console->GetTyped(), "") << "the console key types nothing";

    Type("EchoTest one");
    Tap(EKeys::Enter);
    EXPECT_TRUE(HasLine(*Console, "> EchoTest one"));
    EXPECT_TRUE(HasLine(*Console, "echo logged one")) << "the command's log line";
    EXPECT_TRUE(HasLine(*Console, "echo printed one"));
    EXPECT_TRUE(HasLine(*Console, "echo replied one"));
    EXPECT_EQ(Console->GetTyped(), "");
    Device.TapKey(EKeys::S);
    Frames(2);
    EXPECT_FALSE(Viewport->GetGameInput().WasKeyPressed(EKeys::S) || Viewport->GetGameInput().IsKeyDown(EKeys::S))
        << "the console holds the keyboard";

    VN_LOG(LogTemp, Warning, "a warning while it is open");
    VN_LOG(LogTemp, Log, "a plain line while it is open");
    EXPECT_TRUE(HasLine(*Console, "LogTemp: Warning: a warning while it is open"));
    EXPECT_FALSE(HasLine(*Console, "a plain line while it is open")) << "only a command's own lines";

    Type("NoSuchThing");
    Tap(EKeys::Enter);
    EXPECT_TRUE(HasLine(*Console, "Command not recognized: NoSuchThing"));
    Type("EchoSecret hunter2");
    Tap(EKeys::Enter);
    EXPECT_TRUE(HasLine(*Console, "> EchoSecret ..."));
    for (const std::string& Shown : Console->GetLines())
    {
        EXPECT_EQ(Shown.find("hunter2"), std::string::npos) << "a secret is never shown";
    }

    // Up walks back over the lines run (the secret one is not kept), Down forward again.
    struct FWalk
    {
        const FKey* Key;
        const char* Typed;
    };
    const FWalk Walks[] = {{&EKeys::Up, "NoSuchThing"}, {&EKeys::Up, "EchoTest one"}, {&EKeys::Up, "EchoTest one"},
                           {&EKeys::Down, "NoSuchThing"}, {&EKeys::Down, ""}};
    for (const FWalk& Walk : Walks)
    {
        Tap(*Walk.Key);
        EXPECT_EQ(Console->GetTyped(), Walk.Typed) << Walk.Key->ToString();
    }
    Tap(EKeys::Up);
    Tap(EKeys::Up);
    Type(" two");
    EXPECT_EQ(Console->GetTyped(), "EchoTest one two") << "typing goes on at the end of a line walked back to";
    Tap(EKeys::Escape);
    EXPECT_FALSE(Console->IsOpen()) << "Escape closes it";

    // Tab completes a name, from the engine's commands and the player's.
    Tap(FGameConsole::ConsoleKey());
    ASSERT_TRUE(Console->IsOpen());
    Type("echot");
    Tap(EKeys::Tab);
    EXPECT_EQ(Console->GetTyped(), "EchoTest ");
    Type("three");
    Tap(EKeys::Enter);
    EXPECT_TRUE(HasLine(*Console, "echo replied three"));
    Type("Ech");
    Tap(EKeys::Tab);
    EXPECT_EQ(Console->GetTyped(), "Echo") << "as far as the names agree";
    EXPECT_TRUE(HasLine(*Console, "EchoSecret  EchoTest")) << "and the choices shown";

    Tap(FGameConsole::ConsoleKey());
    EXPECT_FALSE(Console->IsOpen());
    EXPECT_EQ(Viewport->GetInputMode(), EInputModeKind::GameOnly);
    EXPECT_EQ(Viewport->GetLastWidgets().FindById(EWidgetKind::TextBox, "console"), nullptr);
    Device.TapKey(EKeys::S);
    Frames(1);
    EXPECT_TRUE(Viewport->GetGameInput().WasKeyPressed(EKeys::S)) << "the game has its keys back";
    EXPECT_TRUE(Viewport->GetGameInput().GetHeldKeys().empty() || Viewport->GetGameInput().IsKeyDown(EKeys::W))
        << "nothing held by the console's keys";
    Device.ReleaseKey(EKeys::W);
    Frames(1);
    EXPECT_TRUE(Viewport->GetGameInput().GetHeldKeys().empty());
    Viewport->RemoveInputDevice(&Device);
}
