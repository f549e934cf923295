#include "Object/Object.h"

#include "Object/Reflection.h"
#include "ObjectArray.h"
#include "Object/ObjectMemory.h"

#include "Core/Prefetch.h"

#include <cstdio>

UObject::UObject()
{
    VNObjectArray::Register(this, ObjectIndex, SerialNumber);
}

void* UObject::operator new(std::size_t Size)
{
    return VNObjectMemory::Allocate(Size);
}

void UObject::operator delete(void* Memory, std::size_t Size)
{
    VNObjectMemory::Free(Memory, Size);
}

UObject::~UObject()
{
    // Only what was never destroyed through DestroyObject still owns objects here.
    DestroyOwnedObjects();
    VNObjectArray::Unregister(ObjectIndex);
}

UClass* UObject::StaticClass()
{
    static UClass Class("UObject", nullptr, []() -> UObject* { return new UObject(); },
                        []() { return std::vector<FProperty>(); });
    return &Class;
}

UWorld* UObject::GetWorld() const
{
    return Outer ? Outer->GetWorld() : nullptr;
}

void UObject::Adopt(std::unique_ptr<UObject> Child)
{
    Child->Outer = this;
    if (Owned.empty())
    {
        // Most owners own a few objects (an actor its components): one allocation for them.
        Owned.reserve(4);
    }
    Child->SlotInOuter = static_cast<int32>(Owned.size());
    Owned.push_back(std::move(Child));
}

std::unique_ptr<UObject> UObject::Release(UObject* Child)
{
    const int32 Slot = Child->SlotInOuter;
    if (Child->Outer != this || Slot < 0 || Slot >= static_cast<int32>(Owned.size()) ||
        Owned[static_cast<size_t>(Slot)].get() != Child)
    {
        return nullptr;
    }
    std::unique_ptr<UObject> Released = std::move(Owned[static_cast<size_t>(Slot)]);
    Child->SlotInOuter = -1;
    ++EmptyOwnedSlots;
    // Compacting once half the slots are empty keeps a release constant time on average.
    if (EmptyOwnedSlots * 2 > static_cast<int32>(Owned.size()))
    {
        CompactOwned();
    }
    return Released;
}

void UObject::CompactOwned()
{
    size_t Kept = 0;
    for (std::unique_ptr<UObject>& Entry : Owned)
    {
        if (Entry)
        {
            Entry->SlotInOuter = static_cast<int32>(Kept);
            Owned[Kept++] = std::move(Entry);
        }
    }
    Owned.resize(Kept);
    EmptyOwnedSlots = 0;
}

void UObject::DestroyOwnedObjects()
{
    // Newest first, so later objects may refer to earlier ones while dying. A dying object may
    // destroy a sibling or make a new one, so the list is read again each time; each
    // DestroyObject lets go of its slot, so the loop ends.
    while (!Owned.empty())
    {
        if (Owned.back())
        {
            Owned.back()->DestroyObject();
            continue;
        }
        Owned.pop_back();
        --EmptyOwnedSlots;
    }
    EmptyOwnedSlots = 0;
}

void UObject::DestroyObject()
{
    if (IsTemplate() || !Outer || HasAnyFlags(RF_BeginDestroyed))
    {
        return; // default objects and the transient package live as long as the process
    }
    std::unique_ptr<UObject> Self = Outer->Release(this);
    if (!Self)
    {
        return;
    }
    // Marked before anything runs, so weak pointers to it are already null while what it owns
    // goes; that happens before its destructor, so their BeginDestroy still finds it whole.
    SetFlags(RF_Garbage | RF_BeginDestroyed);
    NoteReplicatedSetChanged();
    BeginDestroy();
    DestroyOwnedObjects();
}

namespace
{
// Bytes of an object loaded ahead of its destroy: the header and the fields of a usual actor or
// component; larger objects find the rest when they need it.
constexpr size_t PrefetchedBytes = 320;
} // namespace

void UObject::PrefetchSelf() const
{
    VNPrefetch::LinesForWrite(this, PrefetchedBytes);
}

void UObject::PrefetchSlots() const
{
    __builtin_prefetch(VNObjectArray::SlotAddress(ObjectIndex), 1);
    if (Outer && SlotInOuter >= 0 && static_cast<size_t>(SlotInOuter) < Outer->Owned.size())
    {
        __builtin_prefetch(Outer->Owned.data() + SlotInOuter, 1);
    }
    if (!Owned.empty())
    {
        VNPrefetch::LinesForWrite(Owned.data(), Owned.size() * sizeof(Owned[0]));
    }
}

void UObject::PrefetchOwned() const
{
    for (const std::unique_ptr<UObject>& Child : Owned)
    {
        if (Child)
        {
            Child->PrefetchSelf();
        }
    }
}

void UObject::PrefetchOwnedSlots() const
{
    for (const std::unique_ptr<UObject>& Child : Owned)
    {
        if (Child)
        {
            Child->PrefetchSlots();
        }
    }
}

UObject* GetTransientPackage()
{
    // Never destroyed: objects in it may be referred to by other statics during exit.
    static UObject* Package = [] {
        UObject* Made = new UObject();
        Made->Name = "/Engine/Transient";
        Made->Flags = RF_Transient;
        return Made;
    }();
    return Package;
}

void UObject::SpellNumberedName() const
{
    char Digits[16];
    const int Length = std::snprintf(Digits, sizeof(Digits), "_%d", NameNumber);
    const std::string& ClassName = NameClass->GetName();
    Name.reserve(ClassName.size() + static_cast<size_t>(Length));
    Name.assign(ClassName).append(Digits, static_cast<size_t>(Length));
    NameClass = nullptr;
}

UObject* StaticConstructObject(UClass* Class, UObject* Outer, std::string Name, uint32 Flags)
{
    if (!Class || Class->IsAbstract())
    {
        return nullptr;
    }
    std::unique_ptr<UObject> Made(Class->CreateInstance());
    UObject* Object = Made.get();
    if (Name.empty())
    {
        // Numbered now, so names follow the order objects were made whenever they are read.
        Object->NameClass = Class;
        Object->NameNumber = Class->TakeNextNameNumber();
    }
    else
    {
        Object->Name = std::move(Name);
    }
    Object->Flags |= Flags;
    (Outer ? Outer : GetTransientPackage())->Adopt(std::move(Made));
    Object->PostInitProperties();
    return Object;
}
