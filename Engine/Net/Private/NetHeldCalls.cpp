// A client's calls held for the objects they name.
#include "NetHeldCalls.h"

#include <algorithm>

// Keeps held calls in one deque, oldest first, so that Hold gives up the front one when full and
// TakeDue, walking from the front, returns calls in the order they were held.
bool FNetHeldCalls::IsHeldBehind(const UObject* Target) const
{
    return std::any_of(Calls.begin(), Calls.end(), [Target](const FHeldCall& Call) { return Call.Target.Get() == Target; });
}

std::optional<FHeldCall> FNetHeldCalls::Hold(FHeldCall Call, size_t Max)
{
    std::optional<FHeldCall> Oldest;
    if (Calls.size() >= Max && !Calls.empty())
    {
        Oldest = std::move(Calls.front());
        Calls.pop_front();
    }
    Calls.push_back(std::move(Call));
    return Oldest;
}

std::vector<FHeldCall> FNetHeldCalls::TakeDue(double Now, const std::function<bool(FNetId)>& HasArrived)
{
    std::vector<FHeldCall> Due;
    std::vector<const UObject*> Blocked;
    for (auto It = Calls.begin(); It != Calls.end();)
    {
        const UObject* Target = It->Target.Get();
        const bool bBehind = std::find(Blocked.begin(), Blocked.end(), Target) != Blocked.end();
        const bool bReady =
            !Target || Now >= It->Until || std::all_of(It->Waiting.begin(), It->Waiting.end(), HasArrived);
        if (bBehind || !bReady)
        {
            // A call that stays also holds back later calls on its target: with A1 waiting and B1
            // and A2 ready, only B1 is taken. A null target never gets here, since it counts as
            // ready.
            Blocked.push_back(Target);
            ++It;
            continue;
        }
        Due.push_back(std::move(*It));
        It = Calls.erase(It);
    }
    return Due;
}
