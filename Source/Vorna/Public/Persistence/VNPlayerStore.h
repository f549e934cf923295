// UVNPlayerStore: where player records are kept, and who can redeem join
// tickets. Completions may run at once or later; callers hold their own
// objects weakly in them. This base keeps nothing: every load fails, every
// save is refused and it checks no sign-ins, so a server without a working
// store never admits or overwrites anyone by accident.
// Stand-in: the file, player-service and account stores of the persistence
// work derive from this later.
#pragma once
#include "Persistence/VNPlayerRecord.h"

#include "Object/Object.h"

#include <functional>
#include <string>

class UVNPlayerStore : public UObject
{
    VN_CLASS(UVNPlayerStore, UObject)
public:
    using FLoadDone = std::function<void(EVNLoadResult Result, const FVNPlayerRecord& Record)>;
    using FSaveDone = std::function<void(bool bSaved)>;
    using FAdmitDone = std::function<void(bool bAdmitted, const FVNSeat& Seat, const std::string& Reason)>;

    virtual void Load(const std::string& PlayerId, FLoadDone Done);
    virtual void Save(const FVNPlayerRecord& Record, FSaveDone Done);
    virtual bool ChecksSignIns() const { return false; }
    // Redeems a join ticket for the seat it was issued for.
    virtual void Admit(const std::string& Ticket, FAdmitDone Done);
    // Waits at most Seconds for pending writes.
    virtual void Flush(float Seconds);
    // For log lines: where records go.
    virtual std::string Describe() const;
};
