/*
 * Runs callbacks at set times on a clock that the caller of Tick supplies. Timers live in a map by
 * id; DueHeap orders due times, NextTickIds lists those for the next tick, and ByObject finds the
 * ids bound to an object. Clearing one timer leaves its id in the heap or the next-tick list, so
 * both look the id up again when they reach it and skip it if it is gone. Next-tick timers fire
 * before due ones.
 */
#include "World/TimerManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, UObject* Object, FCallback Callback, float Rate, bool bLoop,
                             float FirstDelay)
{
    // The old timer goes even when the new one is refused, so a rate of 0 or an empty callback
    // just clears the handle.
    ClearTimer(InOutHandle);
    if (Rate <= 0.0f || !Callback)
    {
        return;
    }
    FTimer Timer;
    Timer.Callback = std::move(Callback);
    Timer.Rate = Rate;
    // A negative FirstDelay means one full Rate. With the clock at 10 and Rate 2, a FirstDelay of
    // -1 gives 12 and one of 0.5 gives 10.5.
    Timer.Due = CurrentTime + (FirstDelay >= 0.0f ? FirstDelay : Rate);
    Timer.bLoop = bLoop;
    const FTimer& Added = Add(std::move(Timer), Object);
    InOutHandle.Id = Added.Id;
    PushDue(Added);
}

FTimerHandle FTimerManager::SetTimerForNextTick(UObject* Object, FCallback Callback)
{
    FTimer Timer;
    Timer.Callback = std::move(Callback);
    Timer.bNextTick = true;
    const FTimer& Added = Add(std::move(Timer), Object);
    NextTickIds.push_back(Added.Id);
    return FTimerHandle{Added.Id};
}

FTimerManager::FTimer& FTimerManager::Add(FTimer&& Timer, UObject* Object)
{
    Timer.Id = NextId++;
    Timer.Object = Object;
    // Kept apart from the object pointer, so a timer whose object has gone can be told from one
    // that had none.
    Timer.bHasObject = Object != nullptr;
    if (Object)
    {
        Timer.ObjectIndex = Object->GetUniqueID();
        ByObject[Timer.ObjectIndex].push_back(Timer.Id);
    }
    return Timers.emplace(Timer.Id, std::move(Timer)).first->second;
}

void FTimerManager::Erase(uint64 Id)
{
    const auto Found = Timers.find(Id);
    if (Found == Timers.end())
    {
        return;
    }
    if (Found->second.bHasObject)
    {
        const auto Held = ByObject.find(Found->second.ObjectIndex);
        if (Held != ByObject.end())
        {
            std::erase(Held->second, Id);
            if (Held->second.empty())
            {
                ByObject.erase(Held);
            }
        }
    }
    Timers.erase(Found);
}

void FTimerManager::PushDue(const FTimer& Timer)
{
    // Cleared timers leave their entries behind: rebuilt from the live timers before the
    // stale ones outnumber them, so setting and clearing a long timer every frame stays small.
    if (DueHeap.size() >= 64 && DueHeap.size() > 2 * Timers.size())
    {
        // With 40 live timers the rebuild comes once 81 entries have piled up; with 10 it comes at
        // 64.
        DueHeap.clear();
        for (const auto& [Id, Live] : Timers)
        {
            // Next-tick timers do not use the heap, and the timer being pushed is added below, so
            // taking it here would list it twice.
            if (!Live.bNextTick && Id != Timer.Id)
            {
                DueHeap.push_back(FDueEntry{Live.Due, Id});
            }
        }
        std::make_heap(DueHeap.begin(), DueHeap.end(), FiresLater);
    }
    DueHeap.push_back(FDueEntry{Timer.Due, Timer.Id});
    std::push_heap(DueHeap.begin(), DueHeap.end(), FiresLater);
}

FTimerManager::FTimer* FTimerManager::Find(const FTimerHandle& Handle)
{
    const auto Found = Timers.find(Handle.Id);
    return Found == Timers.end() ? nullptr : &Found->second;
}

