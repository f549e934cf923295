// FNetServerReplicator: the server's side of replication. It gives each
// replicated actor of the world a net id and a channel slot, takes a snapshot
// of each actor at its update rate (shared by every connection), and each
// frame brings every open connection up to date: openings for what became
// relevant, the updates due within the connection's bandwidth, closings for
// what left. It also clears replicated references to destroyed objects.
// Owned by its net driver; the connections own their channels.
#pragma once
#include "Net/NetBuffer.h"
#include "Net/NetTypes.h"

#include "NetReferenceHolders.h"
#include "NetRelevancyGrid.h"
#include "NetReplicationPass.h"
#include "NetSentState.h"

#include "Object/MulticastDelegate.h"

#include <string>
#include <unordered_map>
#include <vector>

class AActor;
class FNetReferenceMap;
class UActorComponent;
class UClass;
class UNetConnection;
class UNetDriver;
class UObject;
class UWorld;

class FNetServerReplicator
{
public:
    explicit FNetServerReplicator(UNetDriver& InDriver) : Driver(InDriver) {}

    // Follows World's destroys; StopListening removes the listeners (World still alive).
    void Listen(UWorld& World);
    void StopListening(UWorld& World);

    // The actor's net id, given the first time it is asked for.
    FNetId EnsureNetId(AActor& Actor) { return EnsureEntry(Actor).Id; }
    // 0 when Actor has none.
    FNetId FindNetId(const AActor& Actor) const;
    AActor* FindActor(FNetId Id) const;
    bool IsOpenOn(const UNetConnection& Connection, FNetId Id) const;
    // The same for Actor, given a net id the first time it is asked for.
    bool IsOpenOn(const UNetConnection& Connection, AActor& Actor);

    // One frame's pass over every open connection; DeltaSeconds since the last.
    void Replicate(double DeltaSeconds);
    // Opens Actor on Connection now (before a call that names it); false when it cannot go.
    bool OpenActorNow(UNetConnection& Connection, AActor* Actor);
    // A call's actor as every connection it may go to is asked about: its entry looked up once, so
    // each connection costs one channel lookup. Actor is live (not garbage) and stays so meanwhile.
    struct FCallActor
    {
        AActor* Actor = nullptr;
        FNetId Id = 0;
        uint32 Slot = 0;
        bool bCanGo = false;
    };
    FCallActor PrepareCall(AActor& Actor);
    // Replicated, and neither going nor gone.
    static bool CanReplicate(const AActor& Actor);
    bool IsOpenOn(const UNetConnection& Connection, const FCallActor& Call) const;
    // OpenActorNow for the prepared actor.
    bool OpenActorNow(UNetConnection& Connection, const FCallActor& Call);
    // A joining connection hears which placed actors are gone.
    void SendDestroyedStartupActors(UNetConnection& Connection) const;

    void NoteActorDestroyed(AActor& Actor);
    // A component destroyed on its own: replicated references to it become null.
    void NoteComponentDestroyed(UActorComponent& Component);

private:
    FServerActor& EnsureEntry(AActor& Actor);
    // Actor's entry, null when it has none.
    FServerActor* KnownEntry(const AActor& Actor) const;
    // The actor's latest snapshot (its version moves on when it differs).
    void TakeSnapshot(size_t Index);
    // What a look at an actor found changed: owner or role or a property (Rest), a property that
    // goes with the movement (Moving), its components or their sub-objects, or its movement.
    struct FSnapshotChange
    {
        bool bRest = false;
        bool bMoving = false;
        bool bComponents = false;
        bool bMovement = false;
    };
    // Brings Snapshot up to Actor, reading again only what was marked changed since the last look
    // (everything when bFresh, or for a component or sub-object new in its place).
    FSnapshotChange RefreshSnapshot(AActor& Actor, FActorSnapshot& Snapshot, bool bFresh);
    // Walks Actor's components and sub-objects as they are now, and tells the snapshot's watch
    // what it found.
    void RefreshWhole(AActor& Actor, FActorSnapshot& Snapshot, bool bFresh, bool bReferencesMoved,
                      FNetReferenceMap& References, FSnapshotChange& Change);
    // Reads again the objects the snapshot holds that Notes (the actor's) name as marked, and
    // those read regardless.
    void RefreshHeld(AActor& Actor, FActorSnapshot& Snapshot, uint32 Notes, bool bReferencesMoved,
                     FNetReferenceMap& References, FSnapshotChange& Change);
    // A whole snapshot of Actor, its marks left alone (for an opening out of turn).
    void MakeSnapshotInto(AActor& Actor, FActorSnapshot& Snapshot);
    const FObjectShadow& BaselineOf(const UClass* Class);
    const FSentStateRef& StartStateFor(const AActor& Actor);
    FActorChannel& WriteOpen(UNetConnection& Connection, AActor& Actor, FNetId Id, uint32 Slot,
                             const FActorSnapshot& Now, const FSharedDelta* Shared);
    void CloseDestroyedActors();
    void RetireLeftOut();
    // Fills the pass with the world's replicated actors and takes the snapshots that are due.
    void BeginPass(UWorld& World);
    // Lists what changed among the actors relevant to every connection since the last pass.
    void NoteAlwaysRelevant();
    void ReplicateTo(UNetConnection& Connection);
    void SendWithinBudget(UNetConnection& Connection, const FVector& View);
    void WritePending(UNetConnection& Connection, FPendingSend& Send);
    void SendPending(UNetConnection& Connection, const FPendingSend& Send);
    // Lists the actor among those whose references a destroy looks at, when it can hold any.
    void ListIfHolder(FServerActor& Entry, AActor& Actor);
    void ClearReferencesTo(UWorld& World, const std::vector<const UObject*>& Targets, const AActor* Gone);
    // A move of what references' bytes say: for the actor with net id Id (0: none), for objects
    // named otherwise, or for anything (bAll).
    void MoveReferences(FNetId Id, bool bOtherwise, bool bAll = false);
    // The moves since the pass before this one begin anew.
    void StartReferenceMoves();
    // Whether a snapshot's references must be read again for the moves since it read them.
    bool ReferencesMovedFor(const FActorSnapshot& Snapshot) const;
    // How a destroy of an object of Owner's (or of Owner) moves the references naming it.
    void MoveReferencesOf(const AActor* Owner);

