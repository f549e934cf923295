// UVNPlayerStore: where the records of the process's players are kept, and,
// for some stores, who may join (redeeming join tickets). The persistence
// subsystem owns the store it chose and talks to it only through this
// interface. Every completion is called exactly once per request, on the game
// thread; the file and memory stores call it before the operation returns.
// This base keeps nothing: every load fails, every save is refused and it
// checks no sign-ins, so a server without a working store never admits or
// overwrites anyone by accident.
#pragma once
#include "Vorna/Persistence/VNPlayerRecord.h"

#include "Object/Object.h"

#include <functional>
#include <string>

using FVNOnLoaded = std::function<void(EVNLoadResult Result, const FVNPlayerRecord& Record)>;
using FVNOnSaved = std::function<void(bool bKept)>;
// Admitted: the seat is filled and the text empty. Refused: the text is the reason for the player.
using FVNOnAdmitted = std::function<void(bool bAdmitted, const FVNSeat& Seat, const std::string& Reason)>;

// An empty completion becomes one that does nothing, so every path may simply call it.
template <class TCompletion>
TCompletion OrNothing(TCompletion Done)
{
    if (!Done)
    {
        Done = [](auto&&...) {};
    }
    return Done;
}

class UVNPlayerStore : public UObject
{
    VN_CLASS(UVNPlayerStore, UObject)
public:
    using FLoadDone = FVNOnLoaded;
    using FSaveDone = FVNOnSaved;
    using FAdmitDone = FVNOnAdmitted;

    // Whether this store can redeem join tickets.
    virtual bool ChecksSignIns() const;
    // Redeems a ticket as the player presented it. Base: refuses at once.
    virtual void Admit(const std::string& Ticket, FVNOnAdmitted OnAdmitted);
    // With New and Failed the record handed over is the default record. Base: Failed.
    virtual void Load(const std::string& PlayerId, FVNOnLoaded OnLoaded);
    // Keeps the record under its own PlayerId, replacing what was kept. Base: refused.
    virtual void Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved);
    // Waits at most Seconds for writes still under way. Base: returns at once.
    virtual void Flush(float Seconds);
    // Where the records live, for log lines. Base: the class's name.
    virtual std::string Describe() const;
};
