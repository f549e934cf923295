// The small pieces of the account service's wire form shared by the client's
// requests: condensed bodies of string members in a fixed order, the
// character list of an answer, and the check that a join ticket can travel
// as the "Ticket" option of a URL.
#pragma once
#include "Vorna/Persistence/VNCharacterSummary.h"

#include "Core/Json.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vorna::AccountAnswers
{
inline constexpr size_t MaxTicketBytes = 256;

// {"a":"x","b":"y"} in the order given, no white space.
std::string MakeBody(std::initializer_list<std::pair<const char*, std::string_view>> Members);

// With an array "characters": the list becomes its summaries that have an id, in order.
// Without one the list stays as it was.
void ReadCharacterList(const FJson& Answer, std::vector<FVNCharacterSummary>& Characters);

// 1 to 256 printable ASCII characters, none of them a blank, '?', '#', '"' or '\'.
bool IsUsableJoinTicket(std::string_view Ticket);
} // namespace Vorna::AccountAnswers
