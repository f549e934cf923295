/*
 * Builds request bodies and reads answers for the account client, keeping no state of its own.
 * Values pass through the JSON writer, so a quote in a name is escaped.
 */
#include "VNAccountAnswers.h"

namespace Vorna::AccountAnswers
{
std::string MakeBody(std::initializer_list<std::pair<const char*, std::string_view>> Members)
{
    FJson Body = FJson::object();
    for (const auto& [Key, Value] : Members)
    {
        Body[Key] = std::string(Value);
    }
    return VNJson::DumpCondensed(Body);
}

void ReadCharacterList(const FJson& Answer, std::vector<FVNCharacterSummary>& Characters)
{
    const FJson* List = nullptr;
    if (!VNJson::TryGetArrayField(Answer, "characters", List))
    {
        return;
    }
    Characters.clear();
    for (const FJson& Element : *List)
    {
        FVNCharacterSummary Summary = FVNCharacterSummary::FromJson(Element);
        if (!Summary.Id.empty())
        {
            Characters.push_back(std::move(Summary));
        }
    }
}

bool IsUsableJoinTicket(std::string_view Ticket)
{
    if (Ticket.empty() || Ticket.size() > MaxTicketBytes)
    {
        return false;
    }
    for (char C : Ticket)
    {
        // Bytes from 0x80 up are refused whether char is signed or not: as negative values they
        // fall under the first test, as positive ones under the second.
        if (C <= 0x20 || C >= 0x7F || C == '?' || C == '#' || C == '"' || C == '\\')
        {
            return false;
        }
    }
    return true;
}
} // namespace Vorna::AccountAnswers
