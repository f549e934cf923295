/*
 * Wraps one SDL window and its OpenGL 3.3 core context. Creation either returns an object holding
 * both, or returns null with an error text after undoing the steps already taken. Afterwards the
 * owner drains SDL's queue with the event pump, which reports window changes as flags and hands
 * the raw events on, and presents finished frames. Mode, mouse and cursor state is cached here,
 * and the destructor gives everything back in reverse order.
 */
#include "Render/GameWindow.h"

#include "GraphicsDriverPin.h"

#include "Core/MathUtil.h"

#include <SDL.h>

namespace
{
Uint32 FullscreenFlags(EWindowMode Mode)
{
    // The desktop variant keeps the monitor's current resolution instead of switching it. Zero
    // means an ordinary window, so the same value also serves to leave fullscreen.
    return Mode == EWindowMode::WindowedFullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u;
}

// SDL reads these attributes while creating the window and context, so they must be set before
// either exists.
void RequestCoreContext()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}
} // namespace

std::unique_ptr<FGameWindow> FGameWindow::Create(const FWindowSettings& Settings, std::string& OutError)
{
    // The engine loop owns SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        OutError = std::string("No video: ") + SDL_GetError();
        return nullptr;
    }
    RequestCoreContext();
    const int32 Width = FMath::Clamp(Settings.Width, FWindowSettings::MinSize, FWindowSettings::MaxSize);
    const int32 Height = FMath::Clamp(Settings.Height, FWindowSettings::MinSize, FWindowSettings::MaxSize);
    const Uint32 Flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | FullscreenFlags(Settings.Mode);
    SDL_Window* Window = SDL_CreateWindow(Settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width,
                                          Height, Flags);
    if (!Window)
    {
        OutError = std::string("No window: ") + SDL_GetError();
        // Balances the successful init above; SDL counts subsystem inits, so other users of video
        // are unaffected.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext Context = SDL_GL_CreateContext(Window);
    if (!Context)
    {
        OutError = std::string("No OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(Window, Context);
    // The swap interval belongs to the current context, hence the call after making it current.
    // Its result is ignored: a driver that refuses vsync still yields a window.
    SDL_GL_SetSwapInterval(Settings.bVSync ? 1 : 0);
    VNGraphicsDriver::KeepLoadedUntilExit();

    // Wrapped only once both handles exist, so the destructor needs no null checks.
    std::unique_ptr<FGameWindow> Made(new FGameWindow());
    Made->Window = Window;
    Made->Context = Context;
    Made->Mode = Settings.Mode;
    return Made;
}

FGameWindow::~FGameWindow()
{
    if (bRelativeMouse)
    {
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    // The context goes before the window it was created for, and the video subsystem last.
    SDL_GL_DeleteContext(Context);
    SDL_DestroyWindow(Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Empties the queue in one call. Flags only ever turn on, so several resizes merge into one, and
// losing then regaining focus sets both focus flags without their order.
FWindowEvents FGameWindow::PumpEvents(const FEventHandler& OnEvent)
{
    FWindowEvents Events;
    SDL_Event Event;
    while (SDL_PollEvent(&Event))
    {
        // Either a quit of the whole application or the close button of this window counts as a
        // close request. Window events of other windows set no flag.
        if (Event.type == SDL_QUIT)
        {
            Events.bCloseRequested = true;
        }
        else if (Event.type == SDL_WINDOWEVENT && Event.window.windowID == SDL_GetWindowID(Window))
        {
            switch (Event.window.event)
            {
            case SDL_WINDOWEVENT_CLOSE:
                Events.bCloseRequested = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Events.bFocusLost = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Events.bFocusGained = true;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                Events.bResized = true;
                break;
            default:
                break;
            }
        }
        // Runs for every event, including those already handled above; an empty handler is
        // allowed.
        if (OnEvent)
        {
            OnEvent(Event);
        }
    }
    return Events;
}

// Reports pixels, not window units. With high DPI allowed the two can differ: a 1280x720 window on
// a 2x display can have a 2560x1440 drawable.
void FGameWindow::GetDrawableSize(int32& OutWidth, int32& OutHeight) const
{
    int Width = 0;
    int Height = 0;
    SDL_GL_GetDrawableSize(Window, &Width, &Height);
    OutWidth = Width;
    OutHeight = Height;
}

void FGameWindow::SetWindowMode(EWindowMode NewMode)
{
    // The cached mode changes only when SDL accepts the switch, so a failure leaves the old value
    // in place.
    if (SDL_SetWindowFullscreen(Window, FullscreenFlags(NewMode)) == 0)
    {
        Mode = NewMode;
    }
}

void FGameWindow::Resize(int32 Width, int32 Height)
{
    SDL_SetWindowSize(Window, FMath::Clamp(Width, FWindowSettings::MinSize, FWindowSettings::MaxSize),
                      FMath::Clamp(Height, FWindowSettings::MinSize, FWindowSettings::MaxSize));
}

void FGameWindow::SetRelativeMouseMode(bool bRelative)
{
    if (bRelative == bRelativeMouse)
    {
        return;
    }
    // Some drivers (offscreen) have no relative mode: the cursor is then only hidden.
    SDL_SetRelativeMouseMode(bRelative ? SDL_TRUE : SDL_FALSE);
    // Records the request whether or not SDL could honour it, so repeating the same request does
    // nothing.
    bRelativeMouse = bRelative;
}

void FGameWindow::SetCursorVisible(bool bVisible)
{
    if (bVisible != bCursorVisible)
    {
        SDL_ShowCursor(bVisible ? SDL_ENABLE : SDL_DISABLE);
        bCursorVisible = bVisible;
    }
}

bool FGameWindow::HasInputFocus() const
{
    return (SDL_GetWindowFlags(Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void FGameWindow::Present()
{
    SDL_GL_SwapWindow(Window);
}
