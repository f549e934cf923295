// Timers of one world, on that world's time. A timer holds its object weakly:
// once the object is gone the timer is dropped without firing. A looping
// timer fires once for every period that passed in a frame (at most
// MaxFiresPerTick times; then it catches up to now). Timers die with their
// world. Due timers come off a heap and handles are looked up directly, so a
// tick costs what fires, not how many timers wait.
#pragma once
#include "Object/WeakObjectPtr.h"

#include "Core/CoreTypes.h"

#include <functional>
#include <unordered_map>
#include <vector>

struct FTimerHandle
{
    uint64 Id = 0;
    bool IsValid() const { return Id != 0; }
    void Invalidate() { Id = 0; }
    bool operator==(const FTimerHandle&) const = default;
};

class FTimerManager
{
public:
    static constexpr int32 MaxFiresPerTick = 1000;

    using FCallback = std::function<void()>;

    // Rate <= 0 clears the handle's timer. FirstDelay < 0 means "Rate".
    void SetTimer(FTimerHandle& InOutHandle, UObject* Object, FCallback Callback, float Rate, bool bLoop,
                  float FirstDelay = -1.0f);
    // Runs Callback on the next tick.
    FTimerHandle SetTimerForNextTick(UObject* Object, FCallback Callback);
    void ClearTimer(FTimerHandle& InOutHandle);
    void ClearAllTimersForObject(const UObject* Object);
    bool IsTimerActive(const FTimerHandle& Handle) const;
    // Seconds until the timer fires next; -1 when it is not active.
    float GetTimerRemaining(const FTimerHandle& Handle) const;
    int32 NumActiveTimers() const;

    // Advances to Now (the world's time) and fires what is due, in due order.
    void Tick(double Now);
    void ClearAll();

private:
    struct FTimer
    {
        uint64 Id = 0;
        TWeakObjectPtr<UObject> Object;
        bool bHasObject = false;
        // The object's slot in the object table, for ByObject.
        int32 ObjectIndex = -1;
        FCallback Callback;
        double Rate = 0.0;
        double Due = 0.0;
        bool bLoop = false;
        bool bNextTick = false;
        int32 FiresThisTick = 0;
        // The tick FiresThisTick counts for.
        uint64 FiresInTick = 0;
    };
    // A timed timer's place in the due order; stale once the timer is gone or re-armed.
    struct FDueEntry
    {
        double Due = 0.0;
        uint64 Id = 0;
    };
    // The heap's order: the soonest on top, timers due together in the order they were set.
    static bool FiresLater(const FDueEntry& A, const FDueEntry& B)
    {
        return A.Due != B.Due ? A.Due > B.Due : A.Id > B.Id;
    }

    FTimer* Find(const FTimerHandle& Handle);
    const FTimer* Find(const FTimerHandle& Handle) const;
    FTimer& Add(FTimer&& Timer, UObject* Object);
    void Erase(uint64 Id);
    void PushDue(const FTimer& Timer);
    void FireNextTickTimers();
    // Fires the soonest timed timer if it is due; false when none is.
    bool FireNextDueTimer(double Now);

    std::unordered_map<uint64, FTimer> Timers;
    std::vector<FDueEntry> DueHeap;
    // Next-tick timers in the order they were set.
    std::vector<uint64> NextTickIds;
    // Each object's timers, by the object's slot in the object table.
    std::unordered_map<int32, std::vector<uint64>> ByObject;
    uint64 NextId = 1;
    uint64 TickCount = 0;
    double CurrentTime = 0.0;
};
