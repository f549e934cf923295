// The actors open on one server connection, packed in one array for the
// replication pass to walk, and found by the slot the server gave each
// replicated actor (a slot is reused once its actor is gone, so a lookup
// checks the net id too). The channels of actors relevant to every connection
// are kept at the front, the rest behind them: a pass walks only the rest and
// the few of the front whose actor changed. The connection owns the table and
// its channels.
#pragma once
#include "Net/NetTypes.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// FChannel has an Id and a Slot.
template <class FChannel>
class TChannelTable
{
public:
    FChannel* Find(uint32_t Slot, FNetId Id)
    {
        const uint32_t Place = PlaceOf(Slot, Id);
        return Place != 0 ? &Channels[Place - 1] : nullptr;
    }
    bool Contains(uint32_t Slot, FNetId Id) const { return PlaceOf(Slot, Id) != 0; }

    // A walk over many slots asks for a later one's lines while it works on the current one: first
    // the slot's place, then (once that has come) the channel it names.
    void PrefetchPlace(uint32_t Slot) const
    {
        if (Slot < PlaceBySlot.size())
        {
            __builtin_prefetch(&PlaceBySlot[Slot]);
        }
    }
    void PrefetchChannel(uint32_t Slot) const
    {
        if (const uint32_t Place = Slot < PlaceBySlot.size() ? PlaceBySlot[Slot] : 0; Place != 0)
        {
            __builtin_prefetch(&Channels[Place - 1]);
        }
    }

    // A fresh channel for the actor, in place of whatever held its slot, behind the front.
    FChannel& Open(uint32_t Slot, FNetId Id)
    {
        if (PlaceBySlot.size() <= Slot)
        {
            PlaceBySlot.resize(Slot + 1, 0);
        }
        if (PlaceBySlot[Slot] == 0)
        {
            Channels.emplace_back();
            PlaceBySlot[Slot] = static_cast<uint32_t>(Channels.size());
        }
        else if (PlaceBySlot[Slot] <= Front)
        {
            SwapPlaces(PlaceBySlot[Slot] - 1, --Front);
        }
        FChannel& Channel = Channels[PlaceBySlot[Slot] - 1];
        Channel = FChannel();
        Channel.Id = Id;
        Channel.Slot = Slot;
        return Channel;
    }

    // Moves the last channel into the gap: pointers into the table do not survive a removal.
    void Remove(uint32_t Slot, FNetId Id)
    {
        const uint32_t Place = PlaceOf(Slot, Id);
        if (Place == 0)
        {
            return;
        }
        size_t At = Place - 1;
        if (At < Front)
        {
            SwapPlaces(At, --Front);
            At = Front;
        }
        SwapPlaces(At, Channels.size() - 1);
        PlaceBySlot[Slot] = 0;
        Channels.pop_back();
    }

    // Channel is one of this table's.
    bool IsFront(const FChannel& Channel) const { return static_cast<size_t>(&Channel - Channels.data()) < Front; }
    // Moves the channel to the front or behind it; pointers into the table do not survive.
    void SetFront(uint32_t Slot, FNetId Id, bool bFront)
    {
        const uint32_t Place = PlaceOf(Slot, Id);
        if (Place == 0 || (Place <= Front) == bFront)
        {
            return;
        }
        if (bFront)
        {
            SwapPlaces(Place - 1, Front++);
        }
        else
        {
            SwapPlaces(Place - 1, --Front);
        }
    }

    size_t Num() const { return Channels.size(); }
    size_t NumFront() const { return Front; }
    // The channels behind the front.
    std::span<const FChannel> Back() const { return std::span<const FChannel>(Channels).subspan(Front); }
    typename std::vector<FChannel>::iterator begin() { return Channels.begin(); }
    typename std::vector<FChannel>::iterator end() { return Channels.end(); }
    typename std::vector<FChannel>::const_iterator begin() const { return Channels.begin(); }
    typename std::vector<FChannel>::const_iterator end() const { return Channels.end(); }

private:
    uint32_t PlaceOf(uint32_t Slot, FNetId Id) const
    {
        const uint32_t Place = Slot < PlaceBySlot.size() ? PlaceBySlot[Slot] : 0;
        return Place != 0 && Channels[Place - 1].Id == Id ? Place : 0;
    }

    void SwapPlaces(size_t A, size_t B)
    {
        if (A == B)
        {
            return;
        }
        std::swap(Channels[A], Channels[B]);
        PlaceBySlot[Channels[A].Slot] = static_cast<uint32_t>(A + 1);
        PlaceBySlot[Channels[B].Slot] = static_cast<uint32_t>(B + 1);
    }

    std::vector<FChannel> Channels;
    // Per slot: the channel's place in Channels plus one, 0 for none.
    std::vector<uint32_t> PlaceBySlot;
    // Channels[0, Front) are the front.
    size_t Front = 0;
};
