// The process: pre-init (command line, paths, ini files, settings default
// objects), init (modules, the viewport, the first map), one tick per frame
// until exit is requested, exit. SIGINT and SIGTERM request a clean exit, and
// so does closing the window. Game thread only.
// A client or standalone process opens a window (-ResX=, -ResY=, -fullscreen,
// -NoVSync, -MaxFPS=); -server and -nullrhi run headless with the null
// renderer, and so does a client without a display (DISPLAY, WAYLAND_DISPLAY)
// unless SDL_VIDEODRIVER names a driver (offscreen renders without one).
// A bad -port= stops start-up; so does a first map that can't open, and for a
// dedicated server also one that can't listen (the process then exits 1), and
// so does a check that raises the exit status (Core/ExitStatus.h) while the
// first map opens. A status raised later is the exit status after a clean stop.
// -ExecCmds="Screenshot Shot1; Quit" runs console lines, in order, at the
// start of frame -ExecCmdsFrame= (1 when not given).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FGameViewport;
class UEngine;
class UWorld;
struct FWorldContext;

class FEngineLoop
{
public:
    FEngineLoop();
    ~FEngineLoop();

    // Frames per second of the headless loop, and at most of a windowed one (unless -MaxFPS=).
    static constexpr double HeadlessFrameRate = 30.0;
    static constexpr double DefaultMaxFrameRate = 120.0;
    static constexpr size_t MaxExecCommands = 64;
    static constexpr size_t MaxExecCommandLength = 1024;
    // The longest step one frame may simulate.
    static constexpr double MaxDeltaSeconds = 0.1;
    // The options of the command line the engine reads (the game module names its own); any
    // other is warned about at start-up with the nearest known one.
    static constexpr std::string_view CommandLineOptions[] = {
        "server",    "nullrhi",       "port=", "multihome=", "NetBindAddress=", "LogCmds=", "ProjectDir=", "SavedDir=",
        "MaxFPS=",   "ExecCmds=",     "ExecCmdsFrame=", "ResX=", "ResY=", "fullscreen", "windowed", "NoVSync",
    };

    // Reads the command line from argv, finds the project, loads the ini files and fills every
    // settings default object, before any map loads. False when the command line is refused.
    bool PreInit(int ArgC, const char* const* ArgV);
    bool PreInit(const std::string& CommandLine);
    // Starts the modules (the game module binds its hooks here), the viewport, the game instance
    // and the first map: the command line's first word (a map or a server address), else the
    // default map ("-server" runs a dedicated server).
    bool Init();
    void Tick(double DeltaSeconds);
    void Exit();

    // Runs frames (at the headless rate, or windowed at most at the maximum frame rate) until
    // exit is requested; the process exit code.
    int Run();

    static void RequestExit(const char* Reason);
    static bool IsExitRequested();
    static void InstallSignalHandlers();
    // Tests: clear a request.
    static void ClearExitRequest();

    double GetEngineTime() const { return EngineTime; }
    unsigned long long GetFrameCount() const { return FrameCount; }
    FGameViewport* GetViewport() const { return Viewport.get(); }
    // The first world context's world; null between maps.
    static UWorld* GetPrimaryWorld();

private:
    void CreateViewport(bool bServer);
    // The command line's map or address, else the default map, which is also the fall-back.
    bool OpenFirstMap(UEngine& Engine, FWorldContext& Context);
    void ReadExecCommands();
    void RunExecCommands();
    double GetFrameRate() const;

    double EngineTime = 0.0;
    unsigned long long FrameCount = 0;
    std::unique_ptr<FGameViewport> Viewport;
    std::vector<std::string> ExecCommands;
    unsigned long long ExecCommandsFrame = 1;
    double MaxFrameRate = DefaultMaxFrameRate;
};

// main() of the executables: PreInit, Init, Run, Exit.
int GuardedMain(int ArgC, const char* const* ArgV);
