#include "Object/Object.h"

#include "Object/Reflection.h"
#include "ObjectArray.h"

#include <algorithm>
#include <iterator>

UObject::UObject()
{
    VNObjectArray::Register(this, ObjectIndex, SerialNumber);
}

UObject::~UObject()
{
    // Owned objects go first, newest first, so later objects may refer to earlier ones while dying.
    while (!Owned.empty())
    {
        std::unique_ptr<UObject> Child = std::move(Owned.back());
        Owned.pop_back();
        Child->BeginDestroy();
        Child.reset();
    }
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
    Owned.push_back(std::move(Child));
}

std::unique_ptr<UObject> UObject::Release(UObject* Child)
{
    // From the back: what goes first is usually what was made last, so clearing many children stays linear.
    auto Found = std::find_if(Owned.rbegin(), Owned.rend(), [Child](const auto& Entry) { return Entry.get() == Child; });
    if (Found == Owned.rend())
    {
        return nullptr;
    }
    std::unique_ptr<UObject> Released = std::move(*Found);
    Owned.erase(std::next(Found).base());
    return Released;
}

void UObject::DestroyObject()
{
    if (IsTemplate() || !Outer)
    {
        return; // default objects and the transient package live as long as the process
    }
    std::unique_ptr<UObject> Self = Outer->Release(this);
    if (Self)
    {
        Self->BeginDestroy();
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

UObject* StaticConstructObject(UClass* Class, UObject* Outer, std::string Name, uint32 Flags)
{
    if (!Class || Class->IsAbstract())
    {
        return nullptr;
    }
    std::unique_ptr<UObject> Made(Class->CreateInstance());
    UObject* Object = Made.get();
    Object->Name = Name.empty() ? Class->GetName() + "_" + std::to_string(Class->TakeNextNameNumber()) : std::move(Name);
    Object->Flags |= Flags;
    (Outer ? Outer : GetTransientPackage())->Adopt(std::move(Made));
    Object->PostInitProperties();
    return Object;
}
