// Property blocks: the changed properties of one object, out and in, and the
// client's references that wait for objects still to come.
#include "NetDriverInternals.h"

#include "Net/NetClassInfo.h"

#include "World/Actor.h"

#include "Object/Object.h"

#include <algorithm>

namespace
{
bool IsStruct(const FRepProperty& Property)
{
    return Property.Value.Property.GetKind() == EPropertyKind::Struct;
}

// Valid for struct properties alone, so callers check IsStruct first. Each field has a slot of its
// own, while any other property takes a single slot.
const std::vector<FProperty>& FieldsOf(const FRepProperty& Property)
{
    return Property.Value.Property.GetStruct()->GetProperties();
}

bool PassesCondition(ERepCondition Condition, const VNNetDriver::FConditionContext& Context)
{
    switch (Condition)
    {
    case ERepCondition::None:
        return true;
    case ERepCondition::OwnerOnly:
        return Context.bOwner;
    case ERepCondition::SkipOwner:
        return !Context.bOwner;
    case ERepCondition::InitialOnly:
        return Context.bInitial;
    }
    return false;
}

// What Shadow says was sent in Slot; nothing when it has no slots yet.
std::span<const uint8> SentBytes(const FObjectShadow& Shadow, size_t Slot)
{
    return Shadow.HasSlots() ? Shadow.SlotBytes(Slot) : std::span<const uint8>();
}

// The bytes of slots First to End (not included) back to back.
std::span<const uint8> SlotsBytes(const FObjectShadow& Shadow, size_t First, size_t End)
{
    // SlotEnds holds running end offsets, so a slot begins where the one before it ends. With ends
    // 4, 5 and 13, slots 1 to 3 begin at 4 and are 9 bytes long. The range must hold at least one
    // slot, since End - 1 is used as an index.
    const size_t Begin = First == 0 ? 0 : Shadow.SlotEnds[First - 1];
    return std::span<const uint8>(Shadow.Bytes).subspan(Begin, Shadow.SlotEnds[End - 1] - Begin);
}

bool SameBytes(std::span<const uint8> A, std::span<const uint8> B)
{
    // This form of std::equal takes both ends, so spans of different length compare as different.
    return std::equal(A.begin(), A.end(), B.begin(), B.end());
}

// How many of Property's slots differ from what Shadow holds; 0 when the condition holds it back.
size_t CountChanged(const FObjectShadow& Now, const FObjectShadow& Shadow, size_t Index)
{
    // A struct whose bytes are all the same has no changed field (a field's value reads back on its
    // own, so equal bytes split into equal fields): one comparison instead of one per field.
    const size_t First = Now.FirstSlots[Index];
    const size_t End = Now.FirstSlots[Index + 1];
    // The slot counts must match before Shadow is indexed, because a shadow for which nothing was
    // sent has no ends to read. The condition is not looked at here; WritePropertyBlockOf tests it
    // before it comes this far.
    if (End > First + 1 && Shadow.SlotEnds.size() == Now.SlotEnds.size() && SameBytes(SlotsBytes(Now, First, End), SlotsBytes(Shadow, First, End)))
    {
        return 0;
    }
    size_t Changed = 0;
    for (size_t Slot = Now.FirstSlots[Index]; Slot < Now.FirstSlots[Index + 1]; ++Slot)
    {
        // Without earlier slots SentBytes gives an empty span, so a slot that has bytes counts as
        // changed.
        Changed += SameBytes(Now.SlotBytes(Slot), SentBytes(Shadow, Slot)) ? 0 : 1;
    }
    return Changed;
}

// What the connection has after an update: Now's bytes for the properties that went through, what
// it had (Sent) for the rest. Updated comes empty, its room kept from the shadow it was before.
void UpdatedShadowInto(FObjectShadow& Updated, const FNetClassInfo& Info, const FObjectShadow& Now,
                       const FObjectShadow& Sent, const VNNetDriver::FConditionContext& Context)
{
    Updated.FirstSlots = Now.FirstSlots;
    Updated.SlotEnds.reserve(Now.SlotEnds.size());
    Updated.Bytes.reserve(Now.Bytes.size());
    for (size_t Index = 0; Index < Now.NumProperties(); ++Index)
    {
        const bool bSent = PassesCondition(Info.GetProperties()[Index]->Condition, Context);
        for (size_t Slot = Now.FirstSlots[Index]; Slot < Now.FirstSlots[Index + 1]; ++Slot)
        {
            // A property held back by its condition keeps its old bytes. Recording the new ones
            // would make the change look sent, and it would be missed once the condition lets the
            // property through.
            const std::span<const uint8> Bytes = bSent ? Now.SlotBytes(Slot) : SentBytes(Sent, Slot);
            Updated.Bytes.insert(Updated.Bytes.end(), Bytes.begin(), Bytes.end());
            // Ends are counted again from the bytes gathered so far, since a held back value may
            // differ in length from the one in Now.
            Updated.SlotEnds.push_back(static_cast<uint32>(Updated.Bytes.size()));
        }
    }
}

// Writes one property's changed slots (a struct's by field number); false when none changed.
bool WriteChangedProperty(FNetWriter& Writer, const FRepProperty& Property, size_t Index, const FObjectShadow& Now,
                          const FObjectShadow& Sent)
{
    // The count is needed before the fields, because it goes ahead of them. A struct of three
    // fields with only the last one changed is written as property index, 1, 2 and that field's
    // bytes; any other property is its index and its bytes.
    const size_t Changed = CountChanged(Now, Sent, Index);
    if (Changed == 0)
    {
        return false;
    }
    Writer.WriteVarUInt(Index);
    if (IsStruct(Property))
    {
        Writer.WriteVarUInt(Changed);
    }
    for (size_t Slot = Now.FirstSlots[Index]; Slot < Now.FirstSlots[Index + 1]; ++Slot)
    {
        const std::span<const uint8> Bytes = Now.SlotBytes(Slot);
        // The same test as in CountChanged, so the number of fields written matches the count
        // ahead of them.
        if (SameBytes(Bytes, SentBytes(Sent, Slot)))
        {
            continue;
        }
        if (IsStruct(Property))
        {
            Writer.WriteVarUInt(Slot - Now.FirstSlots[Index]);
        }
        Writer.WriteBytes(Bytes.data(), Bytes.size());
    }
    return true;
}

// Reads one entry's value (a struct's field deltas, or the whole value). Value null: only checks.
bool ReadEntryValue(FNetReader& Reader, const FRepProperty& Property, void* Value, INetReferenceMap& References)
{
    if (!IsStruct(Property))
    {
        return VNNetCodec::Read(Reader, Property.Value.Property, Property.Value.Options, Value, References);
    }
    const std::vector<FProperty>& Fields = FieldsOf(Property);
    uint64 Count = 0;
    // The second argument is the largest value accepted. Refusing a struct without fields also
    // keeps Fields.size() - 1 below from wrapping around.
    if (Fields.empty() || !Reader.ReadVarUInt(Count, Fields.size()))
    {
        Reader.SetError();
        return false;
    }
    for (uint64 Entry = 0; Entry < Count; ++Entry)
    {
        uint64 FieldIndex = 0;
        if (!Reader.ReadVarUInt(FieldIndex, Fields.size() - 1))
        {
            return false;
        }
        const FProperty& Field = Fields[static_cast<size_t>(FieldIndex)];
        // With a null Value the field is still decoded, which moves the reader on to the next one.
        // If a later field fails, the fields read before it stay written.
        if (!VNNetCodec::Read(Reader, Field, FNetValueOptions(), Value ? Field.ContainerPtrToValuePtr(Value) : nullptr,
                              References))
        {
            return false;
        }
    }
    return true;
}

// Property's slots of Object (a struct's fields one by one), each one's end noted in SlotEnds.
void WriteSlots(FNetWriter& Writer, const FRepProperty& Property, const UObject& Object, INetReferenceMap& References,
                std::vector<uint32>& SlotEnds)
{
    const void* Value = Property.Value.Property.ContainerPtrToValuePtr(&Object);
    if (IsStruct(Property))
    {
        for (const FProperty& Field : FieldsOf(Property))
        {
            VNNetCodec::Write(Writer, Field, FNetValueOptions(), Field.ContainerPtrToValuePtr(Value), References);
            // Ends count from the start of Writer's buffer, not from this property.
            // ReadMarkedInPlace therefore resets the writer for each property and adds the offset
            // itself, while SnapshotInto and RebuildMarked write one continuous buffer.
            SlotEnds.push_back(static_cast<uint32>(Writer.Num()));
        }
    }
    else
    {
        VNNetCodec::Write(Writer, Property.Value.Property, Property.Value.Options, Value, References);
        SlotEnds.push_back(static_cast<uint32>(Writer.Num()));
    }
}

// Flags are only set here, so one Change can gather the results of several properties and of both
// refresh passes.
void NoteChange(VNNetDriver::FShadowChange& Change, const FRepProperty& Property)
{
    (Property.bMovement ? Change.bMoving : Change.bRest) = true;
}

// Reads the marked properties again, each into Scratch and, when its bytes differ but keep their
// length, over its own in Shadow (the usual case: most values have a fixed size). False when one
// changed its length: Shadow is then to be rebuilt (what was written over stays right).
bool ReadMarkedInPlace(FObjectShadow& Shadow, const UObject& Object, const std::vector<const FRepProperty*>& Properties,
                       uint64 Marks, INetReferenceMap& References, FObjectShadow& Scratch, VNNetDriver::FShadowChange& Change)
{
    FNetWriter Writer;
    // The writer borrows Scratch's buffer to reuse its room. The swap at the end hands it back
    // whether or not everything fitted.
    Writer.GetMutableData().swap(Scratch.Bytes);
    bool bFits = true;
    for (size_t Index = 0; Index < Properties.size() && bFits; ++Index)
    {
        const uint32 First = Shadow.FirstSlots[Index];
        const uint32 End = Shadow.FirstSlots[Index + 1];
        // A property without slots, such as an empty struct, is skipped because SlotsBytes needs
        // at least one.
        if ((Marks & FNetClassInfo::ChangeBitOf(Index)) == 0 || First == End)
        {
            continue;
        }
        Writer.Reset();
        Scratch.SlotEnds.clear();
        WriteSlots(Writer, *Properties[Index], Object, References, Scratch.SlotEnds);
        const std::span<const uint8> Read(Writer.GetData());
        const std::span<const uint8> Kept = SlotsBytes(Shadow, First, End);
        if (SameBytes(Read, Kept))
        {
            continue;
        }
        // Noted before the length check. Values already copied over will compare equal in
        // RebuildMarked, so their change is known only from here, and both passes must share the
        // same Change.
        NoteChange(Change, *Properties[Index]);
        bFits = Read.size() == Kept.size() && Scratch.SlotEnds.size() == End - First;
        if (bFits)
        {
            const uint32 Begin = First == 0 ? 0 : Shadow.SlotEnds[First - 1];
            std::copy(Read.begin(), Read.end(), Shadow.Bytes.begin() + Begin);
            for (uint32 Slot = First; Slot < End; ++Slot)
            {
                // The total length is the same, but fields inside may have shifted. For a struct
                // starting at 10, field ends 2 and 5 become 3 and 5, so 12 and 15 turn into 13 and
                // 15. Later properties keep their offsets.
                Shadow.SlotEnds[Slot] = Begin + Scratch.SlotEnds[Slot - First];
            }
        }
    }
    Writer.GetMutableData().swap(Scratch.Bytes);
    return bFits;
}

// Shadow built again in Scratch: the marked properties read again, the rest copied, then swapped in.
void RebuildMarked(FObjectShadow& Shadow, const UObject& Object, const std::vector<const FRepProperty*>& Properties,
                   uint64 Marks, INetReferenceMap& References, FObjectShadow& Scratch, VNNetDriver::FShadowChange& Change)
{
    FNetWriter Writer;
    Writer.GetMutableData().swap(Scratch.Bytes);
    Writer.Reset();
    Scratch.SlotEnds.clear();
    Scratch.FirstSlots = Shadow.FirstSlots;
    for (size_t Index = 0; Index < Properties.size(); ++Index)
    {
        const uint32 First = Shadow.FirstSlots[Index];
        const uint32 End = Shadow.FirstSlots[Index + 1];
        const size_t Begin = Writer.Num();
        if ((Marks & FNetClassInfo::ChangeBitOf(Index)) == 0 || First == End)
        {
            const std::span<const uint8> Kept = First == End ? std::span<const uint8>() : SlotsBytes(Shadow, First, End);
            Writer.WriteBytes(Kept.data(), Kept.size());
            // The shift may be negative and relies on unsigned wraparound. If a property moves
            // from offset 13 to 11, Shift wraps to two below zero, and adding it to an old end of
            // 17 gives 15.
            const uint32 Shift = static_cast<uint32>(Begin) - (First == 0 ? 0 : Shadow.SlotEnds[First - 1]);
            for (uint32 Slot = First; Slot < End; ++Slot)
            {
                Scratch.SlotEnds.push_back(Shadow.SlotEnds[Slot] + Shift);
            }
            continue;
        }
        WriteSlots(Writer, *Properties[Index], Object, References, Scratch.SlotEnds);
        // The span is taken after WriteSlots, since writing can grow the buffer and move it.
        const std::span<const uint8> Read = std::span<const uint8>(Writer.GetData()).subspan(Begin);
        if (!SameBytes(Read, SlotsBytes(Shadow, First, End)))
        {
            NoteChange(Change, *Properties[Index]);
        }
    }
    Writer.GetMutableData().swap(Scratch.Bytes);
    // Shadow had to stay untouched until now, because the loop copies from it and compares with
    // it. Its old buffers pass to Scratch and give the next refresh their room.
    std::swap(Shadow, Scratch);
}

} // namespace

