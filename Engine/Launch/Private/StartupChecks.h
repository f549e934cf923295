// What the engine loop checks before it opens anything: whether this machine
// can show a window at all, the window's size from the command line, the
// listen port, bare words that the first-word rule passes over, and options
// nothing reads (a typo of a real one, most likely). Each
// check logs its own line (LogInit); the loop decides what to do with the
// answer. Nothing here keeps state.
#pragma once
#include "Render/GameWindow.h"

#include <string>
#include <vector>

namespace VNStartup
{
// True when no window can be shown: neither DISPLAY nor WAYLAND_DISPLAY is set and
// SDL_VIDEODRIVER picks no driver (offscreen renders without a display). Empty counts as unset.
bool LacksDisplay(const char* Display, const char* WaylandDisplay, const char* VideoDriver);
// The same, read from this process's environment.
bool LacksDisplay();

// -ResX=, -ResY=, -fullscreen, -windowed and -NoVSync of the process command line. A size that
// is no whole number above 0 is warned about and left at the default.
FWindowSettings ReadWindowSettings();

// The later bare words of the command line that name a map of this project or a server address.
std::vector<std::string> FindMisplacedMapWords();

// Refuses a bad -port= (an error line) and warns about misplaced map words. False: do not start.
bool CheckCommandLine();

// The options the engine reads (the game module adds its own as it starts).
void AddEngineOptions();
// One warning per option nothing reads, naming the nearest known one; once every module started.
void WarnAboutUnknownOptions();
} // namespace VNStartup
