#include "SignInLimiter.h"

#include <algorithm>

namespace
{
// Past this many addresses, those without a recent attempt are forgotten.
constexpr size_t MaxTrackedAddresses = 50000;
} // namespace

int64_t FSignInLimiter::Attempt(const std::string& Address, int64_t Now)
{
    std::lock_guard<std::mutex> Lock(Mutex);
    if (Recent.size() >= MaxTrackedAddresses)
    {
        ForgetQuietAddresses(Now);
    }
    // A flood from more addresses than that within a minute: forgetting them all keeps memory bounded.
    if (Recent.size() >= MaxTrackedAddresses)
    {
        Recent.clear();
    }
    std::deque<int64_t>& Times = Recent[Address];
    while (!Times.empty() && Times.front() <= Now - WindowSeconds)
    {
        Times.pop_front();
    }
    if (static_cast<int>(Times.size()) >= Attempts)
    {
        return std::max<int64_t>(1, Times.front() + WindowSeconds - Now);
    }
    Times.push_back(Now);
    return 0;
}

void FSignInLimiter::ForgetQuietAddresses(int64_t Now)
{
    std::erase_if(Recent, [&](const auto& Entry) { return Entry.second.empty() || Entry.second.back() <= Now - WindowSeconds; });
}
