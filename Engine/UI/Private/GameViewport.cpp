/*
 * Ties one view of the game together: it takes input, chooses the camera, draws the world and the
 * UI, and takes screenshots. ProcessInput settles the input mode, pumps the window, then passes
 * each event by the console, the widgets and last the game's own input. Draw computes LastView,
 * which the scene, the HUD and the screenshot log share, and draws the UI over the scene before
 * reading pixels or presenting. DrawUI leaves a list of the widgets drawn, which the UIClick
 * commands aim at and which is saved beside a screenshot. Without a window or UI host, the same
 * calls run with those parts left out.
 */
#include "UI/GameViewport.h"

#include "UI/ImGuiCanvas.h"
#include "UI/UIHost.h"
#include "UI/Widgets.h"
#include "UILog.h"

#include "Render/RenderLog.h"
#include "Render/SceneCapture.h"
#include "Render/SceneGather.h"
#include "Render/Screenshot.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/HUD.h"
#include "Framework/PlayerController.h"

#include "World/World.h"

#include "Core/CString.h"
#include "Core/FileHelper.h"
#include "Core/Json.h"
#include "Core/Parse.h"
#include "Core/StringUtil.h"

#include <SDL.h>

#include <algorithm>
#include <functional>

namespace
{
// Not owned: the viewport created last, or null once that one is destroyed.
FGameViewport* GViewport = nullptr;

// Leaves out repeats and axis moves, so the UI host gets one down and one up per press.
bool IsKeyOrButtonChange(const FInputEvent& Event)
{
    return (Event.Event == EInputEvent::Pressed || Event.Event == EInputEvent::Released) && !Event.Key.IsAxis();
}

// The scripted device of the process's viewport, or null with a reply saying why.
FVirtualUIDevice* ScriptedDevice(std::string& OutReply)
{
    FGameViewport* Viewport = FGameViewport::Get();
    if (!Viewport || !Viewport->GetUIHost())
    {
        OutReply = "There is no UI on screen.";
        return nullptr;
    }
    return &Viewport->GetScriptedInput();
}

// Clicks the middle of the first widget of the last frame (text aside) that Matches.
void ClickFirstWidget(const std::function<bool(const FWidgetTraceItem&)>& Matches, const std::string& Named,
                      std::string& OutReply)
{
    FVirtualUIDevice* Device = ScriptedDevice(OutReply);
    if (!Device)
    {
        return;
    }
    for (const FWidgetTraceItem& Item : FGameViewport::Get()->GetLastWidgets().GetItems())
    {
        if (Item.Kind != EWidgetKind::Text && Matches(Item))
        {
            // A widget at X 100 and 40 wide is clicked at 120.
            Device->ClickAt(Item.X + Item.Width * 0.5f, Item.Y + Item.Height * 0.5f);
            OutReply = "Clicked " + Named;
            return;
        }
    }
    OutReply = "No widget " + Named + " was drawn.";
}

const char* KindName(EWidgetKind Kind)
{
    switch (Kind)
    {
    case EWidgetKind::Text: return "text";
    case EWidgetKind::Button: return "button";
    case EWidgetKind::TextBox: return "textbox";
    case EWidgetKind::CheckBox: return "checkbox";
    case EWidgetKind::Slider: return "slider";
    case EWidgetKind::SpinBox: return "spinbox";
    }
    return "?";
}

// Takes repeats too, so holding a key keeps working in the console and the widgets. Releases don't
// count, which is why RouteEvents needs its own checks to stop them.
bool IsKeyDown(const FInputEvent& Event)
{
    return (Event.Event == EInputEvent::Pressed || Event.Event == EInputEvent::Repeat) && !Event.Key.IsAxis() &&
           !Event.Key.IsMouseButton();
}
} // namespace

// Leaves Window, UIHost and Console unset, which the methods below test for. The null renderer
// lets Draw run unchanged, and sizes below 1 become 1.
std::unique_ptr<FGameViewport> FGameViewport::CreateHeadless(int32 SizeX, int32 SizeY)
{
    std::unique_ptr<FGameViewport> Viewport(new FGameViewport());
    Viewport->Renderer = std::make_unique<FNullRenderer>();
    Viewport->HeadlessSizeX = std::max(SizeX, 1);
    Viewport->HeadlessSizeY = std::max(SizeY, 1);
    RegisterCommands();
    Viewport->AddInputDevice(&Viewport->ScriptedInput);
    // The address stays good when the unique_ptr is moved to the caller.
    GViewport = Viewport.get();
    return Viewport;
}

