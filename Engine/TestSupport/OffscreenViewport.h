// OpenOffscreenViewport: the game's windowed viewport of the given size on the offscreen video
// driver, for tests that drive screens through real window input and read back what they show.
// The test owns the viewport.
#pragma once
#include "UI/GameViewport.h"

#include "OffscreenVideo.h"

#include <memory>
#include <string>

// Null, with why in Error, where no OpenGL 3.3 window can be made here.
inline std::unique_ptr<FGameViewport> OpenOffscreenViewport(int32 Width, int32 Height, std::string& Error)
{
    UseOffscreenVideo();
    FWindowSettings Window;
    Window.Width = Width;
    Window.Height = Height;
    Window.bVSync = false;
    return FGameViewport::CreateWindowed(Window, Error);
}
