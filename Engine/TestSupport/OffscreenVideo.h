// Tests that open a window render offscreen unless the environment already
// chose a video driver (SDL_VIDEODRIVER=x11 under Xvfb, for one).
#pragma once
#include <cstdlib>

inline void UseOffscreenVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
}
