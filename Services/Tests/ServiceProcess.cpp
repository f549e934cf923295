/*
 * Starts a program with its output going to a temporary file, then learns about it by polling that
 * file and its exit status. The constructor spawns the process; WaitForPort rereads the file until
 * the listening line appears, and WaitForExit collects the status. Port and Status stay at -1
 * until known and are then kept, so later calls answer at once. The destructor kills a process
 * that still runs and removes the file.
 */
#include "ServiceProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
std::string NewOutputPath()
{
    const char* Root = std::getenv("TMPDIR");
    std::string Template = std::string(Root && *Root ? Root : "/tmp") + "/vorna-services-out-XXXXXX";
    // mkstemp replaces the X's inside Template, so the string returned is the real path. The
    // descriptor is closed because the child opens the file by name.
    const int File = mkstemp(Template.data());
    if (File >= 0)
    {
        close(File);
    }
    return Template;
}
} // namespace

FServiceProcess::FServiceProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                                 const std::vector<std::string>& Environment)
    : OutputPath(NewOutputPath())
{
    // Argv holds pointers into these strings, so Words must be complete before they are taken and
    // must live until the spawn.
    std::vector<std::string> Words{Program};
    Words.insert(Words.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> Argv;
    for (std::string& Word : Words)
    {
        Argv.push_back(Word.data());
    }
    Argv.push_back(nullptr);
    // The given entries go ahead of the inherited ones, so a lookup that stops at the first match
    // finds the test's value.
    std::vector<std::string> Variables(Environment);
    for (char** Entry = environ; *Entry; ++Entry)
    {
        Variables.emplace_back(*Entry);
    }
    std::vector<char*> Envp;
    for (std::string& Variable : Variables)
    {
        Envp.push_back(Variable.data());
    }
    Envp.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, OutputPath.c_str(), O_WRONLY | O_APPEND, 0600);
    // Has to follow the open: it points standard error at the file just opened as standard output,
    // so both streams append to it.
    posix_spawn_file_actions_adddup2(&Actions, 1, 2);
    if (posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), Envp.data()) != 0)
    {
        Pid = -1;
    }
    posix_spawn_file_actions_destroy(&Actions);
}

FServiceProcess::~FServiceProcess()
{
    // The first call also collects a process that has already ended. The wait after SIGKILL reaps
    // the child, so no zombie is left behind.
    if (WaitForExit(0.0) < 0 && Pid > 0)
    {
        kill(Pid, SIGKILL);
        WaitForExit(10.0);
    }
    unlink(OutputPath.c_str());
}

int FServiceProcess::WaitForPort(double Seconds)
{
    // The space after the digits is part of the match: if the file is read while the line is half
    // written, a port 54321 can't be taken for 543.
    static const std::regex Listening(R"(Listening on http://[^ ]+:([0-9]+) )");
    const auto Until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
    while (Port < 0)
    {
        std::smatch Match;
        const std::string Text = Output();
        if (std::regex_search(Text, Match, Listening))
        {
            Port = std::stoi(Match[1].str());
            break;
        }
        if (std::chrono::steady_clock::now() > Until || WaitForExit(0.0) >= 0)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Port;
}

void FServiceProcess::Signal(int Number)
{
    // Once the status is collected the system may give the same pid to another process, so nothing
    // is sent after that.
    if (Pid > 0 && Status < 0)
    {
        kill(Pid, Number);
    }
}

int FServiceProcess::WaitForExit(double Seconds)
{
    const auto Until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
    while (Status < 0 && Pid > 0)
    {
        int Raw = 0;
        // Asked before the deadline is checked, so WaitForExit(0.0) still polls once. An exit code
        // of 2 gives 2, and an end by SIGKILL, signal 9, gives 137.
        if (waitpid(Pid, &Raw, WNOHANG) == Pid)
        {
            Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : 128 + WTERMSIG(Raw);
            break;
        }
        if (std::chrono::steady_clock::now() >= Until)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Status;
}

std::string FServiceProcess::Output() const
{
    std::ifstream In(OutputPath);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

int FServiceProcess::Run(const std::string& Program, const std::vector<std::string>& Arguments, std::string& Output,
                         double Seconds)
{
    FServiceProcess Process(Program, Arguments);
    const int Status = Process.WaitForExit(Seconds);
    // Read before Process is destroyed, since its destructor deletes the file. On a timeout Status
    // is -1, and the destructor kills the program.
    Output = Process.Output();
    return Status;
}
