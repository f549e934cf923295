// The calling thread's CPU time, for benchmarks on a busy machine: a frame that
// waited for a core does not count the wait. The whole process's, for work a driver
// spreads over threads of its own.
#pragma once
#include <ctime>

#include <sys/resource.h>

inline double ThreadSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

inline double ProcessCpuSeconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    const auto Seconds = [](const timeval& Time) { return static_cast<double>(Time.tv_sec) + 1e-6 * static_cast<double>(Time.tv_usec); };
    return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}