const FTimerManager::FTimer* FTimerManager::Find(const FTimerHandle& Handle) const
{
    return const_cast<FTimerManager*>(this)->Find(Handle);
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
    Erase(InOutHandle.Id);
    InOutHandle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const UObject* Object)
{
    if (!Object)
    {
        return;
    }
    const auto Held = ByObject.find(Object->GetUniqueID());
    if (Held == ByObject.end())
    {
        return;
    }
    // The slot may have held another object since: its timers (whose object is gone) go too.
    const std::vector<uint64> Ids = std::move(Held->second);
    ByObject.erase(Held);
    for (const uint64 Id : Ids)
    {
        const auto Found = Timers.find(Id);
        if (Found != Timers.end() && (Found->second.Object.Get() == Object || !Found->second.Object.IsValid()))
        {
            Found->second.bHasObject = false; // already out of ByObject
            Timers.erase(Found);
        }
        else if (Found != Timers.end())
        {
            // Still bound to another live object, so the timer stays and its id is listed again.
            ByObject[Found->second.ObjectIndex].push_back(Id);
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
    // An overdue timer reads 0, so a negative result means there is no such timer.
    return Timer->bNextTick ? 0.0f : static_cast<float>(std::max(Timer->Due - CurrentTime, 0.0));
}

int32 FTimerManager::NumActiveTimers() const
{
    return static_cast<int32>(Timers.size());
}

void FTimerManager::Tick(double Now)
{
    // Set before anything fires, so a timer set by a callback counts from this tick's time. With a
    // first delay of 0 it is due at once and fires in this same tick.
    CurrentTime = Now;
    ++TickCount;
    FireNextTickTimers();
    // Earliest first; a callback may add or clear timers.
    while (FireNextDueTimer(Now))
    {
    }
}

void FTimerManager::FireNextTickTimers()
{
    // Timers set for the next tick during this one wait for the next.
    std::vector<uint64> Due;
    Due.swap(NextTickIds);
    for (const uint64 Id : Due)
    {
        const auto Found = Timers.find(Id);
        if (Found == Timers.end())
        {
            continue;
        }
        const bool bObjectGone = Found->second.bHasObject && !Found->second.Object.IsValid();
        // Moved out and erased before the call, so the callback finds its own timer gone and can
        // set a new one.
        FCallback Callback = std::move(Found->second.Callback);
        Erase(Id);
        if (!bObjectGone)
        {
            Callback();
        }
    }
}

// Makes at most one call and then returns, so no iterator or reference into the timers is used
// after a callback has changed them.
bool FTimerManager::FireNextDueTimer(double Now)
{
    while (!DueHeap.empty() && DueHeap.front().Due <= Now)
    {
        std::pop_heap(DueHeap.begin(), DueHeap.end(), FiresLater);
        const FDueEntry Entry = DueHeap.back();
        DueHeap.pop_back();
        const auto Found = Timers.find(Entry.Id);
        if (Found == Timers.end() || Found->second.Due != Entry.Due)
        {
            continue; // cleared or re-armed since
        }
        FTimer& Timer = Found->second;
        if (Timer.bHasObject && !Timer.Object.IsValid())
        {
            Erase(Entry.Id);
            continue;
        }
        if (!Timer.bLoop)
        {
            FCallback Callback = std::move(Timer.Callback);
            Erase(Entry.Id);
            Callback();
            return true;
        }
        if (Timer.FiresInTick != TickCount)
        {
            Timer.FiresInTick = TickCount;
            Timer.FiresThisTick = 0;
        }
        // A period too small to move the due time, or too many periods in one frame, would
        // keep this loop spinning: catch up to now instead.
        const double NextDue = Timer.Due + Timer.Rate;
        // With Rate 0.25, a timer due at 10.0 when Now is 10.6 fires three times, for 10.0, 10.25
        // and 10.5, and is left due at 10.75, unless the cap cuts in first. At the cap the due
        // time lands just past Now and the missed periods are dropped.
        Timer.Due = (NextDue <= Timer.Due || ++Timer.FiresThisTick >= MaxFiresPerTick)
                        ? std::nextafter(std::max(Now, NextDue), std::numeric_limits<double>::infinity())
                        : NextDue;
        // Queued before the call: if the callback clears this timer, the entry just goes stale and
        // is skipped later.
        PushDue(Timer);
        // A copy: the callback may clear or reset its own timer.
        const FCallback Callback = Timer.Callback;
        Callback();
        return true;
    }
    return false;
}

// NextId runs on, so a handle still held from before does not match a later timer.
void FTimerManager::ClearAll()
{
    Timers.clear();
    DueHeap.clear();
    NextTickIds.clear();
    ByObject.clear();
}
