#include "World/TimerManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, UObject* Object, FCallback Callback, float Rate, bool bLoop,
                             float FirstDelay)
{
    ClearTimer(InOutHandle);
    if (Rate <= 0.0f || !Callback)
    {
        return;
    }
    FTimer Timer;
    Timer.Id = NextId++;
    Timer.Object = Object;
    Timer.bHasObject = Object != nullptr;
    Timer.Callback = std::move(Callback);
    Timer.Rate = Rate;
    Timer.Due = CurrentTime + (FirstDelay >= 0.0f ? FirstDelay : Rate);
    Timer.bLoop = bLoop;
    InOutHandle.Id = Timer.Id;
    Timers.push_back(std::move(Timer));
}

FTimerHandle FTimerManager::SetTimerForNextTick(UObject* Object, FCallback Callback)
{
    FTimer Timer;
    Timer.Id = NextId++;
    Timer.Object = Object;
    Timer.bHasObject = Object != nullptr;
    Timer.Callback = std::move(Callback);
    Timer.bNextTick = true;
    FTimerHandle Handle{Timer.Id};
    Timers.push_back(std::move(Timer));
    return Handle;
}

FTimerManager::FTimer* FTimerManager::Find(const FTimerHandle& Handle)
{
    for (FTimer& Timer : Timers)
    {
        if (Timer.Id == Handle.Id && !Timer.bCleared)
        {
            return &Timer;
        }
    }
    return nullptr;
}

const FTimerManager::FTimer* FTimerManager::Find(const FTimerHandle& Handle) const
{
    return const_cast<FTimerManager*>(this)->Find(Handle);
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
    if (FTimer* Timer = Find(InOutHandle))
    {
        Timer->bCleared = true;
    }
    InOutHandle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const UObject* Object)
{
    for (FTimer& Timer : Timers)
    {
        if (Timer.bHasObject && (Timer.Object.Get() == Object || !Timer.Object.IsValid()))
        {
            Timer.bCleared = true;
        }
    }
}

bool FTimerManager::IsTimerActive(const FTimerHandle& Handle) const
{
    return Handle.IsValid() && Find(Handle) != nullptr;
}

float FTimerManager::GetTimerRemaining(const FTimerHandle& Handle) const
{
    const FTimer* Timer = Handle.IsValid() ? Find(Handle) : nullptr;
    if (!Timer)
    {
        return -1.0f;
    }
    return Timer->bNextTick ? 0.0f : static_cast<float>(std::max(Timer->Due - CurrentTime, 0.0));
}

int32 FTimerManager::NumActiveTimers() const
{
    return static_cast<int32>(std::count_if(Timers.begin(), Timers.end(), [](const FTimer& T) { return !T.bCleared; }));
}

void FTimerManager::Tick(double Now)
{
    CurrentTime = Now;
    // Timers set for the next tick during this one wait for the next.
    const uint64 FirstIdOfThisTick = NextId;
    for (FTimer& Timer : Timers)
    {
        Timer.FiresThisTick = 0;
    }
    // Fire what is due, earliest first; a callback may add or clear timers.
    while (true)
    {
        FTimer* Next = nullptr;
        for (FTimer& Timer : Timers)
        {
            const bool bDue = !Timer.bCleared && (Timer.bNextTick ? Timer.Id < FirstIdOfThisTick : Timer.Due <= Now);
            if (bDue && (!Next || (Timer.bNextTick && !Next->bNextTick) ||
                         (Timer.bNextTick == Next->bNextTick && Timer.Due < Next->Due)))
            {
                Next = &Timer;
            }
        }
        if (!Next)
        {
            break;
        }
        if (Next->bHasObject && !Next->Object.IsValid())
        {
            Next->bCleared = true;
            continue;
        }
        FCallback Callback = Next->Callback;
        if (Next->bLoop)
        {
            // A period too small to move the due time, or too many periods in one frame,
            // would keep this loop spinning: catch up to now instead.
            const double NextDue = Next->Due + Next->Rate;
            Next->Due = (NextDue <= Next->Due || ++Next->FiresThisTick >= MaxFiresPerTick)
                            ? std::nextafter(std::max(Now, NextDue), std::numeric_limits<double>::infinity())
                            : NextDue;
        }
        else
        {
            Next->bCleared = true;
        }
        Callback();
    }
    Timers.erase(std::remove_if(Timers.begin(), Timers.end(), [](const FTimer& T) { return T.bCleared; }), Timers.end());
}

void FTimerManager::ClearAll()
{
    Timers.clear();
}
