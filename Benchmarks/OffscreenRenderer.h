// An offscreen window and its OpenGL renderer for the benchmarks that draw a
// frame by hand; the window must outlive the renderer, so both travel together.
#pragma once

#include "Render/GameWindow.h"
#include "Render/Renderer.h"

#include <cstdlib>
#include <memory>
#include <string>

struct FOffscreenRenderer
{
    std::unique_ptr<FGameWindow> Window;
    std::unique_ptr<IRenderer> Renderer;
};

// Renderer is null when no window could be opened.
inline FOffscreenRenderer OpenOffscreenRenderer(int Width, int Height)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    FWindowSettings Settings;
    Settings.Width = Width;
    Settings.Height = Height;
    Settings.bVSync = false;
    std::string Error;
    FOffscreenRenderer Out;
    Out.Window = FGameWindow::Create(Settings, Error);
    if (Out.Window)
    {
        Out.Renderer = CreateOpenGLRenderer(Error);
    }
    return Out;
}
