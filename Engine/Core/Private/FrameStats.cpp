/*
 * Measures how long named parts of a frame take, booking to each stat only the time not spent in
 * timers nested inside it. A stat's index is its place in a shared registry, and a recording uses
 * that index as the slot in its own array of seconds. Recordings and timers both nest by
 * remembering the one they replace, so they must end in the reverse of the order they began.
 */
#include "Core/FrameStats.h"

#include "Core/Clock.h"

namespace
{
std::vector<const FFrameStat*>& Registry()
{
    // Built on first use: stats of other files register during static initialisation.
    static std::vector<const FFrameStat*> Stats;
    return Stats;
}
} // namespace

FFrameStat::FFrameStat(const char* InName)
    : Name(InName), Index(static_cast<int32>(Registry().size()))
{
    // The index was read before this push, so the first stat gets 0 and All()[Index] is the stat
    // itself.
    Registry().push_back(this);
}

const std::vector<const FFrameStat*>& FFrameStat::All()
{
    return Registry();
}

FFrameStatsRecording::FFrameStatsRecording()
    : Outer(Active)
{
    Active = this;
}

FFrameStatsRecording::~FFrameStatsRecording()
{
    Active = Outer;
}

double FFrameStatsRecording::Seconds(const FFrameStat& Stat) const
{
    // The array may be shorter than the registry; a stat beyond its end has no time yet and reads
    // as zero.
    const size_t Index = static_cast<size_t>(Stat.GetIndex());
    return Index < SecondsByStat.size() ? SecondsByStat[Index] : 0.0;
}

double FFrameStatsRecording::Seconds(const std::string& Name) const
{
    double Total = 0.0;
    // Several stats may share a name, so their times are summed.
    for (const FFrameStat* Stat : FFrameStat::All())
    {
        if (Name == Stat->GetName())
        {
            Total += Seconds(*Stat);
        }
    }
    return Total;
}

void FFrameStatsRecording::Reset()
{
    SecondsByStat.assign(SecondsByStat.size(), 0.0);
}

void FFrameStatsRecording::Add(int32 Index, double Seconds)
{
    const size_t Slot = static_cast<size_t>(Index);
    if (Slot >= SecondsByStat.size())
    {
        SecondsByStat.resize(Slot + 1, 0.0);
    }
    SecondsByStat[Slot] += Seconds;
}

void FScopedFrameStat::Begin(const FFrameStat& InStat)
{
    Stat = &InStat;
    Outer = Recording->Innermost;
    Recording->Innermost = this;
    StartSeconds = FPlatformTime::Seconds();
}

void FScopedFrameStat::End()
{
    const double Whole = FPlatformTime::Seconds() - StartSeconds;
    // An outer scope of 10 ms around an inner one of 4 ms books 6 ms here; the inner scope
    // reported its whole 4 ms through Outer.
    Recording->Add(Stat->GetIndex(), Whole - InnerSeconds);
    Recording->Innermost = Outer;
    if (Outer)
    {
        Outer->InnerSeconds += Whole;
    }
}
