/*
 * Keeps two maps that mirror each other: Named leads from a slot to the actors its value names,
 * ReferrersOf from an actor back to those slots. Note replaces a slot's links in both, while
 * TakeReferrers and ForgetHolder remove them from either end. An entry left empty is erased.
 */
#include "NetReferenceIndex.h"

#include "Object/Object.h"

#include <algorithm>
#include <limits>

uint64 FNetReferenceIndex::KeyOf(const UObject& Object)
{
    // Index in the upper half, serial in the lower: index 5 with serial 7 gives
    // 0x0000000500000007.
    return (static_cast<uint64>(static_cast<uint32>(Object.GetUniqueID())) << 32) | Object.GetSerialNumber();
}

void FNetReferenceIndex::Note(const FPendingKey& Slot, const std::vector<const UObject*>& Actors)
{
    std::vector<uint64> Keys;
    for (const UObject* Actor : Actors)
    {
        Keys.push_back(KeyOf(*Actor));
    }
    // A value may name one actor several times; sorting brings the repeats together so that unique
    // leaves one key for each.
    std::sort(Keys.begin(), Keys.end());
    Keys.erase(std::unique(Keys.begin(), Keys.end()), Keys.end());
    auto Found = Named.find(Slot);
    if (Found != Named.end())
    {
        for (uint64 Old : Found->second)
        {
            Unlink(Slot, Old);
        }
        Named.erase(Found);
    }
    if (Keys.empty())
    {
        return;
    }
    for (uint64 Key : Keys)
    {
        ReferrersOf[Key].insert(Slot);
    }
    Named.emplace(Slot, std::move(Keys));
}

std::vector<FPendingKey> FNetReferenceIndex::TakeReferrers(const UObject& Actor)
{
    const auto Found = ReferrersOf.find(KeyOf(Actor));
    if (Found == ReferrersOf.end())
    {
        return {};
    }
    // Copied out first, because the erase below destroys the set.
    const std::vector<FPendingKey> Slots(Found->second.begin(), Found->second.end());
    ReferrersOf.erase(Found);
    const uint64 Key = KeyOf(Actor);
    for (const FPendingKey& Slot : Slots)
    {
        auto Entry = Named.find(Slot);
        if (Entry == Named.end())
        {
            continue;
        }
        std::erase(Entry->second, Key);
        if (Entry->second.empty())
        {
            Named.erase(Entry);
        }
    }
    return Slots;
}

void FNetReferenceIndex::ForgetHolder(const UObject& Object)
{
    // Keys order by object index, serial, then slot, so the lowest possible slot finds the
    // object's first entry, owner slot -1 included, and its others follow directly.
    const FPendingKey First{Object.GetUniqueID(), Object.GetSerialNumber(), std::numeric_limits<int32>::min()};
    auto It = Named.lower_bound(First);
    while (It != Named.end() && It->first.ObjectIndex == First.ObjectIndex && It->first.Serial == First.Serial)
    {
        for (uint64 Actor : It->second)
        {
            Unlink(It->first, Actor);
        }
        It = Named.erase(It);
    }
}

void FNetReferenceIndex::Clear()
{
    ReferrersOf.clear();
    Named.clear();
}

void FNetReferenceIndex::Unlink(const FPendingKey& Slot, uint64 Actor)
{
    auto Found = ReferrersOf.find(Actor);
    if (Found == ReferrersOf.end())
    {
        return;
    }
    Found->second.erase(Slot);
    if (Found->second.empty())
    {
        ReferrersOf.erase(Found);
    }
}
