// FTickSchedule: a world's tick functions (actors and components that can ever
// tick), one list per tick group, each in spawn order with an actor before its
// components. Actors join when they begin play and leave when they end it;
// components join and leave with their owner or on their own. A leaving tick
// function only empties its slot, and what joins waits beside the list, so a
// group that is running is never reshaped: the list is compacted and the
// newcomers merged in just before the group next runs. Nothing is copied per
// frame and nothing is searched. Owned by its UWorld; game thread only.
#pragma once
#include "World/ActorComponent.h"

#include <array>
#include <vector>

class AActor;

class FTickSchedule
{
public:
    // The actor (if it can ever tick) and its components that can ever tick join.
    void AddActor(AActor& Actor);
    // The actor and all of its components leave.
    void RemoveActor(AActor& Actor);
    // A component that can ever tick joins beside its scheduled owner.
    void AddComponent(UActorComponent& Component);
    void RemoveComponent(UActorComponent& Component);
    // Moves a listed tick function to its (new) group; it runs there from that group's next run.
    void Regroup(AActor& Actor);
    void Regroup(UActorComponent& Component);

    // Ticks Group's functions that are due, in spawn order. Those added meanwhile wait for the
    // group's next run; those removed meanwhile are skipped.
    void RunGroup(ETickGroup Group, float DeltaSeconds);

private:
    struct FEntry
    {
        // Null once the slot is emptied.
        AActor* Actor = nullptr;
        // Null for the actor's own tick.
        UActorComponent* Component = nullptr;
        uint64 SpawnSerial = 0;
        // 0 for the actor, then its components in the order they were added.
        uint32 Order = 0;
        bool operator<(const FEntry& Other) const
        {
            return SpawnSerial != Other.SpawnSerial ? SpawnSerial < Other.SpawnSerial : Order < Other.Order;
        }
    };
    struct FGroup
    {
        std::vector<FEntry> Entries;
        std::vector<FEntry> Joining;
        bool bHasEmptySlots = false;
    };

    static FTickSlot& SlotOf(const FEntry& Entry);
    void Add(const FEntry& Entry, ETickGroup Group);
    void Remove(FTickSlot& Slot);
    // Compacts Group's list and merges the newcomers in spawn order.
    void Prepare(FGroup& Group);
    // Loads ahead for the entries after Index (see UActorComponent::PrefetchForTick).
    static void PrefetchAhead(const FGroup& Running, size_t Index, size_t HeaderAhead);
    static void TickActor(AActor& Actor, float DeltaSeconds);
    static void TickComponent(UActorComponent& Component, float DeltaSeconds);

    std::array<FGroup, NumTickGroups> Groups;
};
