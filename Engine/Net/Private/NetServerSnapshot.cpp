// The server's snapshots: each actor's replicated state as bytes, brought up
// to date at the actor's turn by reading again only what was noted changed
// since the last look, and the class defaults a new client copy starts from.
#include "NetDriverInternals.h"
#include "NetUpdateWriter.h"

#include "Net/NetClassInfo.h"

#include "World/Actor.h"

#include <algorithm>

namespace
{
// Movement is held as the integers that WriteMovement later subtracts, so a change is judged on
// those: a shift too small to alter an integer is no movement at all.
void QuantizeMovement(const AActor& Actor, int64 (&Location)[3], uint16 (&Rotation)[3])
{
    const FVector Where = Actor.GetActorLocation();
    const FRotator Facing = Actor.GetActorRotation();
    Location[0] = VNNetCodec::QuantizeAxis(Where.X, VNNetProtocol::LocationScale);
    Location[1] = VNNetCodec::QuantizeAxis(Where.Y, VNNetProtocol::LocationScale);
    Location[2] = VNNetCodec::QuantizeAxis(Where.Z, VNNetProtocol::LocationScale);
    Rotation[0] = VNNetCodec::CompressAxis(Facing.Pitch);
    Rotation[1] = VNNetCodec::CompressAxis(Facing.Yaw);
    Rotation[2] = VNNetCodec::CompressAxis(Facing.Roll);
}

// Stores Now only when it differs and says whether it did, so that a caller can gather several
// results into one change flag.
template <class T>
bool Update(T& Kept, const T& Now)
{
    if (Kept == Now)
    {
        return false;
    }
    Kept = Now;
    return true;
}

// What the watch learns of one object a whole walk took.
void Watch(FSnapshotWatch& Watch, const UObject& Object, const AActor& Actor, const FNetClassInfo& Info)
{
    // One object with another replication root turns bTracked off for the whole actor, and it
    // stays off until RefreshWhole starts the flags over.
    Watch.bTracked &= Object.GetReplicationRoot() == &Actor;
    Watch.bReadsEveryLook |= Info.GetUnmarkedProperties() != 0;
    Watch.bHoldsReferences |= Info.GetReferenceProperties() != 0;
}
} // namespace

// Refreshes the snapshot at this place in the pass, then turns what changed into version numbers.
// KnownParts compares those with the versions a connection was sent to decide which sections an
// update can leave out.
void FNetServerReplicator::TakeSnapshot(size_t Index)
{
    AActor& Actor = *Pass.Actors[Index].first;
    FServerActor& Entry = *Pass.Entries[Index];
    Pass.Due[Index] = 1;
    // The floor keeps a frequency of zero from dividing by zero: such an actor is next due in
    // about 100 seconds, one at 20 in 0.05.
    Entry.NextUpdateTime = Driver.GetTime() + 1.0 / std::max(Actor.NetUpdateFrequency, 0.01f);
    // Version zero means no look has been taken yet. The first one raises the actor and component
    // versions whatever was found, since KnownParts reads a zero there as nothing known.
    const bool bFirst = Entry.Version == 0;
    const FSnapshotChange Change = RefreshSnapshot(Actor, Entry.Snapshot, bFirst);
    const bool bActorChanged = bFirst || Change.bRest;
    const bool bComponentsChanged = bFirst || Change.bComponents;
    if (bActorChanged || Change.bMoving || bComponentsChanged || Change.bMovement)
    {
        ++Entry.Version;
        // Location and rotation raise no version here: WriteMovement compares them directly with
        // each sent state, so an actor that only moved keeps its other sections out of the update.
        Entry.RestVersions.Actor += bActorChanged ? 1 : 0;
        Entry.RestVersions.Moving += Change.bMoving ? 1 : 0;
        Entry.RestVersions.Components += bComponentsChanged ? 1 : 0;
        // The shared deltas lead to the snapshot as it was. DeltaFor finds them by starting state
        // and group alone, so any left here would be sent with old bytes.
        VNNetUpdate::ForgetDeltas(Entry);
    }
    // Whether it can hold references changes only with its replicated components.
    if (bComponentsChanged)
    {
        ListIfHolder(Entry, Actor);
    }
}

