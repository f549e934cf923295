// The calling thread's CPU time, for benchmarks on a busy machine: a frame that
// waited for a core does not count the wait.
#pragma once
#include <ctime>

inline double ThreadSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}
