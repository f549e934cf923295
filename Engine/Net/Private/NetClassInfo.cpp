/*
 * Gathers what a class replicates. Registrar objects append a class's describe function, or a
 * getter for one function, to two global lists, and nothing is looked up at that point. The first
 * Get for a class walks its ancestors, merges their properties and the functions it inherits into
 * one FNetClassInfo and caches it, so a later registration is not seen for that class. Properties
 * and functions are known by their index in these lists, so the order matters.
 */
#include "Net/NetClassInfo.h"

#include "Object/Class.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace
{
struct FClassTable
{
    UClass* (*StaticClassFn)() = nullptr;
    std::vector<FRepProperty> (*Describe)() = nullptr;
};

// A local static is made on first use, so a registrar that runs during static initialization finds
// the list ready whichever file is initialized first.
std::vector<FClassTable>& ClassTables()
{
    static std::vector<FClassTable> Tables;
    return Tables;
}

std::vector<const FNetFunction& (*)()>& FunctionGetters()
{
    static std::vector<const FNetFunction& (*)()> Getters;
    return Getters;
}

// The properties a class's own table declares, made once.
const std::vector<FRepProperty>& OwnProperties(const UClass* Class)
{
    static std::unordered_map<const UClass*, std::unique_ptr<std::vector<FRepProperty>>> Cache;
    auto Found = Cache.find(Class);
    if (Found == Cache.end())
    {
        auto Made = std::make_unique<std::vector<FRepProperty>>();
        for (const FClassTable& Table : ClassTables())
        {
            if (Table.StaticClassFn() == Class)
            {
                std::vector<FRepProperty> Declared = Table.Describe();
                Made->insert(Made->end(), Declared.begin(), Declared.end());
            }
        }
        Found = Cache.emplace(Class, std::move(Made)).first;
    }
    return *Found->second;
}
} // namespace

FNetClassRegistrar::FNetClassRegistrar(UClass* (*StaticClassFn)(), std::vector<FRepProperty> (*Describe)())
{
    ClassTables().push_back(FClassTable{StaticClassFn, Describe});
}

FNetFunctionRegistrar::FNetFunctionRegistrar(const FNetFunction& (*Getter)())
{
    FunctionGetters().push_back(Getter);
}

const FNetClassInfo& FNetClassInfo::Get(const UClass* Class)
{
    static std::unordered_map<const UClass*, std::unique_ptr<FNetClassInfo>> Cache;
    auto Found = Cache.find(Class);
    if (Found != Cache.end())
    {
        return *Found->second;
    }
    auto Info = std::make_unique<FNetClassInfo>();
    std::vector<const UClass*> Chain;
    for (const UClass* Next = Class; Next; Next = Next->GetSuperClass())
    {
        // Inserting at the front puts the root class first, so an inherited property has the same
        // index in a subclass as in its parent.
        Chain.insert(Chain.begin(), Next);
    }
    for (const UClass* Link : Chain)
    {
        for (const FRepProperty& Property : OwnProperties(Link))
        {
            // The size before the push_back below is this property's index: with two already
            // listed, the third gets ChangeBitOf(2) in each mask that applies.
            if (!Property.BindChanges)
            {
                Info->UnmarkedProperties |= ChangeBitOf(Info->Properties.size());
            }
            if (Property.bHasObjectReferences)
            {
                Info->ReferenceProperties |= ChangeBitOf(Info->Properties.size());
            }
            if (Property.bMovement)
            {
                Info->MovementProperties |= ChangeBitOf(Info->Properties.size());
            }
            Info->Properties.push_back(&Property);
        }
    }
    for (const auto& Getter : FunctionGetters())
    {
        const FNetFunction& Function = Getter();
        if (Class && Class->IsChildOf(Function.OwnerClass()))
        {
            Info->Functions.push_back(&Function);
        }
    }
    // Registration order can depend on how the program was linked; sorting by name makes the
    // indexes FindFunction returns independent of it. A function registered twice is then dropped.
    std::sort(Info->Functions.begin(), Info->Functions.end(),
              [](const FNetFunction* A, const FNetFunction* B) { return A->Name < B->Name; });
    Info->Functions.erase(std::unique(Info->Functions.begin(), Info->Functions.end()), Info->Functions.end());
    return *Cache.emplace(Class, std::move(Info)).first->second;
}

int32 FNetClassInfo::FindFunction(const FNetFunction* Function) const
{
    const auto Found = std::find(Functions.begin(), Functions.end(), Function);
    return Found == Functions.end() ? -1 : static_cast<int32>(Found - Functions.begin());
}