// A missing window or renderer fails the whole creation; GViewport is assigned last, so a failure
// leaves the previous viewport in place. Missing UI is just logged, and the viewport then has no
// console either.
std::unique_ptr<FGameViewport> FGameViewport::CreateWindowed(const FWindowSettings& Settings, std::string& OutError)
{
    std::unique_ptr<FGameViewport> Viewport(new FGameViewport());
    Viewport->Window = FGameWindow::Create(Settings, OutError);
    if (!Viewport->Window)
    {
        return nullptr;
    }
    Viewport->Renderer = CreateOpenGLRenderer(OutError);
    if (!Viewport->Renderer)
    {
        return nullptr;
    }
    std::string UIError;
    Viewport->UIHost = FUIHost::Create(*Viewport->Window, UIError);
    if (!Viewport->UIHost)
    {
        VN_LOG(LogUI, Warning, "No UI on screen: %s", UIError.c_str());
    }
    else
    {
        Viewport->Console = std::make_unique<FGameConsole>();
    }
    RegisterCommands();
    Viewport->AddInputDevice(&Viewport->ScriptedInput);
    GViewport = Viewport.get();
    return Viewport;
}

FGameViewport* FGameViewport::Get()
{
    return GViewport;
}

FGameViewport::~FGameViewport()
{
    // A later viewport may have taken the place; it must stay registered.
    if (GViewport == this)
    {
        GViewport = nullptr;
    }
    Widgets.RemoveAll();
}

void FGameViewport::RegisterCommands()
{
    // The static's initialiser runs once per process, however many viewports are made. So the
    // commands hold no viewport and ask Get() for the present one each time they run.
    static const bool bRegistered = [] {
        auto Screenshot = [](UWorld*, const std::string& Args, std::string& OutReply) {
            FGameViewport* Viewport = FGameViewport::Get();
            if (!Viewport)
            {
                OutReply = "There is no viewport to take a screenshot of.";
                return;
            }
            Viewport->RequestScreenshot(VNString::Trim(Args));
            OutReply = "Screenshot requested";
        };
        VNConsole::RegisterEngineCommand("Screenshot", Screenshot);
        VNConsole::RegisterEngineCommand("Shot", Screenshot);
        // "UIClick <widget id> [n]": the n-th (from 0) widget of the last frame with that id.
        VNConsole::RegisterEngineCommand("UIClick", [](UWorld*, const std::string& Args, std::string& OutReply) {
            const std::vector<std::string> Words = VNString::Split(Args, " \t");
            if (Words.empty())
            {
                OutReply = "UIClick needs a widget id.";
                return;
            }
            const int Wanted = Words.size() > 1 ? std::max(FCString::Atoi(Words[1]), 0) : 0;
            int Seen = 0;
            // Seen goes up just on an id match: for "UIClick play 1" the first "play" compares 0
            // with 1 and fails, the second compares 1 with 1 and is clicked.
            ClickFirstWidget([&](const FWidgetTraceItem& Item) { return Item.Id == Words[0] && Seen++ == Wanted; },
                             Words[0], OutReply);
        });
        // "UIClickLabel <label>": the first button or box of the last frame showing exactly that label,
        // for rows whose place in a list changes (a party's Invite and Accept).
        VNConsole::RegisterEngineCommand("UIClickLabel", [](UWorld*, const std::string& Args, std::string& OutReply) {
            const std::string Label = VNString::Trim(Args);
            if (Label.empty())
            {
                OutReply = "UIClickLabel needs a label.";
                return;
            }
            ClickFirstWidget([&](const FWidgetTraceItem& Item) { return Item.Text == Label; }, Label, OutReply);
        });
        VNConsole::RegisterEngineCommand("UIType", [](UWorld*, const std::string& Args, std::string& OutReply) {
            if (FVirtualUIDevice* Device = ScriptedDevice(OutReply))
            {
                Device->TypeText(Args);
            }
        });
        VNConsole::RegisterEngineCommand("UIKey", [](UWorld*, const std::string& Args, std::string& OutReply) {
            FVirtualUIDevice* Device = ScriptedDevice(OutReply);
            const FKey Key = EKeys::FindKey(VNString::Trim(Args));
            if (Device && Key.IsValid())
            {
                Device->TapKey(Key);
            }
            else if (Device)
            {
                OutReply = "No key called " + VNString::Trim(Args) + ".";
            }
        });
        VNConsole::RegisterEngineCommand("Fullscreen", [](UWorld*, const std::string&, std::string& OutReply) {
            FGameViewport* Viewport = FGameViewport::Get();
            FGameWindow* Window = Viewport ? Viewport->GetWindow() : nullptr;
            if (!Window)
            {
                OutReply = "There is no window.";
                return;
            }
            const bool bWindowed = Window->GetWindowMode() == EWindowMode::Windowed;
            Window->SetWindowMode(bWindowed ? EWindowMode::WindowedFullscreen : EWindowMode::Windowed);
        });
        return true;
    }();
    (void)bRegistered;
}

