// UObject: the base of the object model. Every object has a class, a unique
// name ("VNPlayerController_0") and an outer that owns it: destroying an object
// marks it, runs its BeginDestroy, then destroys the objects it owns (newest
// first) while it is still whole, and only then frees it. Objects made without
// an outer belong to the transient package. Weak pointers (TWeakObjectPtr)
// notice destruction and objects marked as garbage. Make objects with
// NewObject, never with new. Game thread only.
#pragma once
#include "Object/Class.h"
#include "Object/Enum.h"
#include "Object/Property.h"
#include "Object/SoftPath.h"

#include "Object/PooledAllocator.h"

#include "Core/Name.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

class UWorld;
class UObject;

UObject* GetTransientPackage();

enum EObjectFlags : uint32
{
    RF_NoFlags = 0,
    RF_ClassDefaultObject = 1u << 0,
    RF_Transient = 1u << 1,
    RF_Garbage = 1u << 2,
    // DestroyObject has begun: a second call does nothing.
    RF_BeginDestroyed = 1u << 3,
    // Heads a tree of objects that replicate together (an actor): the notes below gather on it.
    RF_ReplicationRoot = 1u << 4,
    // On a replication root: a replicated field of it or of an object under it was marked since
    // the server last looked.
    RF_ReplicatedMarkBelow = 1u << 5,
    // On a replication root: which of its objects replicate (components, sub-objects) may have
    // changed since the server last looked.
    RF_ReplicatedSetChanged = 1u << 6,
    // On a replication root: which of the objects the server holds for it were marked, one bit for
    // each of the first seven and the last for all past them (UObject::HeldMarkOf).
    RF_ReplicatedHeldMarks = 0xFFu << 8,
    // On an object under a root: its place among the objects held for that root, plus one; none
    // (0) marks every held bit.
    RF_ReplicatedHeldPlace = 0xFFu << 16,
    // An actor component in play (from its BeginPlay to its EndPlay): kept with the flags, so an
    // owner ending play learns it from the line it reads anyway.
    RF_BegunPlay = 1u << 24,
};

template <class T>
using TArray = std::vector<T>;

class UObject
{
public:
    using ThisClass = UObject;

    UObject();
    virtual ~UObject();
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;

    // Objects come from pools of blocks by size: spawning and freeing cost the same in a big
    // world as in a small one, and a new object takes a block freed a moment ago.
    static void* operator new(std::size_t Size);
    static void operator delete(void* Memory, std::size_t Size);
    static void* operator new(std::size_t Size, std::align_val_t Align) { return ::operator new(Size, Align); }
    static void operator delete(void* Memory, std::size_t Size, std::align_val_t Align)
    {
        ::operator delete(Memory, Size, Align);
    }

    static UClass* StaticClass();
    virtual UClass* GetClass() const { return StaticClass(); }

    const std::string& GetName() const
    {
        if (NameClass)
        {
            SpellNumberedName();
        }
        return Name;
    }
    FName GetFName() const { return FName(GetName()); }
    // "None" for a missing object, as logs print it.
    static std::string GetNameSafe(const UObject* Object) { return Object ? Object->GetName() : std::string("None"); }
    UObject* GetOuter() const { return Outer; }
    template <class T>
    T* GetTypedOuter() const;

    bool IsA(const UClass* Class) const { return GetClass()->IsChildOf(Class); }
    template <class T>
    bool IsA() const { return IsA(T::StaticClass()); }

    bool HasAnyFlags(uint32 Mask) const { return (Flags & Mask) != 0; }
    void SetFlags(uint32 Mask) { Flags |= Mask; }
    void ClearFlags(uint32 Mask) { Flags &= ~Mask; }
    bool IsTemplate() const { return HasAnyFlags(RF_ClassDefaultObject); }
    // Marked objects are skipped by weak pointers and IsValid; they are freed later by their owner.
    void MarkAsGarbage()
    {
        SetFlags(RF_Garbage);
        NoteReplicatedSetChanged();
    }
    bool IsGarbage() const { return HasAnyFlags(RF_Garbage); }

    // The world this object lives in, through its outers; null outside any world.
    virtual UWorld* GetWorld() const;

    // Called by NewObject once the name, outer and flags are set.
    virtual void PostInitProperties() {}
    // Called once the object is marked, before what it owns goes and before it is freed.
    virtual void BeginDestroy() {}

