// A client's values waiting for actors that have not arrived, and which
// values name which actors.
#include "NetPendingReferences.h"

#include "Net/NetClassInfo.h"
#include "Net/NetValueCodec.h"

#include "World/Actor.h"

namespace
{
// The serial number goes in beside the id, so two objects whose ids match but whose serial numbers
// differ get separate entries.
FPendingKey KeyOf(const UObject& Object, int32 Slot)
{
    return FPendingKey{Object.GetUniqueID(), Object.GetSerialNumber(), Slot};
}
} // namespace

// Undoes the WaitingOn side of one entry and leaves Pending alone. It reads Reference.Waiting, so
// it has to run before that entry is erased or its ids change. Sets that become empty are removed,
// so an id found in WaitingOn has at least one waiter.
void FNetPendingReferences::StopWaiting(const FPendingKey& Key, const FPendingReference& Reference)
{
    for (FNetId Id : Reference.Waiting)
    {
        auto Found = WaitingOn.find(Id);
        if (Found != WaitingOn.end())
        {
            Found->second.erase(Key);
            if (Found->second.empty())
            {
                WaitingOn.erase(Found);
            }
        }
    }
}

void FNetPendingReferences::Note(UObject& Object, int32 Slot, bool bAccumulates, std::span<const uint8> Bytes,
                                 const std::vector<FNetId>& Unresolved)
{
    const FPendingKey Key = KeyOf(Object, Slot);
    auto Found = Pending.find(Key);
    if (Unresolved.empty() && Found == Pending.end())
    {
        return;
    }
    if (Found != Pending.end())
    {
        // The old links go first, and the loop at the end links the entry again under its merged
        // ids. A value that does not accumulate is replaced whole. A struct's entry stays even
        // when the new delta names nothing missing, because a replay must end with the newest
        // delta.
        StopWaiting(Key, Found->second);
        if (!bAccumulates)
        {
            Pending.erase(Found);
            Found = Pending.end();
        }
    }
    if (Found == Pending.end())
    {
        if (Unresolved.empty())
        {
            return;
        }
        FPendingReference Made;
        Made.Object = &Object;
        Made.Slot = Slot;
        Found = Pending.emplace(Key, std::move(Made)).first;
    }
    FPendingReference& Reference = Found->second;
    Reference.Chunks.emplace_back(Bytes.begin(), Bytes.end());
    Reference.Waiting.insert(Unresolved.begin(), Unresolved.end());
    for (FNetId Id : Reference.Waiting)
    {
        WaitingOn[Id].insert(Key);
    }
}

std::vector<FPendingReference> FNetPendingReferences::TakeWaitingFor(FNetId Id)
{
    std::vector<FPendingReference> Taken;
    const auto Waiting = WaitingOn.find(Id);
    if (Waiting == WaitingOn.end())
    {
        return Taken;
    }
    // A copy, because StopWaiting below erases keys from this very set and then the set itself.
    const std::set<FPendingKey> Keys = Waiting->second;
    for (const FPendingKey& Key : Keys)
    {
        auto Found = Pending.find(Key);
        if (Found == Pending.end())
        {
            continue;
        }
        Taken.push_back(std::move(Found->second));
        // Unlinks the entry from its other ids too: a value waiting for 7 and 9, taken for 7, is
        // no longer held for 9. ResolvePending passes it to Note again if 9 is still missing.
        StopWaiting(Key, Taken.back());
        Pending.erase(Found);
    }
    return Taken;
}

void FNetPendingReferences::ForgetWaitsOf(const AActor& Actor)
{
    for (auto It = Pending.begin(); It != Pending.end();)
    {
        UObject* Waiter = It->second.Object.Get();
        // Entries stay when the waiter is alive and is neither Actor nor an object inside it.
        if (Waiter && Waiter != &Actor && Waiter->GetTypedOuter<AActor>() != &Actor)
        {
            ++It;
            continue;
        }
        StopWaiting(It->first, It->second);
        It = Pending.erase(It);
    }
}

void FNetPendingReferences::StopAwaiting(FNetId Id)
{
    auto Waiting = WaitingOn.find(Id);
    if (Waiting == WaitingOn.end())
    {
        return;
    }
    // Chunks are kept while another id is awaited. The loop changes Pending alone, so the set it
    // walks stays intact until it is erased below.
    for (const FPendingKey& Key : Waiting->second)
    {
        if (auto Found = Pending.find(Key); Found != Pending.end())
        {
            Found->second.Waiting.erase(Id);
            if (Found->second.Waiting.empty())
            {
                Pending.erase(Found);
            }
        }
    }
    WaitingOn.erase(Waiting);
}

void FNetPendingReferences::IndexReferences(UObject& Holder, int32 Slot)
{
    std::vector<const UObject*> Named;
    if (Slot < 0)
    {
        const AActor* Actor = Cast<AActor>(&Holder);
        if (const AActor* Owner = Actor ? Actor->GetOwner() : nullptr)
        {
            Named.push_back(Owner);
        }
    }
    else if (const FNetClassInfo& Info = FNetClassInfo::Get(Holder.GetClass());
             static_cast<size_t>(Slot) < Info.GetProperties().size())
    {
        const FRepProperty& Property = *Info.GetProperties()[static_cast<size_t>(Slot)];
        void* Value = Property.Value.Property.ContainerPtrToValuePtr(&Holder);
        // A component counts as its actor: the two come and go together.
        VNNetCodec::VisitReferences(Property.Value.Property, Value, [&Named](const FProperty& Reference, void* Held) {
            const UObject* Object = Reference.GetObjectValue(Held);
            const UObject* Actor = Object && !Cast<AActor>(Object) ? Object->GetTypedOuter<AActor>() : Object;
            if (Actor)
            {
                Named.push_back(Actor);
            }
        });
    }
    // Called even when Named is empty, so that a value which stopped naming actors is reported
    // too.
    References.Note(KeyOf(Holder, Slot), Named);
}

void FNetPendingReferences::Clear()
{
    Pending.clear();
    WaitingOn.clear();
    References.Clear();
}
