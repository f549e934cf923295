/*
 * Runs actor and component ticks group by group in sorted order. New entries wait in a group's
 * Joining list until RunGroup calls Prepare, which merges them into Entries. Removal only nulls
 * the entry's actor, and a later Prepare closes the gap. Each actor and component carries a slot
 * naming the list and index of its entry, so removal needs no search, and the slots must follow
 * when entries move. Ticks can therefore add and remove entries while the group is being walked.
 */
#include "TickSchedule.h"

#include "World/Actor.h"

#include <algorithm>

void FTickSchedule::AddActor(AActor& Actor)
{
    // The slot is not checked here as it is in AddComponent, so an actor must not be added while
    // it is listed.
    if (Actor.bCanEverTick)
    {
        Add(FEntry{&Actor, nullptr, Actor.SpawnSerial, 0}, Actor.TickGroup);
    }
    for (UActorComponent* Component : Actor.OwnedComponents)
    {
        AddComponent(*Component);
    }
}

void FTickSchedule::RemoveActor(AActor& Actor)
{
    Remove(Actor.TickSlot);
    for (UActorComponent* Component : Actor.OwnedComponents)
    {
        Remove(Component->TickSlot);
    }
}

void FTickSchedule::AddComponent(UActorComponent& Component)
{
    AActor* Owner = Component.GetOwner();
    if (Owner && Component.bCanEverTick && !Component.TickSlot.IsListed())
    {
        Add(FEntry{Owner, &Component, Owner->SpawnSerial, Component.OrderInOwner}, Component.TickGroup);
    }
}

void FTickSchedule::RemoveComponent(UActorComponent& Component)
{
    Remove(Component.TickSlot);
}

void FTickSchedule::Regroup(AActor& Actor)
{
    // The slot remembers the group it was filed under, so a changed TickGroup shows as a
    // difference. The new place counts from that group's next Prepare.
    if (Actor.TickSlot.IsListed() && Actor.TickSlot.Group != Actor.TickGroup)
    {
        Remove(Actor.TickSlot);
        Add(FEntry{&Actor, nullptr, Actor.SpawnSerial, 0}, Actor.TickGroup);
    }
}

void FTickSchedule::Regroup(UActorComponent& Component)
{
    if (Component.TickSlot.IsListed() && Component.TickSlot.Group != Component.TickGroup)
    {
        Remove(Component.TickSlot);
        AddComponent(Component);
    }
}

FTickSlot& FTickSchedule::SlotOf(const FEntry& Entry)
{
    return Entry.Component ? Entry.Component->TickSlot : Entry.Actor->TickSlot;
}

void FTickSchedule::Add(const FEntry& Entry, ETickGroup Group)
{
    FGroup& Into = Groups[static_cast<size_t>(Group)];
    // The size before the push is the index the entry is about to get.
    SlotOf(Entry) = FTickSlot{static_cast<int32>(Into.Joining.size()), true, Group};
    Into.Joining.push_back(Entry);
}

void FTickSchedule::Remove(FTickSlot& Slot)
{
    if (!Slot.IsListed())
    {
        return;
    }
    FGroup& From = Groups[static_cast<size_t>(Slot.Group)];
    (Slot.bPending ? From.Joining : From.Entries)[static_cast<size_t>(Slot.Index)].Actor = nullptr;
    // Joining needs no flag, since Prepare filters it whenever it holds anything.
    From.bHasEmptySlots = From.bHasEmptySlots || !Slot.bPending;
    Slot = FTickSlot();
}

void FTickSchedule::Prepare(FGroup& Group)
{
    if (!Group.bHasEmptySlots && Group.Joining.empty())
    {
        return;
    }
    auto IsEmpty = [](const FEntry& Entry) { return Entry.Actor == nullptr; };
    const bool bCompacts = Group.bHasEmptySlots;
    if (bCompacts)
    {
        // Keeps the order of the survivors, so Entries stays sorted for the merge below.
        Group.Entries.erase(std::remove_if(Group.Entries.begin(), Group.Entries.end(), IsEmpty), Group.Entries.end());
        Group.bHasEmptySlots = false;
    }
    Group.Joining.erase(std::remove_if(Group.Joining.begin(), Group.Joining.end(), IsEmpty), Group.Joining.end());
    std::sort(Group.Joining.begin(), Group.Joining.end());
    // Actors spawned since the last run come after every listed one: the usual case appends.
    const size_t Kept = Group.Entries.size();
    // With entries 1, 2, 5, joining 6 and 7 can simply be appended, while joining 3 calls for the
    // merge.
    const bool bAppends = Kept == 0 || Group.Joining.empty() || Group.Entries.back() < Group.Joining.front();
    Group.Entries.insert(Group.Entries.end(), Group.Joining.begin(), Group.Joining.end());
    Group.Joining.clear();
    if (!bAppends)
    {
        std::inplace_merge(Group.Entries.begin(), Group.Entries.begin() + static_cast<std::ptrdiff_t>(Kept),
                           Group.Entries.end());
    }
    // After a plain append the older entries have not moved: with 100 kept and 3 joined, only 3
    // slots are rewritten.
    for (size_t Index = bCompacts || !bAppends ? 0 : Kept; Index < Group.Entries.size(); ++Index)
    {
        FTickSlot& Slot = SlotOf(Group.Entries[Index]);
        Slot.Index = static_cast<int32>(Index);
        Slot.bPending = false;
    }
}

