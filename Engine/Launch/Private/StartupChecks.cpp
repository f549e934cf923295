/*
 * Checks and reads the parts of the command line and environment that matter before the first map
 * opens. Most findings are warnings and the start goes on; a bad listen port is what makes
 * CheckCommandLine refuse. Text from the command line is cleaned and shortened before it is
 * logged. The two option functions belong together: the engine's options must be added before
 * unknown ones are looked for.
 */
#include "StartupChecks.h"

#include "Launch/EngineLoop.h"

#include "Framework/MapLoader.h"
#include "Framework/NetGame.h"

#include "Core/CString.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/Parse.h"
#include "Core/Url.h"
#include "Core/Utf16.h"

#include <cstdlib>
#include <iterator>

VN_DECLARE_LOG_CATEGORY_EXTERN(LogInit);

namespace
{
// Misplaced words are named one line each, up to this many.
constexpr size_t MaxNamedWords = 8;
constexpr size_t MaxLoggedWordUnits = 128;

bool IsSet(const char* Value)
{
    return Value && Value[0] != '\0';
}

// InOut holds the default on entry and changes only for a whole number above 0. A missing option
// leaves it silently; "0", "-5" or "wide" leave it with a warning.
void ReadWindowSize(const std::string& CommandLine, const char* Key, int32& InOut)
{
    std::string Text;
    if (!FParse::Value(CommandLine, Key, Text))
    {
        return;
    }
    int32 Size = 0;
    if (LexTryParseInt32(Text, Size) && Size > 0)
    {
        InOut = Size;
        return;
    }
    VN_LOG(LogInit, Warning, "-%s%s is no window size: using %d", Key,
           VNUtf16::TruncateToUtf16Units(VNUtf16::SanitizeUtf8(Text), 32).c_str(), InOut);
}

// A server address counts without a look at the maps; another word counts only if its normalised
// name is an existing map. Stray words that are neither are not reported.
bool LooksLikeMapOrAddress(const std::string& Word)
{
    const VNUrl::FURL URL = VNUrl::Parse(Word, VNNetGame::DefaultPort);
    return URL.bValid && (URL.IsServerAddress() || VNMaps::MapExists(VNMaps::NormaliseMapName(URL.Map)));
}
} // namespace

namespace VNStartup
{
// True only when all three are unset, and an empty value counts as unset. A video driver named by
// hand is enough to go on: with SDL_VIDEODRIVER=offscreen and no display this returns false.
bool LacksDisplay(const char* Display, const char* WaylandDisplay, const char* VideoDriver)
{
    return !IsSet(Display) && !IsSet(WaylandDisplay) && !IsSet(VideoDriver);
}

bool LacksDisplay()
{
    return LacksDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("SDL_VIDEODRIVER"));
}

FWindowSettings ReadWindowSettings()
{
    const std::string& CommandLine = FCommandLine::Get();
    FWindowSettings Settings;
    ReadWindowSize(CommandLine, "ResX=", Settings.Width);
    ReadWindowSize(CommandLine, "ResY=", Settings.Height);
    if (FParse::Param(CommandLine, "fullscreen"))
    {
        Settings.Mode = EWindowMode::WindowedFullscreen;
    }
    // Tested after fullscreen, so windowed wins when both are given. With neither, the mode stays
    // at its default.
    if (FParse::Param(CommandLine, "windowed"))
    {
        Settings.Mode = EWindowMode::Windowed;
    }
    Settings.bVSync = !FParse::Param(CommandLine, "NoVSync");
    return Settings;
}

std::vector<std::string> FindMisplacedMapWords()
{
    std::vector<std::string> Found;
    for (const std::string& Word : FCommandLine::GetLaterBareWords())
    {
        if (LooksLikeMapOrAddress(Word))
        {
            Found.push_back(Word);
        }
    }
    return Found;
}

// Returns false only when the listen port cannot be read; misplaced words are named in warnings
// and ignored.
bool CheckCommandLine()
{
    int32 Port = 0;
    std::string Error;
    if (!VNNetGame::ReadListenPort(Port, Error))
    {
        VN_LOG(LogInit, Error, "%s", Error.c_str());
        return false;
    }
    const std::vector<std::string> Misplaced = FindMisplacedMapWords();
    // Stops at eight words, so a long command line cannot fill the log.
    for (size_t Index = 0; Index < Misplaced.size() && Index < MaxNamedWords; ++Index)
    {
        // Tickets are secrets even when they are in the wrong place.
        const std::string Shown = VNUtf16::TruncateToUtf16Units(VNUtf16::SanitizeUtf8(VNUrl::ForLog(Misplaced[Index])),
                                                                MaxLoggedWordUnits);
        VN_LOG(LogInit, Warning,
               "Ignoring '%s': a map or server address opens only as the first word of the command line "
               "(vorna Overworld -nullrhi)",
               Shown.c_str());
    }
    return true;
}

void AddEngineOptions()
{
    FCommandLine::AddKnownOptions(std::vector<std::string_view>(std::begin(FEngineLoop::CommandLineOptions),
                                                                std::end(FEngineLoop::CommandLineOptions)));
}

// Must run after the known options are registered, or valid ones would be reported. Like misplaced
// words, at most eight are named, each with its nearest known option.
void WarnAboutUnknownOptions()
{
    const std::vector<FCommandLine::FUnknownOption> Unknown = FCommandLine::FindUnknownOptions();
    for (size_t Index = 0; Index < Unknown.size() && Index < MaxNamedWords; ++Index)
    {
        const std::string Shown =
            VNUtf16::TruncateToUtf16Units(VNUtf16::SanitizeUtf8(Unknown[Index].Given), MaxLoggedWordUnits);
        VN_LOG(LogInit, Warning, "Ignoring the unknown option %s (the nearest known one is %s)", Shown.c_str(),
               Unknown[Index].Nearest.c_str());
    }
}
} // namespace VNStartup
