#include "Persistence/VNMemoryPlayerStore.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNMemoryPlayerStore)

void UVNMemoryPlayerStore::Admit(const std::string& Ticket, FVNOnAdmitted OnAdmitted)
{
    const auto Found = Tickets.find(Ticket);
    if (Found == Tickets.end())
    {
        OnAdmitted(false, FVNSeat(), "That sign-in has run out: choose your character again");
        return;
    }
    FVNSeat Seat = std::move(Found->second);
    Tickets.erase(Found);
    const auto Kept = Records.find(Seat.CharacterId);
    if (Kept != Records.end())
    {
        Seat.bHasRecord = true;
        Seat.Record = Kept->second;
    }
    OnAdmitted(true, Seat, std::string());
}

void UVNMemoryPlayerStore::Load(const std::string& PlayerId, FVNOnLoaded OnLoaded)
{
    const auto Kept = Records.find(PlayerId);
    if (Kept == Records.end())
    {
        OnLoaded(EVNLoadResult::New, FVNPlayerRecord());
        return;
    }
    const FVNPlayerRecord Copy = Kept->second;
    OnLoaded(EVNLoadResult::Found, Copy);
}

void UVNMemoryPlayerStore::Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved)
{
    Records[Record.PlayerId] = Record;
    OnSaved(true);
}
