// UVNMemoryPlayerStore: records and join tickets in two maps that its users
// (tests, mostly) fill directly; nothing leaves the process. Keys ignore
// letter case. A ticket admits once: redeeming removes it.
#pragma once
#include "Persistence/VNPlayerStore.h"

#include "Core/StringUtil.h"

#include <map>

class UVNMemoryPlayerStore : public UVNPlayerStore
{
    VN_CLASS(UVNMemoryPlayerStore, UVNPlayerStore)
public:
    std::map<std::string, FVNPlayerRecord, VNString::FCaseInsensitiveLess> Records;
    std::map<std::string, FVNSeat, VNString::FCaseInsensitiveLess> Tickets;

    bool ChecksSignIns() const override { return true; }
    void Admit(const std::string& Ticket, FVNOnAdmitted OnAdmitted) override;
    void Load(const std::string& PlayerId, FVNOnLoaded OnLoaded) override;
    void Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved) override;
    std::string Describe() const override { return "memory (tests)"; }
};
