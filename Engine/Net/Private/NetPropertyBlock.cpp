// Property blocks: the changed properties of one object, out and in, and the
// client's references that wait for objects still to come.
#include "NetDriverState.h"

#include "Net/NetClassInfo.h"

#include "World/Actor.h"

#include "Object/Object.h"

namespace
{
bool IsStruct(const FRepProperty& Property)
{
    return Property.Value.Property.GetKind() == EPropertyKind::Struct;
}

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

// Moves what Writer holds into Bytes, keeping the room Bytes already had.
void TakeBytesInto(FNetWriter& Writer, std::string& Bytes)
{
    const std::vector<uint8>& Data = Writer.GetData();
    Bytes.assign(reinterpret_cast<const char*>(Data.data()), Data.size());
    Writer.Reset();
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
        if (!VNNetCodec::Read(Reader, Field, FNetValueOptions(), Value ? Field.ContainerPtrToValuePtr(Value) : nullptr,
                              References))
        {
            return false;
        }
    }
    return true;
}

FPendingKey KeyOf(const UObject& Object, int32 Slot)
{
    return FPendingKey{Object.GetUniqueID(), Object.GetSerialNumber(), Slot};
}

void StopWaiting(FNetDriverState& State, const FPendingKey& Key, const FPendingReference& Pending)
{
    for (FNetId Id : Pending.Waiting)
    {
        auto Found = State.WaitingOn.find(Id);
        if (Found != State.WaitingOn.end())
        {
            Found->second.erase(Key);
            if (Found->second.empty())
            {
                State.WaitingOn.erase(Found);
            }
        }
    }
}

} // namespace

namespace VNNetDriver
{
// Keeps (or drops) what a property's value still waits for, after one arrival of its bytes.
void NotePending(FNetDriverState& State, UObject& Object, int32 Slot, bool bAccumulates, std::span<const uint8> Bytes,
                 const std::vector<FNetId>& Unresolved)
{
    const FPendingKey Key = KeyOf(Object, Slot);
    auto Found = State.Pending.find(Key);
    if (Unresolved.empty() && Found == State.Pending.end())
    {
        return;
    }
    if (Found != State.Pending.end())
    {
        StopWaiting(State, Key, Found->second);
        if (!bAccumulates)
        {
            State.Pending.erase(Found);
            Found = State.Pending.end();
        }
    }
    if (Found == State.Pending.end())
    {
        if (Unresolved.empty())
        {
            return;
        }
        FPendingReference Made;
        Made.Object = &Object;
        Made.Slot = Slot;
        Found = State.Pending.emplace(Key, std::move(Made)).first;
    }
    FPendingReference& Pending = Found->second;
    Pending.Chunks.emplace_back(Bytes.begin(), Bytes.end());
    Pending.Waiting.insert(Unresolved.begin(), Unresolved.end());
    for (FNetId Id : Pending.Waiting)
    {
        State.WaitingOn[Id].insert(Key);
    }
}

FObjectShadow Snapshot(const UObject& Object, const FNetClassInfo& Info, INetReferenceMap& References)
{
    FObjectShadow Out;
    SnapshotInto(Out, Object, Info, References);
    return Out;
}

void SnapshotInto(FObjectShadow& Out, const UObject& Object, const FNetClassInfo& Info, INetReferenceMap& References)
{
    Out.Slots.resize(Info.GetProperties().size());
    FNetWriter Writer;
    for (size_t Index = 0; Index < Info.GetProperties().size(); ++Index)
    {
        const FRepProperty& Property = *Info.GetProperties()[Index];
        const void* Value = Property.Value.Property.ContainerPtrToValuePtr(&Object);
        std::vector<std::string>& Slots = Out.Slots[Index];
        if (IsStruct(Property))
        {
            const std::vector<FProperty>& Fields = FieldsOf(Property);
            Slots.resize(Fields.size());
            for (size_t Field = 0; Field < Fields.size(); ++Field)
            {
                VNNetCodec::Write(Writer, Fields[Field], FNetValueOptions(), Fields[Field].ContainerPtrToValuePtr(Value),
                                  References);
                TakeBytesInto(Writer, Slots[Field]);
            }
        }
        else
        {
            Slots.resize(1);
            VNNetCodec::Write(Writer, Property.Value.Property, Property.Value.Options, Value, References);
            TakeBytesInto(Writer, Slots[0]);
        }
    }
}

bool WritePropertyBlock(FNetWriter& Writer, const FNetClassInfo& Info, const FObjectShadow& Now, FObjectShadow& Shadow,
                        const FConditionContext& Context)
{
    FNetWriter Entries;
    uint64 Count = 0;
    Shadow.Slots.resize(Now.Slots.size());
    for (size_t Index = 0; Index < Now.Slots.size(); ++Index)
    {
        const FRepProperty& Property = *Info.GetProperties()[Index];
        if (!PassesCondition(Property.Condition, Context))
        {
            continue;
        }
        const std::vector<std::string>& Current = Now.Slots[Index];
        std::vector<std::string>& Sent = Shadow.Slots[Index];
        Sent.resize(Current.size());
        std::vector<size_t> Changed;
        for (size_t Slot = 0; Slot < Current.size(); ++Slot)
        {
            if (Current[Slot] != Sent[Slot])
            {
                Changed.push_back(Slot);
            }
        }
        if (Changed.empty())
        {
            continue;
        }
        ++Count;
        Entries.WriteVarUInt(Index);
        if (IsStruct(Property))
        {
            Entries.WriteVarUInt(Changed.size());
        }
        for (size_t Slot : Changed)
        {
            if (IsStruct(Property))
            {
                Entries.WriteVarUInt(Slot);
            }
            Entries.WriteBytes(Current[Slot].data(), Current[Slot].size());
            Sent[Slot] = Current[Slot];
        }
    }
    if (Count == 0)
    {
        return false;
    }
    Writer.WriteVarUInt(Count);
    Writer.WriteBytes(Entries.GetData().data(), Entries.Num());
    return true;
}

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
        void* OldValue = Value && Property.Notify ? Property.CloneValue(Value) : nullptr;
        const size_t Start = Reader.GetPosition();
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
            const std::span<const uint8> Bytes = Reader.GetData().subspan(Start, Reader.GetPosition() - Start);
            if (Property.bHasObjectReferences)
            {
                NotePending(Driver.State(), *Object, static_cast<int32>(Index), IsStruct(Property), Bytes,
                            References.Unresolved);
                IndexReferences(Driver.State(), *Object, static_cast<int32>(Index));
            }
            if (OldValue)
            {
                Notifies.push_back(FQueuedNotify{Object, &Property, OldValue});
            }
        }
    }
    return true;
}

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
    Queued.swap(Notifies);
    for (FQueuedNotify& Notify : Queued)
    {
        const FRepProperty& Property = *Notify.Property;
        if (UObject* Object = Notify.Object.Get())
        {
            const void* Current = Property.Value.Property.ContainerPtrToValuePtr(Object);
            const bool bChanged = !Property.Value.Property.Identical(Notify.OldValue, Current);
            if (Property.NotifyPolicy == ERepNotify::Always || bChanged)
            {
                Property.Notify(Object, Notify.OldValue);
            }
        }
        Property.FreeValue(Notify.OldValue);
    }
}