int32 FGameViewport::GetSizeX() const
{
    int32 Width = HeadlessSizeX;
    int32 Height = HeadlessSizeY;
    // The drawable size wins over the headless one and is asked for on each call, so a resize
    // shows at once.
    if (Window)
    {
        Window->GetDrawableSize(Width, Height);
    }
    return std::max(Width, 1);
}

int32 FGameViewport::GetSizeY() const
{
    int32 Width = HeadlessSizeX;
    int32 Height = HeadlessSizeY;
    if (Window)
    {
        Window->GetDrawableSize(Width, Height);
    }
    return std::max(Height, 1);
}

void FGameViewport::AddInputDevice(IInputDevice* Device)
{
    // A device listed twice would have its events collected twice. The list doesn't own devices,
    // so one must be removed before it is destroyed.
    if (Device && std::find(Devices.begin(), Devices.end(), Device) == Devices.end())
    {
        Devices.push_back(Device);
    }
}

void FGameViewport::RemoveInputDevice(IInputDevice* Device)
{
    Devices.erase(std::remove(Devices.begin(), Devices.end(), Device), Devices.end());
}

APlayerController* FGameViewport::FindLocalPlayer(const UWorld* World)
{
    if (!World)
    {
        return nullptr;
    }
    // The first live local controller wins; in a world with remote players alone the result is
    // null.
    for (APlayerController* Controller : World->GetPlayerControllers())
    {
        if (Controller && !Controller->IsActorBeingDestroyed() && Controller->IsLocalController())
        {
            return Controller;
        }
    }
    return nullptr;
}

// A player's UI-only input wins even over an open console; otherwise the console brings the UI
// into play beside the game.
EInputModeKind FGameViewport::ModeFor(const APlayerController* Player) const
{
    if (Player && Player->bUIOnlyInput)
    {
        return EInputModeKind::UIOnly;
    }
    return bGameAndUI || (Console && Console->IsOpen()) ? EInputModeKind::GameAndUI : EInputModeKind::GameOnly;
}

bool FGameViewport::CursorShown(const APlayerController* Player) const
{
    return Player ? Player->bShowMouseCursor : true;
}

// Order matters here: the mode is fixed first, events are routed under it, and the player or the
// free camera then reads the result.
void FGameViewport::ProcessInput(UWorld* World, float DeltaSeconds)
{
    GameInput.BeginFrame();
    APlayerController* Player = FindLocalPlayer(World);
    const EInputModeKind Mode = ModeFor(Player);
    // Done on the change to UI-only, because RouteEvents then holds back the releases too and a
    // held key would stay down.
    if (Mode == EInputModeKind::UIOnly && AppliedMode != EInputModeKind::UIOnly)
    {
        GameInput.ReleaseAllKeys();
    }
    AppliedMode = Mode;
    const bool bFocusLost = PumpWindow(Mode != EInputModeKind::GameOnly || CursorShown(Player));
    RouteEvents(World);
    FeedScriptedPointerAndText();
    // After routing, so a key pressed in the same batch as the focus loss is let go as well.
    if (bFocusLost)
    {
        GameInput.ReleaseAllKeys();
    }
    UpdateMouse(Player);
    if (Player)
    {
        // Also under UI-only input: the released keys end their actions.
        Player->ProcessPlayerInput(GameInput);
    }
    if (!Player || !Player->GetViewTarget())
    {
        PlaceFreeCameraFor(World);
        if (Mode != EInputModeKind::UIOnly)
        {
            FreeCamera.Update(GameInput, DeltaSeconds);
        }
    }
}