    // Frees this object now, with everything it owns. Its owner lets go of it.
    void DestroyObject();
    // DestroyObject on each in order. Objects freed together (a frame's destroyed actors) are
    // cold and scattered: what the next ones will read is loaded while this one goes, so the
    // batch waits on memory side by side rather than once per object.
    template <class T>
    static void DestroyObjects(T* const* Objects, size_t Count);

    // Asks for this object's class, outer and flags ahead of reading them (a walk over objects
    // that lie apart in memory asks for all of them first).
    void PrefetchHeader() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&Flags);
    }

    int32 GetUniqueID() const { return ObjectIndex; }
    uint32 GetSerialNumber() const { return SerialNumber; }

    // Replicated fields changed since the server last read this object: bit N for its class's Nth
    // replicated property (the last bit for all past 63), every bit after a change through the
    // field tables. Set by TReplicated fields; taken (and cleared) by the server's replication.
    // Each mark is also noted on the nearest replication root above (or at) this object, so the
    // server passes over a root with nothing noted without looking at what it holds.
    void MarkReplicatedChanged(uint64 Bits)
    {
        ReplicatedChanges |= Bits;
        NoteMarkOnReplicationRoot();
    }
    void MarkAllReplicatedChanged()
    {
        ReplicatedChanges = ~uint64(0);
        NoteMarkOnReplicationRoot();
    }
    // Whatever changes which objects replicate with a root (a component made to replicate, a
    // sub-object added to or dropped from a component's list) calls this on the object it changed.
    void NoteReplicatedSetChanged() { NoteOnReplicationRoot(RF_ReplicatedSetChanged); }
    // The nearest replication root above or at this object; null when none.
    const UObject* GetReplicationRoot() const
    {
        const UObject* At = this;
        while (At && !At->HasAnyFlags(RF_ReplicationRoot))
        {
            At = At->Outer;
        }
        return At;
    }
    // The notes gathered on this root since the last take (RF_ReplicatedMarkBelow,
    // RF_ReplicatedSetChanged, RF_ReplicatedHeldMarks), cleared.
    uint32 TakeReplicationNotes()
    {
        const uint32 Taken = Flags & (RF_ReplicatedMarkBelow | RF_ReplicatedSetChanged | RF_ReplicatedHeldMarks);
        Flags &= ~Taken;
        return Taken;
    }
    // Gives this object its place (from 0) among the objects held for its root, so that its marks
    // tell the root which one to read.
    void SetReplicationHeldPlace(size_t Place)
    {
        const uint32 Stored = static_cast<uint32>(Place < 254 ? Place + 1 : 255);
        Flags = (Flags & ~uint32(RF_ReplicatedHeldPlace)) | (Stored << 16);
    }
    // The root's note bit for the held object at Place (from 0).
    static uint32 HeldMarkOf(size_t Place) { return 1u << (8 + (Place < 7 ? Place : 7)); }
    uint64 PeekReplicatedChanges() const { return ReplicatedChanges; }
    uint64 TakeReplicatedChanges()
    {
        const uint64 Taken = ReplicatedChanges;
        ReplicatedChanges = 0;
        return Taken;
    }

private:
    void NoteMarkOnReplicationRoot()
    {
        const uint32 Stored = (Flags & RF_ReplicatedHeldPlace) >> 16;
        const uint32 Held = Stored == 0 ? uint32(RF_ReplicatedHeldMarks) : HeldMarkOf(Stored - 1);
        // The root's own marks are read at every look it gets: no held bit for them.
        NoteOnReplicationRoot(RF_ReplicatedMarkBelow | (Flags & RF_ReplicationRoot ? 0 : Held));
    }
    void NoteOnReplicationRoot(uint32 Note)
    {
        // Outers are held mutable: the const walk finds the root, this note writes to it.
        if (UObject* Root = const_cast<UObject*>(GetReplicationRoot()))
        {
            Root->Flags |= Note;
        }
    }

    friend UObject* StaticConstructObject(UClass*, UObject*, std::string, uint32);
    friend UObject* GetTransientPackage();
    friend class UClass;

    void Adopt(std::unique_ptr<UObject> Child);
    std::unique_ptr<UObject> Release(UObject* Child);
    void DestroyOwnedObjects();
    void CompactOwned();
    // The stages of loading ahead what destroying this object reads (see DestroyObjects).
    void PrefetchSelf() const;
    void PrefetchSlots() const;
    void PrefetchOwned() const;
    void PrefetchOwnedSlots() const;
    // Writes out "<Class>_<N>" the first time it is asked for.
    void SpellNumberedName() const;

    // What a destroy reads comes first, with the name's pointer, so it finds them in the
    // object's first line: the objects of a large world's churn are cold.
    UObject* Outer = nullptr;
    uint32 Flags = RF_NoFlags;
    int32 ObjectIndex = -1;
    // Owned objects in the order they were made; a released one leaves an empty slot until
    // the next compaction, so each child's SlotInOuter finds it without a search.
    TPooledVector<std::unique_ptr<UObject>> Owned;
    int32 EmptyOwnedSlots = 0;
    int32 SlotInOuter = -1;
    // A generated name is kept as its class and number until someone reads it: most objects
    // made and freed during play never are, and spelling it costs an allocation.
    mutable std::string Name;
    mutable const UClass* NameClass = nullptr;
    uint32 SerialNumber = 0;
    int32 NameNumber = 0;
    uint64 ReplicatedChanges = 0;
};

