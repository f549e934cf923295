// OpenOffscreenRenderer: an offscreen window of the given size and an OpenGL renderer on it,
// for a test that draws a world and reads the picture back. The test owns both; the renderer
// must go before its window.
#pragma once
#include "Render/GameWindow.h"
#include "Render/Renderer.h"

#include "OffscreenVideo.h"

#include <memory>
#include <string>

// False, with why in Error, where no OpenGL 3.3 window can be made here.
inline bool OpenOffscreenRenderer(int32 Width, int32 Height, std::unique_ptr<FGameWindow>& Window, std::unique_ptr<IRenderer>& Renderer,
                                  std::string& Error)
{
    UseOffscreenVideo();
    FWindowSettings Settings;
    Settings.Width = Width;
    Settings.Height = Height;
    Settings.bVSync = false;
    Window = FGameWindow::Create(Settings, Error);
    Renderer = Window ? CreateOpenGLRenderer(Error) : nullptr;
    return Renderer != nullptr;
}
