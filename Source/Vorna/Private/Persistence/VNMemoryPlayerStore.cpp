#include "Persistence/VNMemoryPlayerStore.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNMemoryPlayerStore)

void UVNMemoryPlayerStore::Load(const std::string& PlayerId, FLoadDone Done)
{
    if (!Done)
    {
        return;
    }
    if (const FVNPlayerRecord* Found = FindRecord(PlayerId))
    {
        Done(EVNLoadResult::Found, *Found);
        return;
    }
    FVNPlayerRecord Fresh;
    Fresh.PlayerId = PlayerId;
    Done(EVNLoadResult::New, Fresh);
}

void UVNMemoryPlayerStore::Save(const FVNPlayerRecord& Record, FSaveDone Done)
{
    const bool bSaved = !Record.PlayerId.empty();
    if (bSaved)
    {
        Records[Record.PlayerId] = Record;
    }
    if (Done)
    {
        Done(bSaved);
    }
}

void UVNMemoryPlayerStore::Admit(const std::string& Ticket, FAdmitDone Done)
{
    const auto Found = Tickets.find(Ticket);
    if (Found == Tickets.end())
    {
        if (Done)
        {
            Done(false, FVNSeat(), "That sign-in has run out: choose your character again");
        }
        return;
    }
    FVNSeat Seat = Found->second;
    Tickets.erase(Found);
    if (const FVNPlayerRecord* Record = FindRecord(Seat.CharacterId))
    {
        Seat.Record = *Record;
        Seat.bHasRecord = true;
    }
    if (Done)
    {
        Done(true, Seat, std::string());
    }
}

std::string UVNMemoryPlayerStore::Describe() const
{
    return "memory (lost when the process ends)";
}

void UVNMemoryPlayerStore::AddTicket(const std::string& Ticket, const FVNSeat& Seat)
{
    Tickets[Ticket] = Seat;
}

const FVNPlayerRecord* UVNMemoryPlayerStore::FindRecord(std::string_view PlayerId) const
{
    const auto Found = Records.find(std::string(PlayerId));
    return Found == Records.end() ? nullptr : &Found->second;
}
