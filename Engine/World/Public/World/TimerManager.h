// Timers of one world, on that world's time. A timer holds its object weakly:
// once the object is gone the timer is dropped without firing. A looping
// timer fires once for every period that passed in a frame (at most
// MaxFiresPerTick times; then it catches up to now). Timers die with their
// world.
#pragma once
#include "Object/WeakObjectPtr.h"

#include "Core/CoreTypes.h"

#include <functional>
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
        FCallback Callback;
        double Rate = 0.0;
        double Due = 0.0;
        bool bLoop = false;
        bool bNextTick = false;
        bool bCleared = false;
        int32 FiresThisTick = 0;
    };
    FTimer* Find(const FTimerHandle& Handle);
    const FTimer* Find(const FTimerHandle& Handle) const;

    std::vector<FTimer> Timers;
    uint64 NextId = 1;
    double CurrentTime = 0.0;
};