void FTickSchedule::PrefetchAhead(const FGroup& Running, size_t Index, size_t HeaderAhead)
{
    const size_t Count = Running.Entries.size();
    if (Index + HeaderAhead < Count)
    {
        const FEntry& Ahead = Running.Entries[Index + HeaderAhead];
        if (Ahead.Actor)
        {
            Ahead.Actor->PrefetchHeader();
            if (Ahead.Component)
            {
                Ahead.Component->PrefetchPlayState();
            }
        }
    }
    // Read again each time: a tick may have emptied a slot ahead (its actor is then null).
    for (int32 Stage = 0; Stage < UActorComponent::TickPrefetchStages; ++Stage)
    {
        // Later stages look nearer. With two stages HeaderAhead is 3, so stage 0 touches the entry
        // two ahead and stage 1 the next one; each entry passes through the stages in order as the
        // index advances.
        const size_t At = Index + HeaderAhead - 1 - static_cast<size_t>(Stage);
        if (At < Count && Running.Entries[At].Actor && Running.Entries[At].Component)
        {
            Running.Entries[At].Component->PrefetchForTick(Stage);
        }
    }
}

void FTickSchedule::RunGroup(ETickGroup Group, float DeltaSeconds)
{
    FGroup& Running = Groups[static_cast<size_t>(Group)];
    Prepare(Running);
    // By index: ticks may empty slots (skipped below) but never move entries.
    // An entry's header (what the checks below read) is asked for a tick before its stage 0.
    constexpr size_t HeaderAhead = UActorComponent::TickPrefetchStages + 1;
    for (size_t Index = 0; Index < Running.Entries.size(); ++Index)
    {
        PrefetchAhead(Running, Index, HeaderAhead);
        // A copy, because the tick may remove its own entry and null the actor in the list.
        const FEntry Entry = Running.Entries[Index];
        if (!Entry.Actor || !Entry.Actor->HasActorBegunPlay() || Entry.Actor->IsActorBeingDestroyed())
        {
            continue;
        }
        if (Entry.Component)
        {
            TickComponent(*Entry.Component, DeltaSeconds);
        }
        else
        {
            TickActor(*Entry.Actor, DeltaSeconds);
        }
    }
}

void FTickSchedule::TickActor(AActor& Actor, float DeltaSeconds)
{
    if (!Actor.IsActorTickEnabled())
    {
        return;
    }
    Actor.TimeSinceTick += DeltaSeconds;
    if (Actor.TimeSinceTick >= Actor.TickInterval)
    {
        // With an interval of 0.1 and frames of 0.04, the tick comes on the third frame and
        // receives 0.12. The excess is not carried over, as the count restarts at zero.
        const float Elapsed = Actor.TickInterval > 0.0f ? Actor.TimeSinceTick : DeltaSeconds;
        Actor.TimeSinceTick = 0.0f;
        Actor.Tick(Elapsed);
    }
}

void FTickSchedule::TickComponent(UActorComponent& Component, float DeltaSeconds)
{
    // RunGroup has checked only the owning actor, so the component's own state is tested here. No
    // time builds up while its tick is disabled.
    if (Component.IsGarbage() || !Component.HasBegunPlay() || !Component.IsComponentTickEnabled())
    {
        return;
    }
    Component.TimeSinceTick += DeltaSeconds;
    if (Component.TimeSinceTick >= Component.TickInterval)
    {
        const float Elapsed = Component.TickInterval > 0.0f ? Component.TimeSinceTick : DeltaSeconds;
        // Reset before the call, so nothing of the component is touched once its tick returns.
        Component.TimeSinceTick = 0.0f;
        Component.TickComponent(Elapsed);
    }
}
