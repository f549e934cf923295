// One run of the game executable for the hostile-traffic test: started with
// its own Saved folder, its log lines (stderr) read on a thread and stamped as
// they arrive, so the test can wait for a line and time what happened between
// two. The test owns it; it is stopped (SIGTERM, then SIGKILL) when it goes,
// by its own process id only.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class FGameProcess
{
public:
    using FClock = std::chrono::steady_clock;

    struct FLine
    {
        FClock::time_point When;
        std::string Text;
    };

    // Starts Executable with Arguments; SavedDir becomes its VORNA_SAVED_DIR.
    FGameProcess(const std::string& Executable, const std::vector<std::string>& Arguments, const std::string& SavedDir);
    ~FGameProcess();
    FGameProcess(const FGameProcess&) = delete;
    FGameProcess& operator=(const FGameProcess&) = delete;

    bool IsStarted() const { return Pid > 0; }
    bool IsRunning();
    // When the first line containing Text (from line index From on) arrived; nullopt after Timeout.
    std::optional<FClock::time_point> WaitForLine(const std::string& Text, std::chrono::milliseconds Timeout,
                                                  size_t From = 0);
    bool HasLine(const std::string& Text);
    size_t NumLines();
    // Every line so far, for a failure message.
    std::string Log();
    // SIGTERM, a few seconds to end, then SIGKILL; true when it ended by itself with status 0.
    bool Stop();

private:
    void ReadLines(int Pipe);

    pid_t Pid = -1;
    int ExitStatus = -1;
    std::thread Reader;
    std::mutex Mutex;
    std::condition_variable Arrived;
    std::vector<FLine> Lines;
};