bool FGameViewport::PumpWindow(bool bUIInput)
{
    if (!Window)
    {
        return false;
    }
    const FWindowEvents Events = Window->PumpEvents([&](const SDL_Event& Event) {
        // Window and quit events reach the UI host even when it gets no input, so it can follow
        // the window's state.
        const bool bWindowEvent = Event.type == SDL_WINDOWEVENT || Event.type == SDL_QUIT;
        if (UIHost && (bUIInput || bWindowEvent))
        {
            UIHost->ProcessEvent(Event);
        }
        Mouse.HandleEvent(Event);
    });
    if (Events.bCloseRequested && OnClose)
    {
        OnClose();
    }
    return Events.bFocusLost;
}

void FGameViewport::RouteEvents(UWorld* World)
{
    std::vector<FInputEvent> Events;
    Mouse.CollectEvents(Events);
    // Splits the batch: with 3 window events and 2 from devices, indices 3 and 4 are the ones that
    // may be queued for the UI below.
    const size_t FirstDeviceEvent = Events.size();
    for (IInputDevice* Device : Devices)
    {
        Device->CollectEvents(Events);
    }
    const bool bTextInput = UIHost && UIHost->WantsTextInput();
    HeldKeys.BeginFrame();
    for (size_t Index = 0; Index < Events.size(); ++Index)
    {
        const FInputEvent& Event = Events[Index];
        // Before any routing, so RouteUIKey knows about Shift even when the event goes no further.
        HeldKeys.Apply(Event);
        // The window's own keys reach the UI through SDL; other devices' through the host, in the
        // same order as the keys the widgets take.
        if (UIHost && Index >= FirstDeviceEvent && AppliedMode != EInputModeKind::GameOnly && IsKeyOrButtonChange(Event))
        {
            UIHost->QueueDeviceEvent(Event);
        }
        if (RouteConsoleKey(Event, World))
        {
            continue;
        }
        if (AppliedMode != EInputModeKind::GameOnly && IsKeyDown(Event) && RouteUIKey(Event.Key, bTextInput))
        {
            continue;
        }
        if (Console && Console->IsOpen() && !Event.Key.IsMouseButton() && !Event.Key.IsAxis())
        {
            // The console holds the keyboard.
            continue;
        }
        if (AppliedMode == EInputModeKind::UIOnly)
        {
            continue;
        }
        // While a box takes text, typed keys don't steer the game; mouse buttons and axes still
        // do.
        if (AppliedMode == EInputModeKind::GameAndUI && bTextInput && !Event.Key.IsMouseButton() && !Event.Key.IsAxis())
        {
            continue;
        }
        GameInput.Apply(Event);
    }
}

bool FGameViewport::RouteConsoleKey(const FInputEvent& Event, UWorld* World)
{
    if (!Console || !IsKeyDown(Event))
    {
        return false;
    }
    if (Event.Key == FGameConsole::ConsoleKey())
    {
        // Repeats are used up without effect, or holding the key would open and close the console
        // over and over.
        if (Event.Event != EInputEvent::Pressed)
        {
            return true;
        }
        if (Console->IsOpen())
        {
            Console->Close();
        }
        else
        {
            // Nothing the game held goes on while the console has the keyboard.
            GameInput.ReleaseAllKeys();
            Console->Open();
        }
        return true;
    }
    // A closed console declines, and the key goes on to the widgets or the game.
    return Console->OnKeyDown(Event.Key, World);
}