// Compares owner, roles and movement at every look, then picks the cheapest way to the properties:
// a whole walk, a read of the held objects that need it, or no read at all. Change gathers the
// outcome for TakeSnapshot.
FNetServerReplicator::FSnapshotChange FNetServerReplicator::RefreshSnapshot(AActor& Actor, FActorSnapshot& Snapshot,
                                                                            bool bFresh)
{
    FNetReferenceMap References(Driver);
    FSnapshotChange Change;
    // Asked while the snapshot still carries the epoch of its last look; the next statement
    // overwrites it.
    const bool bReferencesMoved = bFresh || ReferencesMovedFor(Snapshot);
    Snapshot.ReferenceEpoch = ReferenceEpoch;
    // The same owner can come to be written with other bytes, so a moved reference calls for a
    // rewrite even when the pointer is equal. Only differing bytes then count as a change.
    if (bReferencesMoved || Actor.GetOwner() != Snapshot.Owner)
    {
        Snapshot.Owner = Actor.GetOwner();
        FNetWriter& Owner = ScratchWriter;
        Owner.Reset();
        References.WriteReference(Owner, Snapshot.Owner);
        // A view into the scratch writer, good only until that writer is used again, which is why
        // the snapshot takes a copy.
        const std::string_view OwnerBytes(reinterpret_cast<const char*>(Owner.GetData().data()), Owner.Num());
        if (OwnerBytes != Snapshot.OwnerBytes)
        {
            Snapshot.OwnerBytes.assign(OwnerBytes);
            Change.bRest = true;
        }
    }
    // The |= runs Update even when bRest is already true. A short-circuiting || would skip the
    // store and leave an old value in the snapshot.
    Change.bRest |= Update(Snapshot.TopOwner, static_cast<const AActor*>(Actor.GetTopOwner()));
    Change.bRest |= Update(Snapshot.RemoteRole, Actor.GetRemoteRole());
    int64 Location[3];
    uint16 Rotation[3];
    QuantizeMovement(Actor, Location, Rotation);
    Change.bMovement |= Update(Snapshot.bReplicateMovement, static_cast<bool>(Actor.bReplicateMovement));
    if (!std::equal(std::begin(Location), std::end(Location), std::begin(Snapshot.Location)) ||
        !std::equal(std::begin(Rotation), std::end(Rotation), std::begin(Snapshot.Rotation)))
    {
        std::copy(std::begin(Location), std::end(Location), std::begin(Snapshot.Location));
        std::copy(std::begin(Rotation), std::end(Rotation), std::begin(Snapshot.Rotation));
        Change.bMovement = true;
    }

    // Nothing noted on the actor: its objects are the ones the snapshot holds, with no marks.
    const FSnapshotWatch& Watch = Snapshot.Watch;
    // Taken once and handed on to RefreshHeld, so the choice of walk and the choice of objects
    // rest on the same notes.
    const uint32 Notes = Actor.TakeReplicationNotes();
    // RefreshHeld follows the stored object pointers unchecked, so any sign of a different set
    // must lead to the whole walk. The count alone would miss a swap: one component removed and
    // one added leaves four at four.
    if (bFresh || !Watch.bTracked || (Notes & RF_ReplicatedSetChanged) != 0 ||
        Actor.GetComponentsAdded() != Watch.ComponentsAdded || Actor.GetComponents().size() != Watch.ComponentCount)
    {
        RefreshWhole(Actor, Snapshot, bFresh, bReferencesMoved, References, Change);
    }
    else if ((Notes & RF_ReplicatedMarkBelow) != 0 || Watch.bReadsEveryLook || (bReferencesMoved && Watch.bHoldsReferences))
    {
        RefreshHeld(Actor, Snapshot, Notes, bReferencesMoved, References, Change);
    }
    // Read again whole, the references name what they name now; read in part, also what they did.
    Snapshot.NamedIds = References.NamedIds | (bReferencesMoved ? 0 : Snapshot.NamedIds);
    Snapshot.bNamedOtherwise = References.bNamedOtherwise || (!bReferencesMoved && Snapshot.bNamedOtherwise);
    return Change;
}

