// The actors open on one server connection, packed in one array for the
// replication pass to walk, and found by the slot the server gave each
// replicated actor (a slot is reused once its actor is gone, so a lookup
// checks the net id too). The connection owns the table and its channels.
#pragma once
#include "Net/NetTypes.h"

#include <cstdint>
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

    // A fresh channel for the actor, in place of whatever held its slot.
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
        PlaceBySlot[Slot] = 0;
        if (Place != Channels.size())
        {
            Channels[Place - 1] = std::move(Channels.back());
            PlaceBySlot[Channels[Place - 1].Slot] = Place;
        }
        Channels.pop_back();
    }

    size_t Num() const { return Channels.size(); }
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

    std::vector<FChannel> Channels;
    // Per slot: the channel's place in Channels plus one, 0 for none.
    std::vector<uint32_t> PlaceBySlot;
};