// Tab has three cases: a box with the keyboard gives it to the next box; otherwise a widget may
// use the key; and if none does, Tab moves the focus, counting as used just if there was a box to
// go to.
bool FGameViewport::RouteUIKey(const FKey& Key, bool bTextInput)
{
    const bool bTab = Key == EKeys::Tab && UIHost;
    const int Direction = HeldKeys.IsKeyDown(EKeys::LeftShift) || HeldKeys.IsKeyDown(EKeys::RightShift) ? -1 : 1;
    const std::shared_ptr<SWidget> Focused = Widgets.GetKeyboardFocus();
    if (bTab && bTextInput)
    {
        // A box holds the keyboard: Tab moves on, even when there is nowhere else to go.
        VNWidgets::MoveKeyboardFocus(Direction, Focused.get());
        return true;
    }
    if (Widgets.RouteKeyDown(Key, bTextInput))
    {
        return true;
    }
    return bTab && VNWidgets::MoveKeyboardFocus(Direction, Focused.get());
}

void FGameViewport::FeedScriptedPointerAndText()
{
    // Taken even without a UI host, so old text doesn't pile up in the device.
    const std::string Text = ScriptedInput.TakeText();
    if (!UIHost)
    {
        return;
    }
    if (const std::optional<FVector2D>& Pointer = ScriptedInput.GetPointer())
    {
        UIHost->SetDevicePointer(static_cast<float>(Pointer->X), static_cast<float>(Pointer->Y));
    }
    UIHost->QueueDeviceText(Text);
}

void FGameViewport::UpdateMouse(const APlayerController* Player)
{
    if (!Window)
    {
        return;
    }
    const bool bCursor = CursorShown(Player);
    Window->SetCursorVisible(bCursor);
    // Relative mode needs a hidden cursor, game input and focus; without the focus test the mouse
    // could be captured while another window is in use.
    Window->SetRelativeMouseMode(AppliedMode != EInputModeKind::UIOnly && !bCursor && Window->HasInputFocus());
}

void FGameViewport::PlaceFreeCameraFor(UWorld* World)
{
    // Placed once for each new world; placing it on each call would undo the flight, as both
    // ProcessInput and Draw come here.
    if (World && FreeCameraWorld.Get() != World)
    {
        FreeCameraWorld = World;
        FreeCamera.PlaceInWorld(*World);
    }
}

void FGameViewport::UpdateView(APlayerController* Player, float DeltaSeconds)
{
    FMinimalViewInfo View;
    const AActor* ViewActor = nullptr;
    // A player without a usable view falls back to the free camera, with ViewActor left null.
    if (Player && VNView::CalcPlayerView(*Player, DeltaSeconds, View))
    {
        ViewActor = Player->GetViewTarget();
    }
    else
    {
        View = FreeCamera.GetView();
    }
    LastView = FSceneView::Make(View, GetSizeX(), GetSizeY(), ViewActor);
}

void FGameViewport::Draw(UWorld* World, float DeltaSeconds)
{
    APlayerController* Player = FindLocalPlayer(World);
    // Draw can come before ProcessInput has seen this world, so the free camera is placed here
    // too.
    if (!Player || !Player->GetViewTarget())
    {
        PlaceFreeCameraFor(World);
    }
    UpdateView(Player, DeltaSeconds);
    // The view is updated before this exit, so LastView stays current, and a pending screenshot
    // request is still dealt with.
    if (IsHeadless() && !Player)
    {
        // Nobody looks (a dedicated server): nothing to gather or record.
        TakeScreenshot();
        return;
    }
    if (World)
    {
        // Captures asked for since the last frame are drawn first, so this frame already shows them.
        VNScene::DrawPendingCaptures(*World, *Renderer, Scene);
        VNScene::GatherScene(*World, LastView, Scene);
    }
    else
    {
        // Scene is kept between frames; without this the last world would be drawn again.
        Scene.Reset();
    }
    Renderer->BeginFrame(LastView.SizeX, LastView.SizeY);
    Renderer->RenderScene(Scene, LastView);
    DrawUI(Player, World);
    // After the UI, so it is in the picture, and before Present, since a back buffer's contents
    // aren't guaranteed once swapped.
    TakeScreenshot();
    if (Window)
    {
        Window->Present();
    }
    Renderer->EndFrame();
}