// Reads the objects the snapshot already holds, without walking the actor's component list or
// asking for sub-objects. It relies on the watch's class infos lying in the same order as the
// snapshot's entries, as the last RefreshWhole left them.
void FNetServerReplicator::RefreshHeld(AActor& Actor, FActorSnapshot& Snapshot, uint32 Notes, bool bReferencesMoved,
                                       FNetReferenceMap& References, FSnapshotChange& Change)
{
    // An object is read when the root's notes name it, or when its fields are read regardless.
    const auto Needs = [&](const FNetClassInfo& Info, bool bMarked) {
        return bMarked || Info.GetUnmarkedProperties() != 0 || (bReferencesMoved && Info.GetReferenceProperties() != 0);
    };
    const FSnapshotWatch& Watch = Snapshot.Watch;
    // The actor has no place of its own among the held objects, so a mark noted anywhere below is
    // enough to have it read.
    if (Needs(*Watch.ActorInfo, (Notes & RF_ReplicatedMarkBelow) != 0))
    {
        const VNNetDriver::FShadowChange Own = VNNetDriver::RefreshShadow(
            Snapshot.Properties, Actor, *Watch.ActorInfo, References, ScratchShadow, false, bReferencesMoved);
        Change.bRest |= Own.bRest;
        Change.bMoving |= Own.bMoving;
    }
    const auto Refresh = [&](FObjectShadow& Shadow, UObject& Object, const FNetClassInfo& Info, size_t Place) {
        if (Needs(Info, (Notes & UObject::HeldMarkOf(Place)) != 0))
        {
            const VNNetDriver::FShadowChange Found =
                VNNetDriver::RefreshShadow(Shadow, Object, Info, References, ScratchShadow, false, bReferencesMoved);
            // Moving properties are told apart only for the actor itself; on a component or
            // sub-object they count as an ordinary component change.
            Change.bComponents |= Found.bRest || Found.bMoving;
        }
    };
    const size_t Components = Snapshot.Components.size();
    for (size_t Index = 0; Index < Components; ++Index)
    {
        auto& [Component, Values] = Snapshot.Components[Index];
        Refresh(Values, *Component, *Watch.ComponentInfos[Index], Index);
    }
    for (size_t Index = 0; Index < Snapshot.Subobjects.size(); ++Index)
    {
        FSubobjectSnapshot& Sub = Snapshot.Subobjects[Index];
        // Places must be counted as RefreshWhole gave them out: with three components, the second
        // sub-object asks for the mark of place 3 + 1 = 4.
        Refresh(Sub.Values, *Sub.Object, *Watch.SubobjectInfos[Index], Components + Index);
    }
}