namespace VNNetDriver
{
FObjectShadow Snapshot(const UObject& Object, const FNetClassInfo& Info, INetReferenceMap& References)
{
    FObjectShadow Out;
    SnapshotInto(Out, Object, Info, References);
    return Out;
}

void SnapshotInto(FObjectShadow& Out, const UObject& Object, const FNetClassInfo& Info, INetReferenceMap& References)
{
    // The writer works in Out's buffer, so the room it had is kept.
    FNetWriter Writer;
    Writer.GetMutableData().swap(Out.Bytes);
    Writer.Reset();
    Out.SlotEnds.clear();
    Out.FirstSlots.clear();
    // FirstSlots gets one entry per property and a closing one after the loop, so Index + 1 is
    // valid for the last property too. A number, a struct of three fields and a flag give 0, 1, 4,
    // 5.
    for (const FRepProperty* Property : Info.GetProperties())
    {
        Out.FirstSlots.push_back(static_cast<uint32>(Out.SlotEnds.size()));
        WriteSlots(Writer, *Property, Object, References, Out.SlotEnds);
    }
    Out.FirstSlots.push_back(static_cast<uint32>(Out.SlotEnds.size()));
    Writer.GetMutableData().swap(Out.Bytes);
}

FShadowChange RefreshShadow(FObjectShadow& Shadow, UObject& Object, const FNetClassInfo& Info,
                            INetReferenceMap& References, FObjectShadow& Scratch, bool bFresh,
                            bool bReferencesMoved)
{
    const std::vector<const FRepProperty*>& Properties = Info.GetProperties();
    // A new shadow, or one whose property count does not fit the class, has nothing to compare
    // with. Change marks are bound where the property supports them, and everything is read.
    if (bFresh || Shadow.NumProperties() != Properties.size())
    {
        for (size_t Index = 0; Index < Properties.size(); ++Index)
        {
            if (Properties[Index]->BindChanges)
            {
                Properties[Index]->BindChanges(Object, FNetClassInfo::ChangeBitOf(Index));
            }
        }
        // The marks gathered so far are dropped because the snapshot below reads every property
        // anyway.
        Object.TakeReplicatedChanges();
        SnapshotInto(Shadow, Object, Info, References);
        return FShadowChange{.bRest = true};
    }
    // Besides the object's own marks, this takes in the properties the class lists as unmarked.
    // When references have moved, the reference properties are read again as well, since their
    // bytes come from the reference map and can differ though the property was not set.
    const uint64 Marks = Object.TakeReplicatedChanges() | Info.GetUnmarkedProperties() |
                         (bReferencesMoved ? Info.GetReferenceProperties() : 0);
    if (Marks == 0)
    {
        return FShadowChange();
    }
    FShadowChange Change;
    if (!ReadMarkedInPlace(Shadow, Object, Properties, Marks, References, Scratch, Change))
    {
        // Shadow may be partly overwritten by now, which does no harm: the marked properties are
        // read again, and the others were not touched.
        RebuildMarked(Shadow, Object, Properties, Marks, References, Scratch, Change);
    }
    return Change;
}

bool PassesRepCondition(ERepCondition Condition, const FConditionContext& Context)
{
    return PassesCondition(Condition, Context);
}

bool WritePropertyBlock(FNetWriter& Writer, const FNetClassInfo& Info, const FObjectShadow& Now, FShadowRef& Sent,
                        const FConditionContext& Context)
{
    // All bits set means every property is considered. It also rules out the in-place update
    // below, so the new shadow is put together property by property.
    return WritePropertyBlockOf(Writer, Info, Now, Sent, Context, ~uint64(0));
}

bool WritePropertyBlockOf(FNetWriter& Writer, const FNetClassInfo& Info, const FObjectShadow& Now, FShadowRef& Sent,
                          const FConditionContext& Context, uint64 Considered)
{
    static const FObjectShadow NothingSent;
    // For a connection that was sent nothing, the empty shadow makes every slot with bytes count
    // as changed, so a first block carries every property that its condition lets through and that
    // has bytes.
    const FObjectShadow& Before = Sent ? *Sent : NothingSent;
    // The count goes first: one byte is kept for it and the entries follow, moved along only in
    // the rare block whose count needs more.
    const size_t CountAt = Writer.Num();
    Writer.WriteByte(0);
    uint64 Count = 0;
    uint64 Written = 0;
    for (size_t Index = 0; Index < Now.NumProperties(); ++Index)
    {
        const FRepProperty& Property = *Info.GetProperties()[Index];
        // WriteChangedProperty must stay last in this test, because it appends to Writer. It
        // writes nothing when it returns false, so Count matches the entries that follow.
        if ((Considered & FNetClassInfo::ChangeBitOf(Index)) != 0 && PassesCondition(Property.Condition, Context) &&
            WriteChangedProperty(Writer, Property, Index, Now, Before))
        {
            ++Count;
            Written |= FNetClassInfo::ChangeBitOf(Index);
        }
    }
    std::vector<uint8>& Bytes = Writer.GetMutableData();
    if (Count == 0)
    {
        // Takes back the byte kept for the count. The caller finds the writer as it was, and Sent
        // is unchanged.
        Bytes.resize(CountAt);
        return false;
    }
    FNetWriter CountBytes;
    CountBytes.WriteVarUInt(Count);
    Bytes[CountAt] = CountBytes.GetData()[0];
    // Inserts whatever the count needs beyond its first byte. For a count of one byte the range is
    // empty and the entries stay where they are.
    Bytes.insert(Bytes.begin() + static_cast<std::ptrdiff_t>(CountAt) + 1, CountBytes.GetData().begin() + 1,
                 CountBytes.GetData().end());
    // Only a few properties looked at (and the slots keeping their sizes): the connection has what
    // it had with the written ones' bytes over theirs.
    const bool bInPlace = Considered != ~uint64(0) && Before.FirstSlots == Now.FirstSlots &&
                          Before.SlotEnds == Now.SlotEnds;
    // Before may refer to the shadow that Sent holds. The new one is filled completely before the
    // assignment replaces it, so both can be read inside.
    Sent = FShadowRef::MakeWith([&](FObjectShadow& Updated) {
        if (!bInPlace)
        {
            UpdatedShadowInto(Updated, Info, Now, Before, Context);
            return;
        }
        // Starting from what the connection had leaves unwritten properties at their old bytes.
        // One that changed but was left out of Considered still differs here and can go out in a
        // later block.
        Updated = Before;
        for (size_t Index = 0; Index < Now.NumProperties(); ++Index)
        {
            if ((Written & FNetClassInfo::ChangeBitOf(Index)) == 0)
            {
                continue;
            }
            const uint32 First = Now.FirstSlots[Index];
            const uint32 End = Now.FirstSlots[Index + 1];
            const std::span<const uint8> Fresh = SlotsBytes(Now, First, End);
            // An offset taken from Now fits Updated as well, because bInPlace requires the slot
            // ends to be equal.
            std::copy(Fresh.begin(), Fresh.end(), Updated.Bytes.begin() + (First == 0 ? 0 : Now.SlotEnds[First - 1]));
        }
    });
    return true;
}

// Reads a block into Object, or only decodes it when Object is null, which moves the reader past
// the block without storing or queuing anything. On failure the entries already read stay applied
// and their notifies stay queued, so the caller still has to deal with Notifies.
bool ReadPropertyBlock(UNetDriver& Driver, FNetReader& Reader, const FNetClassInfo& Info, UObject* Object,
                       std::vector<FQueuedNotify>& Notifies)
{
    const std::vector<const FRepProperty*>& Properties = Info.GetProperties();
    uint64 Count = 0;
    if (Properties.empty() || !Reader.ReadVarUInt(Count, Properties.size()))
    {
        Reader.SetError();
        return false;
    }
    FNetReferenceMap References(Driver);
    for (uint64 Entry = 0; Entry < Count; ++Entry)
    {
        uint64 Index = 0;
        if (!Reader.ReadVarUInt(Index, Properties.size() - 1))
        {
            return false;
        }
        const FRepProperty& Property = *Properties[static_cast<size_t>(Index)];
        void* Value = Object ? Property.Value.Property.ContainerPtrToValuePtr(Object) : nullptr;
        // The copy has to be made before the read overwrites the value. It is owned here until it
        // is queued, after which RunNotifies frees it; a failed read frees it at once.
        void* OldValue = Value && Property.Notify ? Property.CloneValue(Value) : nullptr;
        const size_t Start = Reader.GetPosition();
        // One map serves the whole block, so the ids missing from the entry before must be cleared
        // or this property would wait for them too.
        References.Unresolved.clear();
        if (!ReadEntryValue(Reader, Property, Value, References))
        {
            if (OldValue)
            {
                Property.FreeValue(OldValue);
            }
            return false;
        }
        if (Object)
        {
            // The value's bytes without the property index, which is the form ReadEntryValue takes
            // when ResolvePending replays them.
            const std::span<const uint8> Bytes = Reader.GetData().subspan(Start, Reader.GetPosition() - Start);
            if (Property.bHasObjectReferences)
            {
                FNetPendingReferences& Pending = Driver.ClientReplicator().PendingReferences();
                // Called even when nothing is missing, because a newer value that is complete must
                // end an older wait for the same property.
                Pending.Note(*Object, static_cast<int32>(Index), IsStruct(Property), Bytes, References.Unresolved);
                Pending.IndexReferences(*Object, static_cast<int32>(Index));
            }
            if (OldValue)
            {
                // Queued rather than called here, so the notify does not run while the block is
                // still being read.
                Notifies.push_back(FQueuedNotify{Object, &Property, OldValue});
            }
        }
    }
    return true;
}

// Gives the whole value in the form ReadEntryValue reads, without a property index. For a struct
// every field is listed: two fields come out as 2, 0, first value, 1, second value.
std::vector<uint8> EntryBytes(UNetDriver& Driver, const UObject& Object, const FRepProperty& Property)
{
    FNetReferenceMap References(Driver);
    FNetWriter Writer;
    const void* Value = Property.Value.Property.ContainerPtrToValuePtr(&Object);
    if (IsStruct(Property))
    {
        const std::vector<FProperty>& Fields = FieldsOf(Property);
        Writer.WriteVarUInt(Fields.size());
        for (size_t Field = 0; Field < Fields.size(); ++Field)
        {
            Writer.WriteVarUInt(Field);
            VNNetCodec::Write(Writer, Fields[Field], FNetValueOptions(), Fields[Field].ContainerPtrToValuePtr(Value),
                              References);
        }
    }
    else
    {
        VNNetCodec::Write(Writer, Property.Value.Property, Property.Value.Options, Value, References);
    }
    return Writer.GetData();
}

void RunNotifies(std::vector<FQueuedNotify>& Notifies)
{
    std::vector<FQueuedNotify> Queued;
    // A notify may lead to more being queued. Those land in the emptied Notifies and wait for
    // another call, instead of growing the vector this loop walks.
    Queued.swap(Notifies);
    for (FQueuedNotify& Notify : Queued)
    {
        const FRepProperty& Property = *Notify.Property;
        if (UObject* Object = Notify.Object.Get())
        {
            const void* Current = Property.Value.Property.ContainerPtrToValuePtr(Object);
            // The comparison is with the value as it is now, not as it was when queued. If 3
            // became 5 and then 3 again before this runs, the entry holding 3 counts as unchanged
            // and the one holding 5 as changed.
            const bool bChanged = !Property.Value.Property.Identical(Notify.OldValue, Current);
            if (Property.NotifyPolicy == ERepNotify::Always || bChanged)
            {
                Property.Notify(Object, Notify.OldValue);
            }
        }
        // Freed after the notify, which still reads it, and also when the object is gone and no
        // notify ran.
        Property.FreeValue(Notify.OldValue);
    }
}

void ResolvePending(UNetDriver& Driver, FNetId Id, std::vector<FQueuedNotify>& Notifies)
{
    FNetPendingReferences& Waiting = Driver.ClientReplicator().PendingReferences();
    // The entries have already been removed from Waiting, so the Note calls below can add new
    // waits without disturbing this loop.
    for (FPendingReference& Pending : Waiting.TakeWaitingFor(Id))
    {
        UObject* Object = Pending.Object.Get();
        if (!Object)
        {
            continue;
        }
        // Owner slot: the actor's owner reference.
        if (Pending.Slot < 0)
        {
            if (AActor* Actor = Cast<AActor>(Object))
            {
                FNetReferenceMap References(Driver);
                // Owner values are noted as not accumulating, so the last chunk is the only one.
                FNetReader Reader(Pending.Chunks.back());
                UObject* Owner = nullptr;
                if (References.ReadReference(Reader, &Owner))
                {
                    Actor->SetOwner(Cast<AActor>(Owner));
                    Waiting.Note(*Object, -1, false, Pending.Chunks.back(), References.Unresolved);
                    Waiting.IndexReferences(*Object, -1);
                }
            }
            continue;
        }
        const FNetClassInfo& Info = FNetClassInfo::Get(Object->GetClass());
        if (static_cast<size_t>(Pending.Slot) >= Info.GetProperties().size())
        {
            continue;
        }
        const FRepProperty& Property = *Info.GetProperties()[static_cast<size_t>(Pending.Slot)];
        void* Value = Property.Value.Property.ContainerPtrToValuePtr(Object);
        // Copied once ahead of all chunks, so a single notify covers the whole replay.
        void* OldValue = Property.Notify ? Property.CloneValue(Value) : nullptr;
        for (const std::vector<uint8>& Chunk : Pending.Chunks)
        {
            FNetReferenceMap References(Driver);
            FNetReader Reader(Chunk);
            if (ReadEntryValue(Reader, Property, Value, References))
            {
                // Each chunk is noted again as if it had just arrived. Say three struct deltas
                // wait for 7, for 9 and for nothing, and 7 arrives: the first is dropped, the
                // second starts a new entry for 9, and the third joins it to keep the order.
                Waiting.Note(*Object, Pending.Slot, IsStruct(Property), Chunk, References.Unresolved);
            }
        }
        // Done once after the last chunk, since the index records what the value names in the end.
        Waiting.IndexReferences(*Object, Pending.Slot);
        if (OldValue)
        {
            Notifies.push_back(FQueuedNotify{Object, &Property, OldValue});
        }
    }
}
} // namespace VNNetDriver
