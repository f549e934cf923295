// The server's clearing of replicated references to destroyed objects: only
// in the actors that can hold references, and in those spawned since the
// last pass.
#include "NetDriverInternals.h"

#include "World/Actor.h"
#include "World/World.h"

#include <algorithm>

namespace
{
std::vector<UActorComponent*> ReplicatedComponents(const AActor& Actor)
{
    std::vector<UActorComponent*> Found;
    for (UActorComponent* Component : Actor.GetComponents())
    {
        if (Component->bReplicates && !Component->IsGarbage())
        {
            Found.push_back(Component);
        }
    }
    return Found;
}

bool HasReferenceProperty(const UClass* Class)
{
    const std::vector<const FRepProperty*>& Properties = FNetClassInfo::Get(Class).GetProperties();
    return std::any_of(Properties.begin(), Properties.end(),
                       [](const FRepProperty* Property) { return Property->bHasObjectReferences; });
}

bool CanHoldReferences(const AActor& Actor)
{
    if (HasReferenceProperty(Actor.GetClass()))
    {
        return true;
    }
    const std::vector<UActorComponent*> Components = ReplicatedComponents(Actor);
    return std::any_of(Components.begin(), Components.end(),
                       [](const UActorComponent* Component) { return HasReferenceProperty(Component->GetClass()); });
}

// Nulls Object's replicated references to any of Targets.
void ClearReferencesIn(UObject& Object, const std::vector<const UObject*>& Targets)
{
    for (const FRepProperty* Property : FNetClassInfo::Get(Object.GetClass()).GetProperties())
    {
        if (!Property->bHasObjectReferences)
        {
            continue;
        }
        void* Value = Property->Value.Property.ContainerPtrToValuePtr(&Object);
        VNNetCodec::VisitReferences(Property->Value.Property, Value, [&Targets](const FProperty& Reference, void* Slot) {
            // Compared, never followed: the value may already dangle.
            const UObject* Held = Reference.GetObjectValue(Slot);
            if (std::find(Targets.begin(), Targets.end(), Held) != Targets.end())
            {
                Reference.SetObjectValue(Slot, nullptr);
            }
        });
    }
}

// Visits the replicated actors whose references a destroy must look at: the listed holders, and
// the actors spawned since the last replication pass (not listed yet).
template <class FVisit>
void ForEachPossibleHolder(std::unordered_set<FNetId>& ReferenceHolders,
                           const std::unordered_map<FNetId, FServerActor>& Entries, uint64 SeenSpawnSerial, UWorld& World,
                           const FVisit& Visit)
{
    for (auto It = ReferenceHolders.begin(); It != ReferenceHolders.end();)
    {
        const auto Known = Entries.find(*It);
        AActor* Holder = Known == Entries.end() ? nullptr : Known->second.Actor.Get();
        if (!Holder)
        {
            It = ReferenceHolders.erase(It);
            continue;
        }
        Visit(*Holder);
        ++It;
    }
    const std::vector<AActor*>& Actors = World.GetActors();
    auto Newer = std::upper_bound(Actors.begin(), Actors.end(), SeenSpawnSerial,
                                  [](uint64 Serial, const AActor* Actor) { return Serial < Actor->GetSpawnSerial(); });
    for (; Newer != Actors.end(); ++Newer)
    {
        Visit(**Newer);
    }
}

} // namespace

// Replicated references to destroyed objects (an actor and its components, or one component)
// become null, as they would after a garbage collection: nothing may read through them once
// the objects are freed. Gone, when set, is the destroyed actor: its own values are not looked at.
void FNetServerReplicator::ClearReferencesTo(UWorld& World, const std::vector<const UObject*>& Targets,
                                             const AActor* Gone)
{
    ForEachPossibleHolder(ReferenceHolders, Actors, SeenSpawnSerial, World, [&](AActor& Holder) {
        if (&Holder == Gone || !Holder.GetIsReplicated() || Holder.IsGarbage())
        {
            return;
        }
        ClearReferencesIn(Holder, Targets);
        for (UActorComponent* Component : ReplicatedComponents(Holder))
        {
            ClearReferencesIn(*Component, Targets);
        }
    });
}
// Relevancy with what the pass works out once: whether the connection owns the actor, its own

void FNetServerReplicator::ListIfHolder(FServerActor& Entry, const AActor& Actor)
{
    if (!Entry.bListedAsHolder && CanHoldReferences(Actor))
    {
        ReferenceHolders.insert(Entry.Id);
        Entry.bListedAsHolder = true;
    }
}

void FNetServerReplicator::NoteActorDestroyed(AActor& Actor)
{
    ++ReferenceEpoch;
    if (UWorld* World = Driver.GetWorld())
    {
        std::vector<const UObject*> Targets{&Actor};
        for (const UActorComponent* Component : Actor.GetComponents())
        {
            Targets.push_back(Component);
        }
        ClearReferencesTo(*World, Targets, &Actor);
    }
    const auto Found = IdByObject.find(Actor.GetUniqueID());
    if (Found == IdByObject.end())
    {
        if (Actor.bNetStartup && Actor.GetIsReplicated())
        {
            DestroyedStartupNames.push_back(Actor.GetName());
        }
        return;
    }
    const FNetId Id = Found->second;
    IdByObject.erase(Found);
    const auto Known = Actors.find(Id);
    if (Known != Actors.end() && Known->second.bStartup)
    {
        DestroyedStartupNames.push_back(Known->second.Name);
    }
    DestroyedIds.push_back(Id);
}

void FNetServerReplicator::NoteComponentDestroyed(UActorComponent& Component)
{
    ++ReferenceEpoch;
    if (UWorld* World = Driver.GetWorld())
    {
        ClearReferencesTo(*World, {&Component}, nullptr);
    }
}
