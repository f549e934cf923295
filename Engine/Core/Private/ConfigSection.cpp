/*
 * Keeps a section as a list of key slots, each holding its values in the order they were added,
 * with KeyIndex mapping a key to its slot's position in Keys. Lookups and edits go through FindKey
 * or FindOrAddKey. GetEntries flattens the slots into EntryCache on demand, and edits mark that
 * cache stale so the next call rebuilds it.
 */
#include "Core/ConfigFile.h"

#include <algorithm>

const std::vector<FConfigEntry>& FConfigSection::GetEntries() const
{
    if (bEntryCacheStale)
    {
        // The caller gets a reference to the cache itself, so this rebuild also changes what an
        // earlier caller still holds.
        EntryCache.clear();
        for (const FKeyValues& Slot : Keys)
        {
            for (const std::string& Value : Slot.Values)
            {
                EntryCache.push_back(FConfigEntry{Slot.Key, Value});
            }
        }
        bEntryCacheStale = false;
    }
    return EntryCache;
}

const std::string* FConfigSection::FindValue(std::string_view Key) const
{
    const FKeyValues* Slot = FindKey(Key);
    // The last value wins: after adding A and then B, the result is B.
    return Slot && !Slot->Values.empty() ? &Slot->Values.back() : nullptr;
}

std::vector<std::string> FConfigSection::FindValues(std::string_view Key) const
{
    const FKeyValues* Slot = FindKey(Key);
    return Slot ? Slot->Values : std::vector<std::string>();
}

size_t FConfigSection::CountValues(std::string_view Key) const
{
    const FKeyValues* Slot = FindKey(Key);
    return Slot ? Slot->Values.size() : 0;
}

void FConfigSection::SetValue(std::string_view Key, std::string_view Value)
{
    FKeyValues& Slot = FindOrAddKey(Key);
    Slot.Values.assign(1, std::string(Value));
    bEntryCacheStale = true;
}

void FConfigSection::SetValues(std::string_view Key, std::vector<std::string> Values)
{
    if (Values.empty())
    {
        RemoveKey(Key);
        return;
    }
    FindOrAddKey(Key).Values = std::move(Values);
    bEntryCacheStale = true;
}

void FConfigSection::AddValue(std::string_view Key, std::string_view Value)
{
    FindOrAddKey(Key).Values.emplace_back(Value);
    bEntryCacheStale = true;
}

bool FConfigSection::HasValue(std::string_view Key, std::string_view Value) const
{
    const FKeyValues* Slot = FindKey(Key);
    return Slot && std::find(Slot->Values.begin(), Slot->Values.end(), Value) != Slot->Values.end();
}

size_t FConfigSection::RemoveValue(std::string_view Key, std::string_view Value)
{
    FKeyValues* Slot = FindKey(Key);
    if (!Slot)
    {
        return 0;
    }
    const size_t Removed = std::erase(Slot->Values, Value);
    // Removing nothing must not clear a rebuild that an earlier edit still needs.
    bEntryCacheStale = bEntryCacheStale || Removed > 0;
    return Removed;
}

bool FConfigSection::RemoveKey(std::string_view Key)
{
    FKeyValues* Slot = FindKey(Key);
    if (!Slot || Slot->Values.empty())
    {
        return false;
    }
    // The emptied slot stays in Keys, because erasing it would shift the positions held in
    // KeyIndex. Adding the key again reuses its old place in the order.
    Slot->Values.clear();
    bEntryCacheStale = true;
    return true;
}

void FConfigSection::Clear()
{
    Keys.clear();
    KeyIndex.clear();
    bEntryCacheStale = true;
}

const FConfigSection::FKeyValues* FConfigSection::FindKey(std::string_view Key) const
{
    const auto Found = KeyIndex.find(Key);
    return Found == KeyIndex.end() ? nullptr : &Keys[Found->second];
}

FConfigSection::FKeyValues* FConfigSection::FindKey(std::string_view Key)
{
    const auto Found = KeyIndex.find(Key);
    return Found == KeyIndex.end() ? nullptr : &Keys[Found->second];
}

FConfigSection::FKeyValues& FConfigSection::FindOrAddKey(std::string_view Key)
{
    if (FKeyValues* Slot = FindKey(Key))
    {
        return *Slot;
    }
    // The size is read before the append, so it is the position the new slot is about to take.
    KeyIndex.emplace(std::string(Key), Keys.size());
    return Keys.emplace_back(FKeyValues{std::string(Key), {}});
}
