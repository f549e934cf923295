// The real vorna-services program, started by a test: its output (standard
// output and error) in a file the test reads, the port it says it listens
// on, signals to it and its exit status. The process is stopped (SIGKILL) if
// it still runs when the object goes. Shared by the game's tests, which find
// the program through VORNA_SERVICES_PROGRAM.
#pragma once
#include <string>
#include <vector>

class FServiceProcess
{
public:
    // Program and arguments; Environment entries ("NAME=value") are added to the test's own.
    FServiceProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                    const std::vector<std::string>& Environment = {});
    ~FServiceProcess();
    FServiceProcess(const FServiceProcess&) = delete;
    FServiceProcess& operator=(const FServiceProcess&) = delete;

    // The port of its "Listening on http://host:port" line, waiting up to Seconds; -1 when it never said so.
    int WaitForPort(double Seconds = 15.0);
    std::string BaseUrl() { return "http://127.0.0.1:" + std::to_string(WaitForPort()); }
    void Signal(int Number);
    // Its exit status (128 + the signal when a signal ended it), or -1 when it still runs after Seconds.
    int WaitForExit(double Seconds);
    std::string Output() const;

    // Runs to its end (at most Seconds) and gives its exit status and output.
    static int Run(const std::string& Program, const std::vector<std::string>& Arguments, std::string& Output,
                   double Seconds = 20.0);

private:
    std::string OutputPath;
    int Pid = -1;
    int Status = -1;
    int Port = -1;
};
