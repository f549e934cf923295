// Slows down password guessing: each address may try to sign in (or make an
// account) a few times a minute; past that it is turned away until its oldest
// attempt in the window is a minute old. Kept in memory per service process,
// bounded in the addresses it tracks. Safe to call from any thread.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

class FSignInLimiter
{
public:
    FSignInLimiter(int InAttempts = 10, int64_t InWindowSeconds = 60) : Attempts(InAttempts), WindowSeconds(InWindowSeconds) {}

    // Counts one attempt of Address at Now (seconds); 0 when it may go ahead, else the seconds to wait.
    int64_t Attempt(const std::string& Address, int64_t Now);

private:
    void ForgetQuietAddresses(int64_t Now);

    const int Attempts;
    const int64_t WindowSeconds;
    std::mutex Mutex;
    std::unordered_map<std::string, std::deque<int64_t>> Recent;
};
