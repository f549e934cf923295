// What the server-frame benchmarks report about a run of frames: percentiles
// of the frames' times, and each named share of the engine's frame stats in
// wall-clock microseconds per frame, with what no share holds as Other_us.
#pragma once
#include "Core/FrameStats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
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