// The owner of objects made without an outer.
UObject* GetTransientPackage();

// Makes an object of Class (a child of T's class), owned by Outer. An empty Name gives "<Class>_<N>".
UObject* StaticConstructObject(UClass* Class, UObject* Outer, std::string Name = std::string(), uint32 Flags = RF_NoFlags);

template <class T>
T* NewObject(UObject* Outer = nullptr, UClass* Class = nullptr, std::string Name = std::string(), uint32 Flags = RF_NoFlags)
{
    UClass* Made = Class ? Class : T::StaticClass();
    if (!Made->IsChildOf(T::StaticClass()) || Made->IsAbstract())
    {
        return nullptr;
    }
    return static_cast<T*>(StaticConstructObject(Made, Outer, std::move(Name), Flags));
}

template <class T>
T* Cast(UObject* Object)
{
    return Object && Object->IsA<T>() ? static_cast<T*>(Object) : nullptr;
}

template <class T>
const T* Cast(const UObject* Object)
{
    return Object && Object->IsA<T>() ? static_cast<const T*>(Object) : nullptr;
}

// Not null and not marked as garbage.
inline bool IsValid(const UObject* Object)
{
    return Object && !Object->IsGarbage();
}

template <class T>
const T* GetDefault()
{
    return static_cast<const T*>(T::StaticClass()->GetDefaultObject());
}

// For the override layer and tests: settings default objects are written in place.
template <class T>
T* GetMutableDefault()
{
    return static_cast<T*>(T::StaticClass()->GetDefaultObject());
}

template <class T>
void UObject::DestroyObjects(T* const* Objects, size_t Count)
{
    // Each stage reads only what an earlier stage loaded: the object, then its slots and the
    // list of what it owns, then those objects, then their slots.
    constexpr size_t SelfAhead = 12;
    constexpr size_t SlotsAhead = 8;
    constexpr size_t OwnedAhead = 4;
    constexpr size_t OwnedSlotsAhead = 2;
    for (size_t Index = 0; Index < Count && Index < SelfAhead; ++Index)
    {
        Objects[Index]->PrefetchSelf();
    }
    for (size_t Index = 0; Index < Count; ++Index)
    {
        if (Index + SelfAhead < Count)
        {
            Objects[Index + SelfAhead]->PrefetchSelf();
        }
        if (Index + SlotsAhead < Count)
        {
            Objects[Index + SlotsAhead]->PrefetchSlots();
        }
        if (Index + OwnedAhead < Count)
        {
            Objects[Index + OwnedAhead]->PrefetchOwned();
        }
        if (Index + OwnedSlotsAhead < Count)
        {
            Objects[Index + OwnedSlotsAhead]->PrefetchOwnedSlots();
        }
        Objects[Index]->DestroyObject();
    }
}

template <class T>
T* UObject::GetTypedOuter() const
{
    for (UObject* Next = Outer; Next; Next = Next->Outer)
    {
        if (T* Typed = Cast<T>(Next))
        {
            return Typed;
        }
    }
    return nullptr;
}

struct FNetClassAccess;

// Inside a class derived from UObject: its class and super class. The net
// layer's replication tables (built in the class's .cpp) may name any member.
#define VN_CLASS(Type, SuperType)                              \
    friend struct ::FNetClassAccess;                           \
public:                                                        \
    using Super = SuperType;                                   \
    using ThisClass = Type;                                    \
    static UClass* StaticClass();                              \
    UClass* GetClass() const override { return StaticClass(); }
