/*
 * Hands each live object a slot index and a serial number, and turns that pair back into a pointer
 * only while the object is registered. Unregister empties a slot and queues it for reuse, and the
 * serial tells its successive occupants apart.
 */
#include "ObjectArray.h"

#include "Object/WeakObjectPtr.h"

#include <vector>

namespace
{
struct FSlot
{
    UObject* Object = nullptr;
    // Raised on both register and unregister, so it is odd while the slot is taken. A first
    // occupant gets 1, freeing makes it 2 and the next occupant gets 3, so a pair holding 1 no
    // longer resolves.
    uint32 Serial = 0;
};

struct FObjectTable
{
    std::vector<FSlot> Slots;
    std::vector<int32> FreeSlots;
    int32 Live = 0;
};

// Never destroyed: objects owned by other statics may unregister during exit.
FObjectTable& Table()
{
    static FObjectTable* Instance = new FObjectTable();
    return *Instance;
}
} // namespace

namespace VNObjectArray
{
void Register(UObject* Object, int32& OutIndex, uint32& OutSerial)
{
    FObjectTable& T = Table();
    if (T.FreeSlots.empty())
    {
        T.Slots.emplace_back();
        OutIndex = static_cast<int32>(T.Slots.size() - 1);
    }
    else
    {
        OutIndex = T.FreeSlots.back();
        T.FreeSlots.pop_back();
        // Freed slots are scattered over the table: the next object's is loaded while this one is made.
        if (!T.FreeSlots.empty())
        {
            __builtin_prefetch(&T.Slots[static_cast<size_t>(T.FreeSlots.back())], 1);
        }
    }
    // Looked up only after emplace_back, which may move the slots.
    FSlot& Slot = T.Slots[static_cast<size_t>(OutIndex)];
    Slot.Object = Object;
    OutSerial = ++Slot.Serial;
    ++T.Live;
}

void Unregister(int32 Index)
{
    FObjectTable& T = Table();
    // A null Object marks a free slot, so a repeated call cannot queue the same index twice.
    if (Index < 0 || static_cast<size_t>(Index) >= T.Slots.size() || !T.Slots[static_cast<size_t>(Index)].Object)
    {
        return;
    }
    FSlot& Slot = T.Slots[static_cast<size_t>(Index)];
    Slot.Object = nullptr;
    ++Slot.Serial;
    T.FreeSlots.push_back(Index);
    --T.Live;
}

const void* SlotAddress(int32 Index)
{
    // The address holds only until Register grows the table.
    FObjectTable& T = Table();
    return Index >= 0 && static_cast<size_t>(Index) < T.Slots.size() ? &T.Slots[static_cast<size_t>(Index)] : nullptr;
}

UObject* Resolve(int32 Index, uint32 Serial)
{
    FObjectTable& T = Table();
    if (Index < 0 || static_cast<size_t>(Index) >= T.Slots.size())
    {
        return nullptr;
    }
    const FSlot& Slot = T.Slots[static_cast<size_t>(Index)];
    return Slot.Serial == Serial ? Slot.Object : nullptr;
}

int32 NumLiveObjects()
{
    return Table().Live;
}
} // namespace VNObjectArray