    UNetDriver& Driver;
    // The listeners on the world's destroys, removed when the driver goes.
    FDelegateHandle ActorDestroyedListener;
    FDelegateHandle ComponentDestroyedListener;
    std::unordered_map<FNetId, FServerActor> Actors;
    // By object index: the slot plus one of the entry last given to the object there (it may since
    // have gone, or the index gone to another object); and by slot, the entry holding it, null when
    // free. Flat, so that finding an actor's entry costs no hashing.
    std::vector<uint32> SlotByObject;
    std::vector<FServerActor*> EntryBySlot;
    FNetId NextId = 1;
    // Passes so far, and the seconds of the last: far actors' turns count by them.
    uint64 PassCount = 0;
    double PassSeconds = 0.0;
    // Channel table slots: how many were ever given out, and those given back.
    uint32 SlotCount = 0;
    std::vector<uint32> FreeSlots;
    std::vector<std::string> DestroyedStartupNames;
    std::vector<FNetId> DestroyedIds;
    // Replicated actors that can hold references (a reference property in their class or in a
    // replicated component's), and the spawn serial of the newest actor the last replication pass
    // saw: a destroy clears references in these and in actors spawned since, never in the rest.
    FNetReferenceHolders ReferenceHolders;
    uint64 SeenSpawnSerial = 0;
    // Moves on whenever what a reference's bytes say may have changed without its field: an actor
    // or component destroyed, a replicated actor new to the server, or one that stopped replicating.
    // A snapshot reads its references again only when it last read them at another count and one
    // of the moves since could touch what it named.
    uint64 ReferenceEpoch = 1;
    // What the moves touched, in the terms of FNetReferenceMap: those since this pass began, and
    // those of the pass before, with the counts at which the two began. A snapshot read before
    // both reads its references again whatever moved.
    struct FReferenceMoves
    {
        uint64 Ids = 0;
        bool bOtherwise = false;
        bool bAll = false;
    };
    FReferenceMoves MovesNow;
    FReferenceMoves MovesBefore;
    uint64 EpochAtPass = 0;
    uint64 EpochAtLastPass = 0;
    // The replicated actors of the last pass, in flat arrays and by where they stand (both kept to
    // reuse their room).
    FReplicationPass Pass;
    FNetRelevancyGrid RelevancyGrid;
    // The open connections' own actors this pass (room kept).
    std::vector<const AActor*> Owners;
    // By slot: the last pass its actor (by id) was relevant to every connection, its version and the
    // time then; and the slots and ids of those actors in the last pass.
    struct FAlwaysMark
    {
        FNetId Id = 0;
        uint64 Pass = 0;
        uint64 Version = 0;
        double Time = 0.0;
    };
    std::vector<FAlwaysMark> AlwaysBySlot;
    std::vector<std::pair<uint32, FNetId>> LastAlways;
    // Room for an object's bytes being read again; swapped with its shadow when they differ.
    FObjectShadow ScratchShadow;
    // Room for the owner reference a snapshot writes, and for a component's sub-objects.
    FNetWriter ScratchWriter;
    std::vector<UObject*> ScratchSubobjects;
    // Property bytes of each class's default object: what a new client copy starts with.
    std::unordered_map<const UClass*, FObjectShadow> Baselines;
    // What a connection starts from before an actor's opening: the class defaults for a spawned
    // actor, nothing for a placed one (the client has its own copy from the map).
    std::unordered_map<const UClass*, FSentStateRef> StartStates;
    FSentStateRef PlacedStartState;
};
