// One replication pass's replicated actors, in the world's order, as flat
// arrays side by side (an actor's index is the same in each), which every
// connection's walk reads instead of the actors' entries; and the scratch
// each connection's part of the pass works in. The server replicator owns
// one and refills it every pass, keeping its room: a pass allocates nothing
// once the world's size settles. Its pointers are good for one pass only.
#pragma once
#include "Net/NetTypes.h"

#include "NetRelevancyGrid.h"
#include "NetSentState.h"

#include <deque>
#include <utility>
#include <vector>

class AActor;

// An opening or an update one connection is due this pass. It is written (shared) only when the
// budget may take it: what waits for bandwidth is not worked out in vain.
struct FPendingSend
{
    size_t Index = 0;
    // As whom the connection gets it (where it starts from is read when it is written).
    FDeltaGroup Group;
    // Null until written.
    const FSharedDelta* Delta = nullptr;
    size_t Bytes = 0;
    double Waited = 0.0;
    bool bOpen = false;
    double Priority = 0.0;
};

struct FReplicationPass
{
    static constexpr uint32 NoIndex = ~0u;
    // What holds a channel table slot this pass: its actor's index and net id (a slot is reused
    // once its actor is gone, so a channel matches only with the same id).
    struct FSlotActor
    {
        uint32 Index = NoIndex;
        FNetId Id = 0;
    };

    std::vector<std::pair<AActor*, FNetId>> Actors;
    std::vector<FServerActor*> Entries;
    std::vector<uint32> Slots;
    std::vector<uint64> Versions;
    std::vector<FRestVersions> RestVersions;
    // Owners, place, reach, role and priority of each, as every connection's walk reads them.
    std::vector<FNetRelevancyFacts> Facts;
    // Its snapshot was looked at this pass (its turn came).
    std::vector<uint8> Due;
    std::vector<FSlotActor> BySlot;

    // The actors relevant to every connection whose channels a connection that holds them all must
    // still look at this pass: new to that (or whose version moved) since the last pass, no longer so
    // (by index, in order), and gone from the pass.
    std::vector<size_t> AlwaysChanged;
    std::vector<size_t> AlwaysLeft;
    std::vector<std::pair<FNetId, uint32>> AlwaysGone;
    // Those of AlwaysChanged new to it (by index, in order): a connection that held all the others
    // still holds all once it has these open.
    std::vector<size_t> AlwaysJoined;

    // One connection's scratch: its candidates, what it is due, and its channels whose actor went
    // without a destroy notice.
    std::vector<size_t> Candidates;
    std::vector<FPendingSend> Pending;
    std::vector<std::pair<FNetId, uint32>> Gone;
    // Updates written for one connection alone (the actor's shared list was full), kept while its
    // pending sends point at them.
    std::deque<FSharedDelta> Overflow;

    // Empties the actors' arrays for a new pass, their room kept.
    void Clear()
    {
        Actors.clear();
        Entries.clear();
        Facts.clear();
    }

    // Sizes the per-actor arrays to the actors gathered, and the slot table to SlotCount.
    void Size(uint32 SlotCount)
    {
        const size_t Count = Actors.size();
        Slots.resize(Count);
        Versions.resize(Count);
        RestVersions.resize(Count);
        Due.assign(Count, 0);
        BySlot.assign(SlotCount, FSlotActor());
    }

    // Asks for the lines IndexOf(Slot, ...) reads.
    void PrefetchSlot(uint32 Slot) const
    {
        if (Slot < BySlot.size())
        {
            __builtin_prefetch(&BySlot[Slot]);
        }
    }
    // Asks for the lines a connection's walk reads of the actor at Index.
    void PrefetchActor(size_t Index) const
    {
        __builtin_prefetch(&Facts[Index]);
        __builtin_prefetch(reinterpret_cast<const char*>(&Facts[Index]) + sizeof(FNetRelevancyFacts) - 1);
        __builtin_prefetch(&Versions[Index]);
        __builtin_prefetch(&Due[Index]);
    }

    // The index this pass of the actor with Id in Slot, NoIndex when it is gone or stopped replicating.
    uint32 IndexOf(uint32 Slot, FNetId Id) const
    {
        const FSlotActor Held = Slot < BySlot.size() ? BySlot[Slot] : FSlotActor();
        return Held.Id == Id ? Held.Index : NoIndex;
    }
};
