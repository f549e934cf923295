#include "GameProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string_view>

FGameProcess::FGameProcess(const std::string& Executable, const std::vector<std::string>& Arguments,
                           const std::string& SavedDir)
{
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0)
    {
        return;
    }
    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Executable.c_str()));
    for (const std::string& Argument : Arguments)
    {
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    }
    Argv.push_back(nullptr);
    // Spawned, not forked: the test's sender threads run meanwhile.
    std::vector<std::string> Environment{"VORNA_SAVED_DIR=" + SavedDir};
    for (char** Entry = environ; *Entry; ++Entry)
    {
        if (std::string_view(*Entry).rfind("VORNA_SAVED_DIR=", 0) != 0)
        {
            Environment.emplace_back(*Entry);
        }
    }
    std::vector<char*> Envp;
    for (std::string& Entry : Environment)
    {
        Envp.push_back(Entry.data());
    }
    Envp.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&Pid, Executable.c_str(), &Actions, nullptr, Argv.data(), Envp.data()) != 0)
    {
        Pid = -1;
    }
    posix_spawn_file_actions_destroy(&Actions);
    close(Pipe[1]);
    if (Pid <= 0)
    {
        close(Pipe[0]);
        return;
    }
    Reader = std::thread([this, Read = Pipe[0]] { ReadLines(Read); });
}

FGameProcess::~FGameProcess()
{
    Stop();
    if (Reader.joinable())
    {
        Reader.join();
    }
}

void FGameProcess::ReadLines(int Pipe)
{
    FILE* Stream = fdopen(Pipe, "r");
    char Buffer[4096];
    while (Stream && std::fgets(Buffer, sizeof(Buffer), Stream))
    {
        std::string Text(Buffer);
        while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r'))
        {
            Text.pop_back();
        }
        const std::lock_guard Lock(Mutex);
        Lines.push_back({FClock::now(), std::move(Text)});
        Arrived.notify_all();
    }
    if (Stream)
    {
        std::fclose(Stream);
    }
}

bool FGameProcess::IsRunning()
{
    if (Pid <= 0 || ExitStatus >= 0)
    {
        return false;
    }
    int Status = 0;
    if (waitpid(Pid, &Status, WNOHANG) == Pid)
    {
        ExitStatus = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
        return false;
    }
    return true;
}

std::optional<FGameProcess::FClock::time_point> FGameProcess::WaitForLine(const std::string& Text,
                                                                          std::chrono::milliseconds Timeout, size_t From)
{
    const auto Until = FClock::now() + Timeout;
    std::unique_lock Lock(Mutex);
    for (;;)
    {
        for (size_t Index = From; Index < Lines.size(); ++Index)
        {
            if (Lines[Index].Text.find(Text) != std::string::npos)
            {
                return Lines[Index].When;
            }
        }
        From = std::max(From, Lines.size());
        if (Arrived.wait_until(Lock, Until) == std::cv_status::timeout)
        {
            return std::nullopt;
        }
    }
}

bool FGameProcess::HasLine(const std::string& Text)
{
    return WaitForLine(Text, std::chrono::milliseconds(0)).has_value();
}

size_t FGameProcess::NumLines()
{
    const std::lock_guard Lock(Mutex);
    return Lines.size();
}

std::string FGameProcess::Log()
{
    const std::lock_guard Lock(Mutex);
    std::string All;
    for (const FLine& Line : Lines)
    {
        All += Line.Text + "\n";
    }
    return All;
}

bool FGameProcess::Stop()
{
    if (!IsRunning())
    {
        return ExitStatus == 0;
    }
    kill(Pid, SIGTERM);
    for (int Tenth = 0; Tenth < 50 && IsRunning(); ++Tenth)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (IsRunning())
    {
        kill(Pid, SIGKILL);
        int Status = 0;
        waitpid(Pid, &Status, 0);
        ExitStatus = 128 + SIGKILL;
    }
    return ExitStatus == 0;
}
