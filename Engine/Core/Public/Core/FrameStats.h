// Where a frame's time goes, by named share (movement, creatures, replication
// ...), for benchmarks and profiling sessions. A share is an FFrameStat with
// static lifetime, declared where its work is; an FScopedFrameStat around that
// work adds its time (FPlatformTime: a test's clock override drives it) to the
// recording of its thread. Without a live FFrameStatsRecording on the thread a
// scope costs one thread-local read and a branch, so scopes stay in shipping
// code. Scopes nest: an inner scope's time counts for the inner share only, so
// the shares of a frame add up to at most its length. The recording is owned
// by whoever made it, serves its own thread only and outlives the scopes opened
// under it (made and dropped between frames).
#pragma once
#include "Core/CoreTypes.h"

#include <string>
#include <vector>

class FFrameStat
{
public:
    // Name is a literal; the stat registers itself under the next free index.
    explicit FFrameStat(const char* InName);
    FFrameStat(const FFrameStat&) = delete;
    FFrameStat& operator=(const FFrameStat&) = delete;

    const char* GetName() const { return Name; }
    int32 GetIndex() const { return Index; }

    // Every stat of the process, in registration order.
    static const std::vector<const FFrameStat*>& All();

private:
    const char* Name;
    int32 Index;
};

class FScopedFrameStat;

// Collects the scopes' time on the thread that made it, while it lives; an inner
// recording hides the outer one until it goes.
class FFrameStatsRecording
{
public:
    FFrameStatsRecording();
    ~FFrameStatsRecording();
    FFrameStatsRecording(const FFrameStatsRecording&) = delete;
    FFrameStatsRecording& operator=(const FFrameStatsRecording&) = delete;

    // Seconds recorded for Stat since the start or the last Reset.
    double Seconds(const FFrameStat& Stat) const;
    // The share's seconds by its name; 0 for a name no stat has.
    double Seconds(const std::string& Name) const;
    void Reset();

    static FFrameStatsRecording* Current() { return Active; }

private:
    friend class FScopedFrameStat;
    void Add(int32 Index, double Seconds);

    static inline thread_local FFrameStatsRecording* Active = nullptr;
    FFrameStatsRecording* Outer = nullptr;
    FScopedFrameStat* Innermost = nullptr;
    std::vector<double> SecondsByStat;
};

class FScopedFrameStat
{
public:
    explicit FScopedFrameStat(const FFrameStat& InStat)
        : Recording(FFrameStatsRecording::Current())
    {
        if (Recording)
        {
            Begin(InStat);
        }
    }
    ~FScopedFrameStat()
    {
        if (Recording)
        {
            End();
        }
    }
    FScopedFrameStat(const FScopedFrameStat&) = delete;
    FScopedFrameStat& operator=(const FScopedFrameStat&) = delete;

private:
    void Begin(const FFrameStat& InStat);
    void End();

    FFrameStatsRecording* Recording;
    const FFrameStat* Stat = nullptr;
    FScopedFrameStat* Outer = nullptr;
    double StartSeconds = 0.0;
    // Time of the scopes inside this one, which is theirs.
    double InnerSeconds = 0.0;
};
