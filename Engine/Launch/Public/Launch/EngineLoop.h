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

    // Reads the command line from argv, finds the project, loads the ini files and fills every
    // settings default object, before any map loads.
    bool PreInit(int ArgC, const char* const* ArgV);
    bool PreInit(const std::string& CommandLine);
    // Starts the modules (the game module binds its hooks here).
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