void ResolvePending(UNetDriver& Driver, FNetId Id, std::vector<FQueuedNotify>& Notifies)
{
    FNetDriverState& State = Driver.State();
    const auto Waiting = State.WaitingOn.find(Id);
    if (Waiting == State.WaitingOn.end())
    {
        return;
    }
    const std::set<FPendingKey> Keys = Waiting->second;
    for (const FPendingKey& Key : Keys)
    {
        auto Found = State.Pending.find(Key);
        if (Found == State.Pending.end())
        {
            continue;
        }
        FPendingReference Pending = std::move(Found->second);
        StopWaiting(State, Key, Pending);
        State.Pending.erase(Found);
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
                FNetReader Reader(Pending.Chunks.back());
                UObject* Owner = nullptr;
                if (References.ReadReference(Reader, &Owner))
                {
                    Actor->SetOwner(Cast<AActor>(Owner));
                    NotePending(State, *Object, -1, false, Pending.Chunks.back(), References.Unresolved);
                    IndexReferences(State, *Object, -1);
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
        void* OldValue = Property.Notify ? Property.CloneValue(Value) : nullptr;
        for (const std::vector<uint8>& Chunk : Pending.Chunks)
        {
            FNetReferenceMap References(Driver);
            FNetReader Reader(Chunk);
            if (ReadEntryValue(Reader, Property, Value, References))
            {
                NotePending(State, *Object, Pending.Slot, IsStruct(Property), Chunk, References.Unresolved);
            }
        }
        IndexReferences(State, *Object, Pending.Slot);
        if (OldValue)
        {
            Notifies.push_back(FQueuedNotify{Object, &Property, OldValue});
        }
    }
}
void IndexReferences(FNetDriverState& State, UObject& Holder, int32 Slot)
{
    if (State.bServer)
    {
        return;
    }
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
    State.References.Note(FPendingKey{Holder.GetUniqueID(), Holder.GetSerialNumber(), Slot}, Named);
}
} // namespace VNNetDriver