void FGameViewport::DrawUI(APlayerController* Player, UWorld* World)
{
    AHUD* HUD = Player ? Player->GetHUD() : nullptr;
    // No UI host: the HUD draws into RecordedHUD at the view's size, and widgets aren't drawn.
    if (!UIHost)
    {
        RecordedHUD.Clear();
        RecordedHUD.SetSize(static_cast<float>(LastView.SizeX), static_cast<float>(LastView.SizeY));
        RecordedHUD.SetView(LastView);
        if (HUD)
        {
            HUD->PostRender(RecordedHUD);
        }
        return;
    }
    std::optional<FUIPointer> Pointer;
    for (const IInputDevice* Device : Devices)
    {
        // The first device with a pointer wins.
        Pointer = Pointer ? Pointer : Device->GetUIPointer();
    }
    UIHost->BeginFrame(CursorShown(Player), Pointer);
    float Width = 0.0f;
    float Height = 0.0f;
    UIHost->GetDisplaySize(Width, Height);
    // The HUD's text goes into the frame's trace first, under the widgets as it is drawn.
    LastWidgets.Clear();
    if (HUD)
    {
        // The same camera at the UI's own size, which can differ from the drawable: with a
        // 2560-wide drawable on a 1280-wide display, HUD positions must come out within 1280.
        const FSceneView UIView = FSceneView::Make(LastView.ViewInfo, static_cast<int32>(Width), static_cast<int32>(Height),
                                                   LastView.ViewActor);
        FImGuiCanvas Canvas(UIHost->GetBackgroundDrawList(), UIView, &LastWidgets);
        HUD->PostRender(Canvas);
    }
    // Set around the widgets and console alone, so calls outside this frame's drawing add nothing
    // to the list.
    VNWidgets::SetTrace(&LastWidgets);
    Widgets.DrawAll(Width, Height);
    if (Console)
    {
        Console->Draw(Width, Height, World);
    }
    VNWidgets::SetTrace(nullptr);
    UIHost->EndFrame();
}

void FGameViewport::RequestScreenshot(const std::string& Name)
{
    // One request is held at a time: a second before the next frame replaces the name.
    bScreenshotPending = true;
    PendingScreenshotName = Name;
}

void FGameViewport::TakeScreenshot()
{
    if (!bScreenshotPending)
    {
        return;
    }
    // Cleared before the attempt, so a failure is reported once and not tried again each frame.
    bScreenshotPending = false;
    FImage Image;
    std::string Path;
    std::string Error;
    // Stops at the first step that fails, so Error holds that step's reason.
    if (!VNScreenshot::MakeScreenshotPath(PendingScreenshotName, Path, Error) || !Renderer->ReadPixels(Image, Error) ||
        !VNScreenshot::SavePng(Image, Path, Error))
    {
        VN_LOG(LogRender, Warning, "No screenshot: %s", Error.c_str());
        return;
    }
    LastScreenshotPath = Path;
    SaveWidgetTrace(Path);
    const FMinimalViewInfo& View = LastView.ViewInfo;
    VN_LOG(LogRender, Log, "Screenshot %s (%dx%d) from %s facing %s, field of view %.3f", Path.c_str(), Image.Width,
           Image.Height, View.Location.ToString().c_str(), View.Rotation.ToString().c_str(), View.GetClampedFOV());
}

void FGameViewport::SaveWidgetTrace(const std::string& ScreenshotPath) const
{
    if (!UIHost)
    {
        return;
    }
    FJson Items = FJson::array();
    for (const FWidgetTraceItem& Item : LastWidgets.GetItems())
    {
        Items.push_back({{"kind", KindName(Item.Kind)}, {"id", Item.Id}, {"text", Item.Text}, {"x", Item.X},
                         {"y", Item.Y}, {"width", Item.Width}, {"height", Item.Height}, {"enabled", Item.bEnabled},
                         {"focused", Item.bFocused}});
    }
    constexpr std::string_view Png = ".png";
    // "a.png" gives "a.widgets.json"; a path without that ending, or just ".png", is kept whole
    // before the suffix.
    const bool bPng = ScreenshotPath.size() > Png.size() && ScreenshotPath.ends_with(Png);
    const std::string Base = bPng ? ScreenshotPath.substr(0, ScreenshotPath.size() - Png.size()) : ScreenshotPath;
    std::string Error;
    if (!FFileHelper::SaveStringToFile(VNJson::DumpCondensed(Items), Base + ".widgets.json", Error))
    {
        VN_LOG(LogUI, Warning, "No widget list beside the screenshot: %s", Error.c_str());
    }
}
