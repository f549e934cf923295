/*
 * Calls registered callbacks once their delay has built up, and again after each further delay
 * until they return false. Adding appends an entry under a fresh id, while removing only flags it.
 * Flagged entries are erased at the end of Tick, so indexes hold while callbacks run.
 */
#include "World/Ticker.h"

#include <algorithm>

FTSTicker& FTSTicker::GetCoreTicker()
{
    static FTSTicker Instance;
    return Instance;
}

FTSTickerHandle FTSTicker::AddTicker(FTickCallback Callback, float Delay)
{
    const uint64 Id = NextId++;
    Entries.push_back(FEntry{Id, std::move(Callback), Delay, 0.0f, false});
    return FTSTickerHandle{Id};
}

void FTSTicker::RemoveTicker(FTSTickerHandle Handle)
{
    for (FEntry& Entry : Entries)
    {
        if (Entry.Id == Handle.Id)
        {
            Entry.bRemoved = true;
        }
    }
}

void FTSTicker::Tick(float DeltaSeconds)
{
    // By index: a callback may add tickers (they run from the next frame on).
    const size_t Count = Entries.size();
    for (size_t I = 0; I < Count; ++I)
    {
        if (Entries[I].bRemoved)
        {
            continue;
        }
        Entries[I].SinceFired += DeltaSeconds;
        if (Entries[I].SinceFired < Entries[I].Delay)
        {
            continue;
        }
        const float Elapsed = Entries[I].SinceFired;
        Entries[I].SinceFired = 0.0f;
        // A copy, because a callback that adds a ticker can reallocate Entries while it is still
        // running.
        FTickCallback Callback = Entries[I].Callback;
        if (!Callback(Elapsed))
        {
            Entries[I].bRemoved = true;
        }
    }
    Entries.erase(std::remove_if(Entries.begin(), Entries.end(), [](const FEntry& E) { return E.bRemoved; }), Entries.end());
}
