/*
 * Keeps records and join tickets in memory, so both are lost with the store. Each call answers
 * through its callback before returning, and Admit and Load look records up the same way, through
 * FindRecord.
 */
#include "Vorna/Persistence/VNMemoryPlayerStore.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNMemoryPlayerStore)

void UVNMemoryPlayerStore::Admit(const std::string& Ticket, FVNOnAdmitted OnAdmitted)
{
    OnAdmitted = OrNothing(std::move(OnAdmitted));
    const auto Found = Tickets.find(Ticket);
    if (Found == Tickets.end())
    {
        OnAdmitted(false, FVNSeat(), "That sign-in has run out: choose your character again");
        return;
    }
    FVNSeat Seat = std::move(Found->second);
    // The ticket is spent before the callback runs, so a second use finds nothing and is refused.
    Tickets.erase(Found);
    if (const FVNPlayerRecord* Kept = FindRecord(Seat.CharacterId))
    {
        // A record kept here replaces one that came with the ticket.
        Seat.bHasRecord = true;
        Seat.Record = *Kept;
    }
    OnAdmitted(true, Seat, std::string());
}

void UVNMemoryPlayerStore::Load(const std::string& PlayerId, FVNOnLoaded OnLoaded)
{
    OnLoaded = OrNothing(std::move(OnLoaded));
    const FVNPlayerRecord* Kept = FindRecord(PlayerId);
    if (!Kept)
    {
        OnLoaded(EVNLoadResult::New, FVNPlayerRecord());
        return;
    }
    // Copied because the callback may save the same player and so change the entry Kept points to.
    const FVNPlayerRecord Copy = *Kept;
    OnLoaded(EVNLoadResult::Found, Copy);
}

void UVNMemoryPlayerStore::Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved)
{
    OnSaved = OrNothing(std::move(OnSaved));
    if (Record.PlayerId.empty())
    {
        OnSaved(false);
        return;
    }
    Records[Record.PlayerId] = Record;
    OnSaved(true);
}

const FVNPlayerRecord* UVNMemoryPlayerStore::FindRecord(std::string_view PlayerId) const
{
    const auto Found = Records.find(std::string(PlayerId));
    return Found == Records.end() ? nullptr : &Found->second;
}
