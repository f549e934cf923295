// FGameWindow: the game's window with its OpenGL 3.3 core context, on SDL2.
// Windowed or desktop-fullscreen, resizable. Its event pump hands every SDL
// event to the caller (for the input device and the UI) and reports what
// happened to the window itself. SDL's own signal handlers stay off, so
// SIGINT and SIGTERM keep reaching the engine loop.
// With SDL_VIDEODRIVER=offscreen it renders without a display.
#pragma once
#include "Core/CoreTypes.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

enum class EWindowMode : uint8
{
    Windowed,
    WindowedFullscreen,
};

struct FWindowSettings
{
    int32 Width = 1280;
    int32 Height = 720;
    EWindowMode Mode = EWindowMode::Windowed;
    bool bVSync = true;
    std::string Title = "Vorna";

    static constexpr int32 MinSize = 64;
    static constexpr int32 MaxSize = 16384;
};

struct FWindowEvents
{
    bool bCloseRequested = false;
    bool bFocusLost = false;
    bool bFocusGained = false;
    bool bResized = false;
};

class FGameWindow
{
public:
    // Sizes are kept inside [MinSize, MaxSize]. Null with SDL's reason when there is no display
    // or no OpenGL 3.3 core context.
    static std::unique_ptr<FGameWindow> Create(const FWindowSettings& Settings, std::string& OutError);
    ~FGameWindow();
    FGameWindow(const FGameWindow&) = delete;
    FGameWindow& operator=(const FGameWindow&) = delete;

    using FEventHandler = std::function<void(const SDL_Event&)>;
    // Reads every pending event, hands each to OnEvent, and reports the window's own.
    FWindowEvents PumpEvents(const FEventHandler& OnEvent);

    void GetDrawableSize(int32& OutWidth, int32& OutHeight) const;
    void SetWindowMode(EWindowMode Mode);
    EWindowMode GetWindowMode() const { return Mode; }
    void Resize(int32 Width, int32 Height);
    // Relative mode hides the cursor and reports motion without a cursor position (mouse look).
    void SetRelativeMouseMode(bool bRelative);
    bool IsRelativeMouseMode() const { return bRelativeMouse; }
    void SetCursorVisible(bool bVisible);
    bool HasInputFocus() const;
    void Present();

    SDL_Window* GetSDLWindow() const { return Window; }
    void* GetGLContext() const { return Context; }

private:
    FGameWindow() = default;

    SDL_Window* Window = nullptr;
    void* Context = nullptr;
    EWindowMode Mode = EWindowMode::Windowed;
    bool bRelativeMouse = false;
    bool bCursorVisible = true;
};
