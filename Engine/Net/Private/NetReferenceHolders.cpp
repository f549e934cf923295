/*
 * Nulls references to objects that are going away, doing the costly work just for holders that
 * could have one. ReachOf works out once per class which fields carry references and which classes
 * they point at, and List stores that result with each actor. ClearReferencesTo makes one
 * FTargetMatch per call, rejects holders by class with it, and reads field values in the rest.
 * Holders and IndexOf change together, so that an id leads to its entry's current position.
 */
#include "NetReferenceHolders.h"

#include "Net/NetClassInfo.h"
#include "Net/NetValueCodec.h"

#include "World/Actor.h"
#include "World/ActorComponent.h"

#include "Object/Class.h"

#include <algorithm>
#include <memory>

namespace
{
// Descends through arrays and structs to the object fields and adds their classes to Reach. For an
// array of structs with two AActor fields it goes from the array to the struct to both fields, and
// adds AActor once.
void AddPointees(const FProperty& Property, FNetReferenceHolders::FReach& Reach)
{
    switch (Property.GetKind())
    {
    case EPropertyKind::Object:
        if (const UClass* Pointee = Property.ObjectClass ? Property.ObjectClass() : nullptr)
        {
            if (std::find(Reach.Pointees.begin(), Reach.Pointees.end(), Pointee) == Reach.Pointees.end())
            {
                Reach.Pointees.push_back(Pointee);
            }
        }
        else
        {
            // With no class to test against, the field has to count as able to hold any object, or
            // a reference in it would be missed.
            Reach.bAnyPointee = true;
        }
        return;
    case EPropertyKind::Array:
        AddPointees(*Property.GetInner(), Reach);
        return;
    case EPropertyKind::Struct:
        for (const FProperty& Field : Property.GetStruct()->GetProperties())
        {
            AddPointees(Field, Reach);
        }
        return;
    default:
        return;
    }
}

// Whether the reach of each class seen so far can hold one of a destroy's targets.
class FTargetMatch
{
public:
    explicit FTargetMatch(std::span<const UObject* const> InTargets) : Targets(InTargets) {}

    bool CanHold(const FNetReferenceHolders::FReach& Reach)
    {
        if (Reach.Properties.empty())
        {
            return false;
        }
        if (Reach.bAnyPointee)
        {
            return true;
        }
        // Answers are keyed by the address of the FReach, which works because ReachOf hands out
        // one lasting object per class. A hundred actors of one class cost one round of IsA tests
        // per destroy.
        for (const auto& [Seen, bHolds] : Answers)
        {
            if (Seen == &Reach)
            {
                return bHolds;
            }
        }
        // IsA accepts derived classes too, so a field typed as a base class matches a target of a
        // subclass. It reads the targets, which must therefore still be valid objects here.
        const bool bHolds = std::any_of(Reach.Pointees.begin(), Reach.Pointees.end(), [this](const UClass* Pointee) {
            return std::any_of(Targets.begin(), Targets.end(), [Pointee](const UObject* Target) { return Target->IsA(Pointee); });
        });
        Answers.emplace_back(&Reach, bHolds);
        return bHolds;
    }
    std::span<const UObject* const> Targets;

private:
    std::vector<std::pair<const FNetReferenceHolders::FReach*, bool>> Answers;
};

// Nulls Object's replicated references to any of the targets; the object's fields count as changed
// only when one was.
void ClearReferencesIn(UObject& Object, const FNetReferenceHolders::FReach& Reach, FTargetMatch& Match)
{
    if (!Match.CanHold(Reach))
    {
        return;
    }
    for (const FRepProperty* Property : Reach.Properties)
    {
        const FProperty& Field = Property->Value.Property;
        void* Value = const_cast<void*>(Field.ContainerPtrToValuePtr(static_cast<const UObject*>(&Object)));
        VNNetCodec::VisitReferences(Field, Value, [&Object, &Match](const FProperty& Reference, void* Slot) {
            // Compared, never followed: the value may already dangle.
            const UObject* Held = Reference.GetObjectValue(Slot);
            if (std::find(Match.Targets.begin(), Match.Targets.end(), Held) != Match.Targets.end())
            {
                Object.MarkAllReplicatedChanged();
                Reference.SetObjectValue(Slot, nullptr);
            }
        });
    }
}

bool IsLiveReplicated(const UActorComponent& Component)
{
    return Component.bReplicates && !Component.IsGarbage();
}
} // namespace

const FNetReferenceHolders::FReach& FNetReferenceHolders::ReachOf(const UClass* Class)
{
    // Each FReach stays at its own heap address once made, so the raw pointers kept in FHolder and
    // FTargetMatch hold however much the map grows.
    static std::unordered_map<const UClass*, std::unique_ptr<FReach>> Cache;
    std::unique_ptr<FReach>& Found = Cache[Class];
    if (!Found)
    {
        Found = std::make_unique<FReach>();
        for (const FRepProperty* Property : FNetClassInfo::Get(Class).GetProperties())
        {
            if (Property->bHasObjectReferences)
            {
                Found->Properties.push_back(Property);
                AddPointees(Property->Value.Property, *Found);
            }
        }
    }
    return *Found;
}

