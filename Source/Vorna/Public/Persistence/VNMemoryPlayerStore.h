// UVNMemoryPlayerStore: records and join tickets kept in this process only,
// gone when it ends. Player ids compare without regard to case; tickets must
// match exactly and admit once. It completes at once.
// Stand-in: the only store until the file and player-service stores exist.
#pragma once
#include "Persistence/VNPlayerStore.h"

#include "Core/StringUtil.h"

#include <string_view>
#include <unordered_map>

class UVNMemoryPlayerStore : public UVNPlayerStore
{
    VN_CLASS(UVNMemoryPlayerStore, UVNPlayerStore)
public:
    void Load(const std::string& PlayerId, FLoadDone Done) override;
    // An empty player id is refused.
    void Save(const FVNPlayerRecord& Record, FSaveDone Done) override;
    bool ChecksSignIns() const override { return true; }
    void Admit(const std::string& Ticket, FAdmitDone Done) override;
    std::string Describe() const override;

    // A ticket this store redeems once, for Seat (its record is attached at redemption).
    void AddTicket(const std::string& Ticket, const FVNSeat& Seat);
    const FVNPlayerRecord* FindRecord(std::string_view PlayerId) const;
    size_t NumRecords() const { return Records.size(); }

private:
    std::unordered_map<std::string, FVNPlayerRecord, VNString::FCaseInsensitiveHash, VNString::FCaseInsensitiveEqual>
        Records;
    std::unordered_map<std::string, FVNSeat> Tickets;
};