// Walks the actor's components and their sub-objects afresh, refilling the snapshot's entries by
// position and rebuilding the watch beside them. An entry that now holds another object is read as
// new.
void FNetServerReplicator::RefreshWhole(AActor& Actor, FActorSnapshot& Snapshot, bool bFresh, bool bReferencesMoved,
                                        FNetReferenceMap& References, FSnapshotChange& Change)
{
    FSnapshotWatch& Watch = Snapshot.Watch;
    Watch.ActorInfo = &FNetClassInfo::Get(Actor.GetClass());
    Watch.ComponentInfos.clear();
    Watch.SubobjectInfos.clear();
    Watch.ComponentsAdded = Actor.GetComponentsAdded();
    Watch.ComponentCount = Actor.GetComponents().size();
    // Starting values for the gathering that follows: each object walked can only clear the first
    // flag and only set the other two.
    Watch.bTracked = true;
    Watch.bReadsEveryLook = false;
    Watch.bHoldsReferences = false;
    ::Watch(Watch, Actor, Actor, *Watch.ActorInfo);

    const VNNetDriver::FShadowChange Own = VNNetDriver::RefreshShadow(
        Snapshot.Properties, Actor, *Watch.ActorInfo, References, ScratchShadow, bFresh, bReferencesMoved);
    Change.bRest |= Own.bRest;
    Change.bMoving |= Own.bMoving;

    size_t ComponentsTaken = 0;
    size_t SubobjectsTaken = 0;
    std::vector<UObject*>& Subobjects = ScratchSubobjects;
    const auto Refresh = [&](FObjectShadow& Shadow, UObject& Object, const FNetClassInfo& Info, bool bNew) {
        ::Watch(Watch, Object, Actor, Info);
        const VNNetDriver::FShadowChange Found =
            VNNetDriver::RefreshShadow(Shadow, Object, Info, References, ScratchShadow, bNew, bReferencesMoved);
        // A new object is a change even if its bytes match the old entry's, because
        // WriteNewComponents is reached only when the component version has moved.
        Change.bComponents |= bNew || Found.bRest || Found.bMoving;
    };
    for (UActorComponent* Component : Actor.GetComponents())
    {
        if (!Component->bReplicates || Component->IsGarbage())
        {
            continue;
        }
        if (ComponentsTaken == Snapshot.Components.size())
        {
            Snapshot.Components.emplace_back();
        }
        auto& [Known, Values] = Snapshot.Components[ComponentsTaken++];
        // Entries are matched by position, not searched for. If A leaves the list A, B, C, then B
        // meets A's entry and C meets B's, and both are read as new.
        const bool bNewComponent = bFresh || Known != Component;
        Known = Component;
        const FNetClassInfo& Info = FNetClassInfo::Get(Component->GetClass());
        Watch.ComponentInfos.push_back(&Info);
        Refresh(Values, *Component, Info, bNewComponent);
        // One scratch list serves every component, so it is emptied first; otherwise an earlier
        // component's sub-objects could be taken for this one's.
        Subobjects.clear();
        Component->GetReplicatedSubobjects(Subobjects);
        // Sub-objects past the limit are left out. Null and skipped entries still use up places
        // towards it.
        const size_t Count = std::min<size_t>(Subobjects.size(), VNNetProtocol::MaxSubobjects);
        for (size_t Index = 0; Index < Count; ++Index)
        {
            UObject* Object = Subobjects[Index];
            if (!Object || Object->IsGarbage())
            {
                continue;
            }
            const FNetClassInfo& SubInfo = FNetClassInfo::Get(Object->GetClass());
            if (SubInfo.GetProperties().empty())
            {
                continue;
            }
            if (SubobjectsTaken == Snapshot.Subobjects.size())
            {
                Snapshot.Subobjects.emplace_back();
            }
            FSubobjectSnapshot& Sub = Snapshot.Subobjects[SubobjectsTaken++];
            const bool bNewSubobject = bFresh || Sub.Component != Component || Sub.Index != Index || Sub.Object != Object;
            Sub.Component = Component;
            // The index is the place in the component's own list, gaps included: X, null, Y are
            // held as 0 and 2. WriteSubobject looks up what a connection has by this number, so
            // closing the gaps would shift the later ones.
            Sub.Index = Index;
            Sub.Object = Object;
            Watch.SubobjectInfos.push_back(&SubInfo);
            Refresh(Sub.Values, *Object, SubInfo, bNewSubobject);
        }
    }
    // Catches objects that dropped off the end, which no entry above reports. It has to come
    // before the resizes, which make the sizes equal.
    Change.bComponents |= ComponentsTaken != Snapshot.Components.size() || SubobjectsTaken != Snapshot.Subobjects.size();
    Snapshot.Components.resize(ComponentsTaken);
    Snapshot.Subobjects.resize(SubobjectsTaken);
    // Each held object's place, components first, so its marks name it on the actor. An object
    // held twice has one place for two entries: such an actor is walked whole at every look.
    for (size_t Index = 0; Index < ComponentsTaken; ++Index)
    {
        Snapshot.Components[Index].first->SetReplicationHeldPlace(Index);
    }
    for (size_t Index = 0; Index < SubobjectsTaken; ++Index)
    {
        UObject* Object = Snapshot.Subobjects[Index].Object;
        for (size_t Before = 0; Before < Index; ++Before)
        {
            Watch.bTracked &= Snapshot.Subobjects[Before].Object != Object;
        }
        // Given out only after the walk, because a sub-object's place depends on the final number
        // of components.
        Object->SetReplicationHeldPlace(ComponentsTaken + Index);
    }
}

