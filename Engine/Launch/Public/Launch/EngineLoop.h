// The process: pre-init (command line, paths, ini files, settings default
// objects), init (modules), one tick per frame until exit is requested, exit.
// SIGINT and SIGTERM request a clean exit. Game thread only.
#pragma once
#include <string>

class FEngineLoop
{
public:
    // Frames per second of the headless loop.
    static constexpr double HeadlessFrameRate = 30.0;
    // The longest step one frame may simulate.
    static constexpr double MaxDeltaSeconds = 0.1;

    // Reads the command line from argv, finds the project, loads the ini files and fills every
    // settings default object, before any map loads.
    bool PreInit(int ArgC, const char* const* ArgV);
    bool PreInit(const std::string& CommandLine);
    // Starts the modules (the game module binds its hooks here), the game instance and the first
    // map: the command line's first word (a map or a server address), else the default map
    // ("-server" runs a dedicated server).
    bool Init();
    void Tick(double DeltaSeconds);
    void Exit();

    // Runs frames at the headless rate until exit is requested; the process exit code.
    int Run();

    static void RequestExit(const char* Reason);
    static bool IsExitRequested();
    static void InstallSignalHandlers();
    // Tests: clear a request.
    static void ClearExitRequest();

    double GetEngineTime() const { return EngineTime; }
    unsigned long long GetFrameCount() const { return FrameCount; }

private:
    double EngineTime = 0.0;
    unsigned long long FrameCount = 0;
};

// main() of the executables: PreInit, Init, Run, Exit.
int GuardedMain(int ArgC, const char* const* ArgV);
