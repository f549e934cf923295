// The core ticker: callbacks the engine runs once per frame, outside any
// world (HTTP polling, stores flushing). A callback returning false is removed.
#pragma once
#include "Core/CoreTypes.h"

#include <functional>
#include <vector>

struct FTSTickerHandle
{
    uint64 Id = 0;
    bool IsValid() const { return Id != 0; }
};

class FTSTicker
{
public:
    using FTickCallback = std::function<bool(float DeltaSeconds)>;

    static FTSTicker& GetCoreTicker();

    // Delay > 0 runs the callback at most once every Delay seconds.
    FTSTickerHandle AddTicker(FTickCallback Callback, float Delay = 0.0f);
    void RemoveTicker(FTSTickerHandle Handle);
    void Tick(float DeltaSeconds);
    int32 NumTickers() const { return static_cast<int32>(Entries.size()); }

private:
    struct FEntry
    {
        uint64 Id;
        FTickCallback Callback;
        float Delay;
        float SinceFired;
        bool bRemoved;
    };
    std::vector<FEntry> Entries;
    uint64 NextId = 1;
};
