// Starts the game binary as its own process with an offscreen window and
// waits for it: the picture tests use it to see what a player would.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

// Runs the game to the end (at most MaxSeconds), its output in LogPath; its exit status, or -1.
inline int RunGame(const std::string& Game, const std::vector<std::string>& Arguments, const std::string& LogPath,
                   int MaxSeconds = 60)
{
    const pid_t Child = fork();
    if (Child == 0)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        const int Log = open(LogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(Log, STDOUT_FILENO);
        dup2(Log, STDERR_FILENO);
        std::vector<char*> Argv{const_cast<char*>(Game.c_str())};
        for (const std::string& Argument : Arguments)
        {
            Argv.push_back(const_cast<char*>(Argument.c_str()));
        }
        Argv.push_back(nullptr);
        execv(Game.c_str(), Argv.data());
        _exit(127);
    }
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(MaxSeconds);
    int Status = 0;
    while (waitpid(Child, &Status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > Deadline)
        {
            kill(Child, SIGKILL);
            waitpid(Child, &Status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}
