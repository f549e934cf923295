// What the server-frame benchmarks report about a run of frames: percentiles
// of the frames' times, and each named share of the engine's frame stats in
// wall-clock microseconds per frame, with what no share holds as Other_us.
#pragma once
#include "Core/FrameStats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

inline double PercentileOf(std::vector<double> Values, size_t Percent)
{
    if (Values.empty())
    {
        return 0.0;
    }
    std::sort(Values.begin(), Values.end());
    return Values[std::min(Values.size() - 1, Values.size() * Percent / 100)];
}

// Seconds by share name, summed over recordings: for runs whose frames share the thread with other work.
struct FShareTotals
{
    std::map<std::string, double> Seconds;

    void Add(const FFrameStatsRecording& Recording)
    {
        for (const FFrameStat* Stat : FFrameStat::All())
        {
            Seconds[Stat->GetName()] += Recording.Seconds(*Stat);
        }
    }
    double Of(const std::string& Name) const
    {
        const auto Found = Seconds.find(Name);
        return Found == Seconds.end() ? 0.0 : Found->second;
    }
};

template <class FSecondsOf>
void ReportShares(benchmark::State& State, const FSecondsOf& SecondsOf, double Frames, double MeanWallMicros)
{
    std::vector<std::string> Names;
    for (const FFrameStat* Stat : FFrameStat::All())
    {
        if (std::find(Names.begin(), Names.end(), Stat->GetName()) == Names.end())
        {
            Names.emplace_back(Stat->GetName());
        }
    }
    double Shared = 0.0;
    for (const std::string& Name : Names)
    {
        const double Micros = SecondsOf(Name) * 1e6 / Frames;
        State.counters[Name + "_us"] = Micros;
        Shared += Micros;
    }
    State.counters["Other_us"] = MeanWallMicros - Shared;
}

// Thread CPU and wall-clock microseconds of each frame of a run, and the counters they give.
struct FFrameTimes
{
    std::vector<double> CpuMicros;
    std::vector<double> WallMicros;

    double Frames() const { return static_cast<double>(std::max<size_t>(WallMicros.size(), 1)); }
    double MeanWall() const
    {
        double Sum = 0.0;
        for (const double Micros : WallMicros)
        {
            Sum += Micros;
        }
        return Sum / Frames();
    }
    template <class FSecondsOf>
    void Report(benchmark::State& State, const FSecondsOf& SecondsOf) const
    {
        State.counters["p50_cpu_us"] = PercentileOf(CpuMicros, 50);
        State.counters["p99_cpu_us"] = PercentileOf(CpuMicros, 99);
        State.counters["p50_wall_us"] = PercentileOf(WallMicros, 50);
        State.counters["p99_wall_us"] = PercentileOf(WallMicros, 99);
        ReportShares(State, SecondsOf, Frames(), MeanWall());
    }
};

// Frame by frame, for finding which frames are slow and in what (run twice: a slow frame at the same
// number both times is the scene's, not the machine's): when the environment names a path
// (VORNA_FRAME_DUMP), each frame's CPU and wall time, its shares and the bench's own columns go to
// <path>.<row>.csv, one line a frame. Off, it keeps nothing.
class FFrameDump
{
public:
    explicit FFrameDump(const std::string& Row)
    {
        if (const char* Path = std::getenv("VORNA_FRAME_DUMP"))
        {
            File = std::fopen((std::string(Path) + "." + Row + ".csv").c_str(), "w");
        }
    }
    ~FFrameDump()
    {
        if (File)
        {
            std::fclose(File);
        }
    }
    FFrameDump(const FFrameDump&) = delete;
    FFrameDump& operator=(const FFrameDump&) = delete;

    using FColumns = std::initializer_list<std::pair<const char*, double>>;
    void Add(int64_t Frame, double CpuMicros, double WallMicros, const FFrameStatsRecording& Recording, FColumns Own = {})
    {
        if (!File)
        {
            return;
        }
        std::vector<std::string> Names;
        for (const FFrameStat* Stat : FFrameStat::All())
        {
            if (std::find(Names.begin(), Names.end(), Stat->GetName()) == Names.end())
            {
                Names.emplace_back(Stat->GetName());
            }
        }
        if (!bHeader)
        {
            std::fprintf(File, "frame,cpu_us,wall_us");
            for (const std::string& Name : Names)
            {
                std::fprintf(File, ",%s", Name.c_str());
            }
            for (const auto& [Name, Value] : Own)
            {
                std::fprintf(File, ",%s", Name);
            }
            std::fprintf(File, "\n");
            bHeader = true;
        }
        std::fprintf(File, "%lld,%.1f,%.1f", static_cast<long long>(Frame), CpuMicros, WallMicros);
        for (const std::string& Name : Names)
        {
            std::fprintf(File, ",%.1f", Recording.Seconds(Name) * 1e6);
        }
        for (const auto& [Name, Value] : Own)
        {
            std::fprintf(File, ",%g", Value);
        }
        std::fprintf(File, "\n");
    }

private:
    std::FILE* File = nullptr;
    bool bHeader = false;
};
