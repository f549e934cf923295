// FGameViewport: the local player's screen. It owns the window (none when
// headless), the renderer (OpenGL, or the null renderer on servers and with
// -nullrhi), the UI host, the keyboard and mouse and any added devices, the
// game's input state, the widgets and the free camera. Each frame the engine
// loop calls ProcessInput before the world ticks and Draw after it.
//   ProcessInput: window events (closing asks to exit; losing focus releases
//   every held key), then every device's events, routed by the input mode to
//   the focused widget or the game (Tab and Shift-Tab move the keyboard
//   between the text boxes of a screen); then the local player's actions run.
//   Draw: the world from the local player's view, the HUD on the canvas, the
//   widgets in z-order, the console over them, a requested screenshot, then
//   the window shows it. While the console is open the game keeps the mouse
//   but none of the keys (UI-and-game input).
// A headless viewport draws the HUD onto a recording canvas instead.
// Scripted input: a virtual UI device of its own (the UIClick, UIClickLabel, UIKey
// and UIType commands drive it by the widget ids or labels of the last frame's
// trace), and with
// each screenshot the trace of that frame beside it as "<name>.widgets.json".
// One viewport per process (Get); game thread only.
#pragma once
#include "UI/GameConsole.h"
#include "UI/InputMode.h"
#include "UI/RecordingCanvas.h"
#include "UI/ViewportWidgets.h"
#include "UI/VirtualUIDevice.h"
#include "UI/WidgetTrace.h"

#include "Render/GameWindow.h"
#include "Render/PlayerView.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneView.h"

#include "Input/InputState.h"
#include "Input/SDLInputDevice.h"

#include "Object/WeakObjectPtr.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class APlayerController;
class FUIHost;
class UWorld;

class FGameViewport
{
public:
    static std::unique_ptr<FGameViewport> CreateHeadless(int32 SizeX = 1280, int32 SizeY = 720);
    // Null with a reason when there is no window, context or renderer.
    static std::unique_ptr<FGameViewport> CreateWindowed(const FWindowSettings& Settings, std::string& OutError);
    // The process's viewport; null when none exists.
    static FGameViewport* Get();
    ~FGameViewport();
    FGameViewport(const FGameViewport&) = delete;
    FGameViewport& operator=(const FGameViewport&) = delete;

    void ProcessInput(UWorld* World, float DeltaSeconds);
    void Draw(UWorld* World, float DeltaSeconds);

    // Called when the window is closed.
    void SetCloseHandler(std::function<void()> Handler) { OnClose = std::move(Handler); }

    bool IsHeadless() const { return Window == nullptr; }
    IRenderer& GetRenderer() { return *Renderer; }
    FGameWindow* GetWindow() const { return Window.get(); }
    FUIHost* GetUIHost() const { return UIHost.get(); }
    FInputState& GetGameInput() { return GameInput; }
    FViewportWidgets& GetWidgets() { return Widgets; }
    FFreeCamera& GetFreeCamera() { return FreeCamera; }
    const FSceneView& GetLastView() const { return LastView; }
    const FRenderScene& GetLastScene() const { return Scene; }
    const FRecordingCanvas& GetRecordedHUD() const { return RecordedHUD; }
    // What the widget kit drew in the last frame (empty without a UI on screen).
    const FWidgetTrace& GetLastWidgets() const { return LastWidgets; }
    FVirtualUIDevice& GetScriptedInput() { return ScriptedInput; }
    // The in-game console; null without a UI on screen.
    FGameConsole* GetConsole() const { return Console.get(); }
    int32 GetSizeX() const;
    int32 GetSizeY() const;

    // Devices besides the window's keyboard and mouse (virtual devices in tests). Not owned.
    void AddInputDevice(IInputDevice* Device);
    void RemoveInputDevice(IInputDevice* Device);

    void AddViewportWidgetContent(const std::shared_ptr<SWidget>& Widget, int32 ZOrder = 0) { Widgets.Add(Widget, ZOrder); }
    void RemoveViewportWidgetContent(const std::shared_ptr<SWidget>& Widget) { Widgets.Remove(Widget); }
    void RemoveAllViewportWidgets() { Widgets.RemoveAll(); }
    // GameAndUI is kept here; GameOnly and UIOnly follow the player controller's bUIOnlyInput.
    void SetGameAndUI(bool bEnabled) { bGameAndUI = bEnabled; }
    EInputModeKind GetInputMode() const { return AppliedMode; }

    // Written at the end of the next Draw; the name as VNScreenshot::MakeScreenshotPath takes it.
    void RequestScreenshot(const std::string& Name);
    bool HasPendingScreenshot() const { return bScreenshotPending; }
    const std::string& GetLastScreenshotPath() const { return LastScreenshotPath; }

    // The first local player controller of World; null when there is none.
    static APlayerController* FindLocalPlayer(const UWorld* World);

private:
    FGameViewport() = default;
    static void RegisterCommands();
    EInputModeKind ModeFor(const APlayerController* Player) const;
    bool CursorShown(const APlayerController* Player) const;
    // True when the window lost focus.
    bool PumpWindow(bool bUIInput);
    void RouteEvents(UWorld* World);
    // The console key, and the open console's keys; true when taken.
    bool RouteConsoleKey(const FInputEvent& Event, UWorld* World);
    // A key going down while the UI takes input: Tab between boxes, else the focused widget's keys.
    bool RouteUIKey(const FKey& Key, bool bTextInput);
    void UpdateMouse(const APlayerController* Player);
    void PlaceFreeCameraFor(UWorld* World);
    void UpdateView(APlayerController* Player, float DeltaSeconds);
    void DrawUI(APlayerController* Player, UWorld* World);
    void TakeScreenshot();
    void FeedScriptedPointerAndText();
    void SaveWidgetTrace(const std::string& ScreenshotPath) const;

    std::unique_ptr<FGameWindow> Window;
    std::unique_ptr<IRenderer> Renderer;
    std::unique_ptr<FUIHost> UIHost;
    std::unique_ptr<FGameConsole> Console;
    FSDLInputDevice Mouse;
    std::vector<IInputDevice*> Devices;
    FInputState GameInput;
    // Every device's keys as held, whoever takes them (Shift for Shift-Tab).
    FInputState HeldKeys;
    FViewportWidgets Widgets;
    FFreeCamera FreeCamera;
    TWeakObjectPtr<UWorld> FreeCameraWorld;
    FRenderScene Scene;
    FSceneView LastView;
    FRecordingCanvas RecordedHUD;
    FWidgetTrace LastWidgets;
    FVirtualUIDevice ScriptedInput;
    int32 HeadlessSizeX = 1280;
    int32 HeadlessSizeY = 720;
    EInputModeKind AppliedMode = EInputModeKind::GameOnly;
    bool bGameAndUI = false;
    bool bScreenshotPending = false;
    std::string PendingScreenshotName;
    std::string LastScreenshotPath;
    std::function<void()> OnClose;
};
