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

void FNetServerReplicator::MoveReferences(FNetId Id, bool bOtherwise, bool bAll)
{
    ++ReferenceEpoch;
    MovesNow.Ids |= Id != 0 ? uint64(1) << (Id % 64) : 0;
    MovesNow.bOtherwise |= bOtherwise;
    MovesNow.bAll |= bAll;
}

void FNetServerReplicator::StartReferenceMoves()
{
    MovesBefore = MovesNow;
    MovesNow = FReferenceMoves();
    EpochAtLastPass = EpochAtPass;
    EpochAtPass = ReferenceEpoch;
}

bool FNetServerReplicator::ReferencesMovedFor(const FActorSnapshot& Snapshot) const
{
    if (Snapshot.ReferenceEpoch == ReferenceEpoch)
    {
        return false;
    }
    if (Snapshot.ReferenceEpoch < EpochAtLastPass)
    {
        return true;
    }
    const uint64 Ids = MovesNow.Ids | MovesBefore.Ids;
    const bool bOtherwise = MovesNow.bOtherwise || MovesBefore.bOtherwise;
    return MovesNow.bAll || MovesBefore.bAll || (Ids & Snapshot.NamedIds) != 0 || (bOtherwise && Snapshot.bNamedOtherwise);
}

// A reference names a replicated actor, or a component of one, by its net id; a placed actor, one
// that does not replicate, and their components otherwise.
void FNetServerReplicator::MoveReferencesOf(const AActor* Owner)
{
    const FServerActor* Known = Owner ? KnownEntry(*Owner) : nullptr;
    const bool bById = Known && !Owner->bNetStartup;
    MoveReferences(bById ? Known->Id : 0, !bById);
}

void FNetServerReplicator::NoteActorDestroyed(AActor& Actor)
{
    MoveReferencesOf(&Actor);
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
    MoveReferencesOf(Component.GetOwner());
    if (UWorld* World = Driver.GetWorld())
    {
        ClearReferencesTo(*World, {&Component}, nullptr);
    }
}
