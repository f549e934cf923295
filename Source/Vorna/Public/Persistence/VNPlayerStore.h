// UVNPlayerStore: where the records of the process's players are kept, and,
// for some stores, who may join (redeeming join tickets). The persistence
// subsystem owns the store it chose and talks to it only through this
// interface. Every completion is called exactly once per request, on the game
// thread; the file and memory stores call it before the operation returns.
#pragma once
#include "Persistence/VNPlayerRecord.h"

#include "Object/Object.h"

#include <functional>
#include <string>

using FVNOnLoaded = std::function<void(EVNLoadResult Result, const FVNPlayerRecord& Record)>;
using FVNOnSaved = std::function<void(bool bKept)>;
// Admitted: the seat is filled and the text empty. Refused: the text is the reason for the player.
using FVNOnAdmitted = std::function<void(bool bAdmitted, const FVNSeat& Seat, const std::string& Reason)>;

class UVNPlayerStore : public UObject
{
    VN_CLASS(UVNPlayerStore, UObject)
public:
    // Whether this store can redeem join tickets.
    virtual bool ChecksSignIns() const;
    // Redeems a ticket as the player presented it. Base: refuses at once.
    virtual void Admit(const std::string& Ticket, FVNOnAdmitted OnAdmitted);
    // With New and Failed the record handed over is the default record.
    virtual void Load(const std::string& PlayerId, FVNOnLoaded OnLoaded) = 0;
    // Keeps the record under its own PlayerId, replacing what was kept.
    virtual void Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved) = 0;
    // Waits at most Seconds for writes still under way. Base: returns at once.
    virtual void Flush(float Seconds);
    // Where the records live, for log lines. Base: the class's name.
    virtual std::string Describe() const;
};
