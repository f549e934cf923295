/*
 * Keeps the highest status raised since the last Reset, starting from zero, across threads.
 */
#include "Core/ExitStatus.h"

#include <atomic>

namespace
{
std::atomic<int> GStatus{0};
} // namespace

namespace VNExitStatus
{
void Raise(int Status)
{
    int Held = GStatus.load();
    // A failed exchange reloads Held, so the comparison runs again against the newest status.
    while (Status > Held && !GStatus.compare_exchange_weak(Held, Status))
    {
    }
}

int Get()
{
    return GStatus.load();
}

void Reset()
{
    GStatus = 0;
}
} // namespace VNExitStatus