bool FNetReferenceHolders::CanHoldReferences(const AActor& Actor)
{
    if (!ReachOf(Actor.GetClass()).Properties.empty())
    {
        return true;
    }
    return std::any_of(Actor.GetComponents().begin(), Actor.GetComponents().end(), [](const UActorComponent* Component) {
        return IsLiveReplicated(*Component) && !ReachOf(Component->GetClass()).Properties.empty();
    });
}

void FNetReferenceHolders::ReadComponents(FHolder& Holder, const AActor& Actor)
{
    Holder.ComponentsAdded = Actor.GetComponentsAdded();
    Holder.ComponentCount = Actor.GetComponents().size();
    Holder.Components.clear();
    for (UActorComponent* Component : Actor.GetComponents())
    {
        // Listed by class alone, whether or not the component replicates now. ClearReferencesTo
        // checks that when it runs, so a change of bReplicates needs no new reading.
        const FReach& Reach = ReachOf(Component->GetClass());
        if (!Reach.Properties.empty())
        {
            Holder.Components.emplace_back(Component, &Reach);
        }
    }
}

void FNetReferenceHolders::List(FNetId Id, AActor& Actor)
{
    if (IndexOf.contains(Id))
    {
        return;
    }
    FHolder Holder;
    Holder.Id = Id;
    Holder.Actor = &Actor;
    Holder.ActorReach = &ReachOf(Actor.GetClass());
    ReadComponents(Holder, Actor);
    // Holders.size() is the index the push_back below will give this entry, so this has to run
    // before it.
    IndexOf.emplace(Id, Holders.size());
    Holders.push_back(std::move(Holder));
}

// Moves the last holder into the gap instead of shifting the rest, so the order changes. With A,
// B, C at 0, 1, 2, removing 0 puts C at 0, points its id at 0 and drops the last slot.
void FNetReferenceHolders::RemoveAt(size_t Index)
{
    IndexOf.erase(Holders[Index].Id);
    // For the last entry the move would be onto itself, and the IndexOf assignment would add back
    // the id just erased.
    if (Index + 1 != Holders.size())
    {
        Holders[Index] = std::move(Holders.back());
        IndexOf[Holders[Index].Id] = Index;
    }
    Holders.pop_back();
}

void FNetReferenceHolders::Forget(FNetId Id)
{
    const auto Found = IndexOf.find(Id);
    if (Found != IndexOf.end())
    {
        RemoveAt(Found->second);
    }
}

void FNetReferenceHolders::ClearReferencesTo(std::span<const UObject* const> Targets, const AActor* Gone,
                                             std::span<AActor* const> Unlisted)
{
    FTargetMatch Match(Targets);
    for (size_t Index = 0; Index < Holders.size();)
    {
        FHolder& Holder = Holders[Index];
        AActor* Actor = Holder.Actor.Get();
        if (!Actor)
        {
            // The former last holder now sits at Index, so the loop visits the same index again;
            // advancing would skip it.
            RemoveAt(Index);
            continue;
        }
        ++Index;
        if (Actor == Gone || !Actor->GetIsReplicated() || Actor->IsGarbage())
        {
            continue;
        }
        // Must come before Holder.Components is used, since that list keeps raw pointers. Swapping
        // one component for another leaves the count alone but moves ComponentsAdded; a plain
        // removal shows in the count.
        if (Holder.ComponentsAdded != Actor->GetComponentsAdded() || Holder.ComponentCount != Actor->GetComponents().size())
        {
            ReadComponents(Holder, *Actor);
        }
        ClearReferencesIn(*Actor, *Holder.ActorReach, Match);
        for (const auto& [Component, Reach] : Holder.Components)
        {
            // The class test goes first because it reads nothing from the component.
            if (Match.CanHold(*Reach) && IsLiveReplicated(*Component))
            {
                ClearReferencesIn(*Component, *Reach, Match);
            }
        }
    }
    // These actors have no FHolder, so their components are walked afresh. They share Match, and
    // with it the answers already found for the listed ones.
    for (AActor* Actor : Unlisted)
    {
        if (Actor == Gone || !Actor->GetIsReplicated() || Actor->IsGarbage())
        {
            continue;
        }
        ClearReferencesIn(*Actor, ReachOf(Actor->GetClass()), Match);
        for (UActorComponent* Component : Actor->GetComponents())
        {
            if (IsLiveReplicated(*Component))
            {
                ClearReferencesIn(*Component, ReachOf(Component->GetClass()), Match);
            }
        }
    }
}
