// UVNMemoryPlayerStore: records and join tickets in two maps that its users
// (tests, mostly) fill directly; nothing leaves the process. Player ids ignore
// letter case; a ticket must match exactly (it is a secret) and admits once:
// redeeming removes it. It completes at once.
#pragma once
#include "Vorna/Persistence/VNPlayerStore.h"

#include "Core/StringUtil.h"

#include <map>
#include <string_view>

class UVNMemoryPlayerStore : public UVNPlayerStore
{
    VN_CLASS(UVNMemoryPlayerStore, UVNPlayerStore)
public:
    std::map<std::string, FVNPlayerRecord, VNString::FCaseInsensitiveLess> Records;
    std::map<std::string, FVNSeat> Tickets;

    bool ChecksSignIns() const override { return true; }
    void Admit(const std::string& Ticket, FVNOnAdmitted OnAdmitted) override;
    void Load(const std::string& PlayerId, FVNOnLoaded OnLoaded) override;
    // A record without a player id is refused.
    void Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved) override;
    std::string Describe() const override { return "memory (tests)"; }

    void AddTicket(const std::string& Ticket, const FVNSeat& Seat) { Tickets[Ticket] = Seat; }
    const FVNPlayerRecord* FindRecord(std::string_view PlayerId) const;
    size_t NumRecords() const { return Records.size(); }
};
