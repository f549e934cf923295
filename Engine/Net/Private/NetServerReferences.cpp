// The server's clearing of replicated references to destroyed objects: only
// in the actors that can hold references (FNetReferenceHolders), and in those
// spawned since the last pass.
#include "NetDriverInternals.h"

#include "World/Actor.h"
#include "World/World.h"

#include <algorithm>

// Replicated references to destroyed objects (an actor and its components, or one component)
// become null, as they would after a garbage collection: nothing may read through them once
// the objects are freed. Gone, when set, is the destroyed actor: its own values are not looked at.
// The actors spawned since the last replication pass are not listed yet: they are looked at too.
void FNetServerReplicator::ClearReferencesTo(UWorld& World, const std::vector<const UObject*>& Targets,
                                             const AActor* Gone)
{
    const std::vector<AActor*>& Actors = World.GetActors();
    const auto Newer = std::upper_bound(Actors.begin(), Actors.end(), SeenSpawnSerial,
                                        [](uint64 Serial, const AActor* Actor) { return Serial < Actor->GetSpawnSerial(); });
    ReferenceHolders.ClearReferencesTo(Targets, Gone, std::span<AActor* const>(Newer, Actors.end()));
}

void FNetServerReplicator::ListIfHolder(FServerActor& Entry, AActor& Actor)
{
    if (!Entry.bListedAsHolder && FNetReferenceHolders::CanHoldReferences(Actor))
    {
        ReferenceHolders.List(Entry.Id, Actor);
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
    const FServerActor* Known = KnownEntry(Actor);
    if (!Known)
    {
        if (Actor.bNetStartup && Actor.GetIsReplicated())
        {
            DestroyedStartupNames.push_back(Actor.GetName());
        }
        return;
    }
    SlotByObject[Actor.GetUniqueID()] = 0;
    if (Known->bStartup)
    {
        DestroyedStartupNames.push_back(Known->Name);
    }
    DestroyedIds.push_back(Known->Id);
}

void FNetServerReplicator::NoteComponentDestroyed(UActorComponent& Component)
{
    ++ReferenceEpoch;
    if (UWorld* World = Driver.GetWorld())
    {
        ClearReferencesTo(*World, {&Component}, nullptr);
    }
}