// Fills a snapshot outright, comparing nothing and reporting no change. It takes no replication
// notes, sets no held places and leaves the watch and epoch alone, so it does not disturb the look
// RefreshSnapshot will take at the same actor.
void FNetServerReplicator::MakeSnapshotInto(AActor& Actor, FActorSnapshot& Snapshot)
{
    FNetReferenceMap References(Driver);
    FNetWriter& Owner = ScratchWriter;
    Owner.Reset();
    Snapshot.Owner = Actor.GetOwner();
    References.WriteReference(Owner, Snapshot.Owner);
    Snapshot.OwnerBytes.assign(reinterpret_cast<const char*>(Owner.GetData().data()), Owner.Num());
    Snapshot.TopOwner = Actor.GetTopOwner();
    Snapshot.RemoteRole = Actor.GetRemoteRole();
    Snapshot.bReplicateMovement = Actor.bReplicateMovement;
    QuantizeMovement(Actor, Snapshot.Location, Snapshot.Rotation);
    VNNetDriver::SnapshotInto(Snapshot.Properties, Actor, FNetClassInfo::Get(Actor.GetClass()), References);
    size_t ComponentsTaken = 0;
    size_t SubobjectsTaken = 0;
    std::vector<UObject*>& Subobjects = ScratchSubobjects;
    for (UActorComponent* Component : Actor.GetComponents())
    {
        if (!Component->bReplicates || Component->IsGarbage())
        {
            continue;
        }
        // Reused in place, like the rest of the snapshot.
        if (ComponentsTaken == Snapshot.Components.size())
        {
            Snapshot.Components.emplace_back();
        }
        auto& [Taken, Values] = Snapshot.Components[ComponentsTaken++];
        Taken = Component;
        VNNetDriver::SnapshotInto(Values, *Component, FNetClassInfo::Get(Component->GetClass()), References);
        Subobjects.clear();
        Component->GetReplicatedSubobjects(Subobjects);
        const size_t Count = std::min<size_t>(Subobjects.size(), VNNetProtocol::MaxSubobjects);
        for (size_t Index = 0; Index < Count; ++Index)
        {
            UObject* Object = Subobjects[Index];
            // The same conditions as in RefreshWhole; the two must agree, or one actor would yield
            // different sets of sub-objects depending on the path taken.
            if (Object && !Object->IsGarbage() && !FNetClassInfo::Get(Object->GetClass()).GetProperties().empty())
            {
                if (SubobjectsTaken == Snapshot.Subobjects.size())
                {
                    Snapshot.Subobjects.emplace_back();
                }
                FSubobjectSnapshot& Sub = Snapshot.Subobjects[SubobjectsTaken++];
                Sub.Component = Component;
                Sub.Index = Index;
                Sub.Object = Object;
                VNNetDriver::SnapshotInto(Sub.Values, *Object, FNetClassInfo::Get(Object->GetClass()), References);
            }
        }
    }
    // Drops entries left over from a longer earlier use of this snapshot.
    Snapshot.Components.resize(ComponentsTaken);
    Snapshot.Subobjects.resize(SubobjectsTaken);
    Snapshot.NamedIds = References.NamedIds;
    Snapshot.bNamedOtherwise = References.bNamedOtherwise;
}

// Made on the first request for a class and kept from then on. A class without a default object
// gets an empty shadow, which is kept as well, so the lookup succeeds next time.
const FObjectShadow& FNetServerReplicator::BaselineOf(const UClass* Class)
{
    auto Found = Baselines.find(Class);
    if (Found == Baselines.end())
    {
        FObjectShadow Baseline;
        if (const UObject* Defaults = Class->GetDefaultObject())
        {
            FNetReferenceMap References(Driver);
            Baseline = VNNetDriver::Snapshot(*Defaults, FNetClassInfo::Get(Class), References);
        }
        Found = Baselines.emplace(Class, std::move(Baseline)).first;
    }
    return Found->second;
}
