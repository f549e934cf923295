// The server's side of replication: which actors each connection gets, their
// opening state, then at each actor's update rate only what changed for that
// connection, and their closing.
#include "NetBandwidth.h"
#include "NetDriverInternals.h"
#include "NetUpdateWriter.h"
#include "NetRelevancyGrid.h"

#include "Net/NetClassInfo.h"

#include "World/Actor.h"
#include "World/World.h"

#include "Core/Log.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>

VN_DECLARE_LOG_CATEGORY_EXTERN(LogNet);

namespace
{
// An actor out of a connection's relevancy this long is closed there.
constexpr double RelevancyTimeoutSeconds = 1.0;

// The bytes an opening adds to its body: id, flags, name and transform (near enough for a budget).
size_t OpenHeaderBytes(const AActor& Actor)
{
    return 16 + 9 * sizeof(double) + (Actor.bNetStartup ? Actor.GetName() : Actor.GetClass()->GetName()).size();
}

// Opens Actor on Connection with Now; Shared, when set, is the opening's body as the actor's entry

void WriteClose(UNetConnection& Connection, FNetId Id, uint32 Slot, bool bDestroyed)
{
    const uint8 Destroyed = bDestroyed ? 1 : 0;
    VNNetDriver::QueueActorMessage(Connection, ENetMessage::ActorClose, Id, std::span(&Destroyed, 1));
    Connection.Internals().Channels.Remove(Slot, Id);
}

void WriteDestroyStartup(UNetConnection& Connection, const std::string& Name)
{
    FNetWriter Payload;
    Payload.WriteString(Name);
    VNNetDriver::Queue(Connection, ENetLane::Reliable, ENetMessage::DestroyStartup, Payload);
}

// Whether a connection should have the actor, given whether it owns it, the connection's own
// actor and where it looks from.
bool IsRelevantTo(const FNetRelevancyFacts& Actor, bool bOwned, const AActor* Owning, const FVector& View)
{
    if (Actor.Actor == Owning)
    {
        return true;
    }
    if (Actor.bOnlyRelevantToOwner)
    {
        return bOwned;
    }
    if (bOwned || Actor.bAlwaysRelevant)
    {
        return true;
    }
    return FVector::DistSquared(Actor.Location, View) <= Actor.CullDistanceSquared;
}

// Relevant to every connection whatever its view or owner.
bool IsForEveryone(const FNetRelevancyFacts& Actor)
{
    return Actor.bAlwaysRelevant && !Actor.bOnlyRelevantToOwner;
}

} // namespace

// The actors a connection must look at, in the world's order (opens keep the order they had): the
// ones the grid finds near its view or tied to it, every one it has open behind the front, and of
// those relevant to every connection, all when bAll, else only the ones that changed for it. Its
// channels whose actor is gone go to Pass.Gone.

namespace
{
// How far ahead a walk asks for the lines it will read: enough for them to come from memory
// meanwhile (at a full server they are cold each frame).
constexpr size_t LookAhead = 4;

void GatherCandidates(const FNetRelevancyGrid& Grid, FReplicationPass& Pass, const UNetConnection& Connection,
                      const FVector& View, bool bAll)
{
    std::vector<size_t>& Out = Pass.Candidates;
    Out.clear();
    Pass.Gone.clear();
    Grid.Gather(View, Connection.GetOwningActor(), Out);
    const FConnectionInternals& Internals = Connection.Internals();
    const auto Look = [&](const FActorChannel& Channel) {
        if (const uint32 Index = Pass.IndexOf(Channel.Slot, Channel.Id); Index != FReplicationPass::NoIndex)
        {
            Out.push_back(Index);
        }
        else
        {
            Pass.Gone.emplace_back(Channel.Id, Channel.Slot);
        }
    };
    if (bAll)
    {
        const std::vector<size_t>& Always = Grid.AlwaysRelevant();
        Out.insert(Out.end(), Always.begin(), Always.end());
        for (const FActorChannel& Channel : Internals.Channels)
        {
            Look(Channel);
        }
    }
    else
    {
        Out.insert(Out.end(), Pass.AlwaysChanged.begin(), Pass.AlwaysChanged.end());
        Out.insert(Out.end(), Pass.AlwaysLeft.begin(), Pass.AlwaysLeft.end());
        for (const auto& [Slot, Id] : Internals.AlwaysWaiting)
        {
            // One gone meanwhile is in AlwaysGone.
            if (const uint32 Index = Pass.IndexOf(Slot, Id); Index != FReplicationPass::NoIndex)
            {
                Out.push_back(Index);
            }
        }
        for (const auto& [Id, Slot] : Pass.AlwaysGone)
        {
            if (Internals.Channels.Contains(Slot, Id))
            {
                Pass.Gone.emplace_back(Id, Slot);
            }
        }
        const std::span<const FActorChannel> Back = Internals.Channels.Back();
        for (size_t At = 0; At < Back.size(); ++At)
        {
            if (At + LookAhead < Back.size())
            {
                Pass.PrefetchSlot(Back[At + LookAhead].Slot);
            }
            Look(Back[At]);
        }
    }
    // Sorted: a connection's candidates are few beside the world's actors.
    std::sort(Out.begin(), Out.end());
    Out.erase(std::unique(Out.begin(), Out.end()), Out.end());
}
// When the connection's budget cannot take everything due, the most urgent go first; openings
// count their wait from when they were first put off. Equal priorities keep the world's order
// (the pending list is in it).
void RankPending(FReplicationPass& Pass, UNetConnection& Connection, const FVector& View, double Now)
{
    const AActor* Owning = Connection.GetOwningActor();
    auto& WaitingSince = Connection.Internals().OpenWaitingSince;
    for (FPendingSend& Send : Pass.Pending)
    {
        const FNetRelevancyFacts& Facts = Pass.Facts[Send.Index];
        if (Send.bOpen)
        {
            Send.Waited = Now - WaitingSince.emplace(Pass.Actors[Send.Index].second, Now).first->second;
        }
        const bool bOwned = Owning && Facts.TopOwner == Owning;
        Send.Priority = VNNetBandwidth::PriorityOf(Facts.Location, Facts.NetPriority, bOwned, View, Send.Waited);
    }
    std::sort(Pass.Pending.begin(), Pass.Pending.end(), [](const FPendingSend& A, const FPendingSend& B) {
        return A.Priority != B.Priority ? A.Priority > B.Priority : A.Index < B.Index;
    });
}

} // namespace

namespace VNNetDriver
{
bool IsRelevant(const AActor& Actor, const UNetConnection& Connection)
{
    return IsRelevant(FNetRelevancyFacts::Of(Actor), Connection);
}

bool IsRelevant(const FNetRelevancyFacts& Facts, const UNetConnection& Connection)
{
    const AActor* Owning = Connection.GetOwningActor();
    return IsRelevantTo(Facts, Owning && Facts.TopOwner == Owning, Owning, Connection.GetViewLocation());
}

bool IsOwnedBy(const AActor* Actor, const UNetConnection& Connection)
{
    const AActor* Owning = Connection.GetOwningActor();
    return Owning && Actor && Actor->GetTopOwner() == Owning;
}

} // namespace VNNetDriver

FNetId FNetServerReplicator::FindNetId(const AActor& Actor) const
{
    const FServerActor* Entry = Actor.IsGarbage() ? nullptr : KnownEntry(Actor);
    return Entry ? Entry->Id : 0;
}

FServerActor* FNetServerReplicator::KnownEntry(const AActor& Actor) const
{
    const int32 Object = Actor.GetUniqueID();
    const uint32 Held = Object >= 0 && static_cast<size_t>(Object) < SlotByObject.size() ? SlotByObject[Object] : 0;
    FServerActor* Entry = Held != 0 && Held <= EntryBySlot.size() ? EntryBySlot[Held - 1] : nullptr;
    // The same object, not one since put in its place.
    return Entry && Entry->Actor == TWeakObjectPtr<AActor>(&Actor) ? Entry : nullptr;
}

AActor* FNetServerReplicator::FindActor(FNetId Id) const
{
    const auto Found = Actors.find(Id);
    return Found == Actors.end() ? nullptr : Found->second.Actor.Get();
}

void FNetServerReplicator::Listen(UWorld& World)
{
    ActorDestroyedListener = World.OnActorDestroyed.AddLambda([Weak = TWeakObjectPtr<UNetDriver>(&Driver)](AActor* Actor) {
        if (UNetDriver* Owner = Weak.Get(); Owner && Actor)
        {
            Owner->ServerReplicator().NoteActorDestroyed(*Actor);
        }
    });
    ComponentDestroyedListener =
        World.OnComponentDestroyed.AddLambda([Weak = TWeakObjectPtr<UNetDriver>(&Driver)](UActorComponent* Component) {
            if (UNetDriver* Owner = Weak.Get(); Owner && Component)
            {
                Owner->ServerReplicator().NoteComponentDestroyed(*Component);
            }
        });
}

void FNetServerReplicator::StopListening(UWorld& World)
{
    World.OnActorDestroyed.Remove(ActorDestroyedListener);
    World.OnComponentDestroyed.Remove(ComponentDestroyedListener);
}

FServerActor& FNetServerReplicator::EnsureEntry(AActor& Actor)
{
    // One going gets an entry of its own, as if new.
    if (FServerActor* Known = Actor.IsGarbage() ? nullptr : KnownEntry(Actor))
    {
        return *Known;
    }
    // A reference to it may have been written as none before (it did not replicate then).
    MoveReferences(0, true);
    const FNetId Id = NextId++;
    FServerActor& Entry = Actors[Id];
    Entry = FServerActor();
    Entry.Id = Id;
    Entry.Actor = &Actor;
    Entry.bStartup = Actor.bNetStartup;
    Entry.Name = Actor.GetName();
    if (FreeSlots.empty())
    {
        Entry.Slot = SlotCount++;
    }
    else
    {
        Entry.Slot = FreeSlots.back();
        FreeSlots.pop_back();
    }
    if (EntryBySlot.size() <= Entry.Slot)
    {
        EntryBySlot.resize(Entry.Slot + 1, nullptr);
    }
    EntryBySlot[Entry.Slot] = &Entry;
    if (const int32 Object = Actor.GetUniqueID(); Object >= 0)
    {
        if (SlotByObject.size() <= static_cast<size_t>(Object))
        {
            SlotByObject.resize(static_cast<size_t>(Object) + 1, 0);
        }
        SlotByObject[Object] = Entry.Slot + 1;
    }
    return Entry;
}

bool FNetServerReplicator::IsOpenOn(const UNetConnection& Connection, FNetId Id) const
{
    const auto Found = Actors.find(Id);
    return Found != Actors.end() && Connection.Internals().Channels.Contains(Found->second.Slot, Id);
}

bool FNetServerReplicator::IsOpenOn(const UNetConnection& Connection, AActor& Actor)
{
    const FServerActor& Entry = EnsureEntry(Actor);
    return Connection.Internals().Channels.Contains(Entry.Slot, Entry.Id);
}

void FNetServerReplicator::SendDestroyedStartupActors(UNetConnection& Connection) const
{
    for (const std::string& Name : DestroyedStartupNames)
    {
        WriteDestroyStartup(Connection, Name);
    }
}

bool FNetServerReplicator::OpenActorNow(UNetConnection& Connection, AActor* Actor)
{
    // Checked before the entry is made: an actor that cannot go, or to nobody, gets no net id.
    if (!Actor || !CanReplicate(*Actor) || !Connection.IsOpen())
    {
        return false;
    }
    return OpenActorNow(Connection, PrepareCall(*Actor));
}

bool FNetServerReplicator::CanReplicate(const AActor& Actor)
{
    return Actor.GetIsReplicated() && !Actor.IsActorBeingDestroyed() && !Actor.IsGarbage();
}

FNetServerReplicator::FCallActor FNetServerReplicator::PrepareCall(AActor& Actor)
{
    const FServerActor& Entry = EnsureEntry(Actor);
    return FCallActor{.Actor = &Actor, .Id = Entry.Id, .Slot = Entry.Slot, .bCanGo = CanReplicate(Actor)};
}

bool FNetServerReplicator::IsOpenOn(const UNetConnection& Connection, const FCallActor& Call) const
{
    return Connection.Internals().Channels.Contains(Call.Slot, Call.Id);
}

bool FNetServerReplicator::OpenActorNow(UNetConnection& Connection, const FCallActor& Call)
{
    if (!Call.bCanGo || !Connection.IsOpen())
    {
        return false;
    }
    if (!IsOpenOn(Connection, Call))
    {
        FActorSnapshot Now;
        MakeSnapshotInto(*Call.Actor, Now);
        WriteOpen(Connection, *Call.Actor, Call.Id, Call.Slot, Now, nullptr);
    }
    return true;
}

void FNetServerReplicator::Replicate(double DeltaSeconds)
{
    UWorld* World = Driver.GetWorld();
    if (!World)
    {
        return;
    }
    StartReferenceMoves();
    CloseDestroyedActors();
    ++PassCount;
    PassSeconds = DeltaSeconds;
    BeginPass(*World);
    Owners.clear();
    for (const UNetConnection* Connection : Driver.ConnectionTable().All())
    {
        if (const AActor* Owning = Connection->IsOpen() ? Connection->GetOwningActor() : nullptr)
        {
            Owners.push_back(Owning);
        }
    }
    RelevancyGrid.Build(Pass.Facts, Owners);
    NoteAlwaysRelevant();
    for (UNetConnection* Connection : Driver.ConnectionTable().All())
    {
        if (Connection->IsOpen())
        {
            ReplicateTo(*Connection);
        }
    }
    // Nothing sent stays held past the pass.
    Pass.Overflow.clear();
}

void FNetServerReplicator::BeginPass(UWorld& World)
{
    // The entries stay where they are while others are added (the map keeps its nodes).
    Pass.Clear();
    for (AActor* Actor : World.GetActors())
    {
        if (CanReplicate(*Actor))
        {
            FServerActor& Entry = EnsureEntry(*Actor);
            // Back after a pass without it (it stopped replicating meanwhile): references to it
            // were written as none.
            if (Entry.LastPass + 1 != PassCount)
            {
                MoveReferences(0, true);
            }
            Entry.LastPass = PassCount;
            Pass.Actors.emplace_back(Actor, Entry.Id);
            Pass.Entries.push_back(&Entry);
            Pass.Facts.push_back(FNetRelevancyFacts::Of(*Actor));
        }
    }
    Pass.Size(SlotCount);
    if (Pass.Actors.size() != Actors.size())
    {
        RetireLeftOut();
    }

    // One snapshot per due actor, shared by every connection; a connection already brought up to
    // the latest version has nothing to get.
    const double Now = Driver.GetTime();
    for (size_t Index = 0; Index < Pass.Actors.size(); ++Index)
    {
        FServerActor& Entry = *Pass.Entries[Index];
        Pass.BySlot[Entry.Slot] = FReplicationPass::FSlotActor{static_cast<uint32>(Index), Entry.Id};
        Pass.Slots[Index] = Entry.Slot;
        if (Entry.NextUpdateTime <= Now)
        {
            TakeSnapshot(Index);
        }
        Pass.Versions[Index] = Entry.Version;
        Pass.RestVersions[Index] = Entry.RestVersions;
    }
    SeenSpawnSerial = World.GetActors().empty() ? 0 : World.GetActors().back()->GetSpawnSerial();
}


// class defaults (only differences travel), a placed one from nothing sent.
const FSentStateRef& FNetServerReplicator::StartStateFor(const AActor& Actor)
{
        if (Actor.bNetStartup)
    {
        if (!PlacedStartState)
        {
            FSentState Nothing;
            Nothing.Rest = TImmutableShared<FSentRest>::Make(FSentRest());
            PlacedStartState = FSentStateRef::Make(std::move(Nothing));
        }
        return PlacedStartState;
    }
    FSentStateRef& Start = StartStates[Actor.GetClass()];
    if (!Start)
    {
        FSentRest Defaults;
        Defaults.Properties = FShadowRef::Make(FObjectShadow(BaselineOf(Actor.GetClass())));
        FSentState Made;
        Made.Rest = TImmutableShared<FSentRest>::Make(std::move(Defaults));
        Start = FSentStateRef::Make(std::move(Made));
    }
    return Start;
}


// wrote it for every connection opening it from the same start.
FActorChannel& FNetServerReplicator::WriteOpen(UNetConnection& Connection, AActor& Actor, FNetId Id, uint32 Slot,
                                               const FActorSnapshot& Now, const FSharedDelta* Shared)
{
    FActorChannel& Channel = Connection.Internals().Channels.Open(Slot, Id);
    Channel.Actor = &Actor;
    Channel.LastRelevantTime = Driver.GetTime();
    Channel.LastSentTime = Driver.GetTime();
    FNetWriter Payload;
    Payload.WriteVarUInt(Id);
    Payload.WriteByte(Actor.bNetStartup ? VNNetProtocol::OpenStartup : 0);
    Payload.WriteString(Actor.bNetStartup ? Actor.GetName() : Actor.GetClass()->GetName());
    const FVector Location = Actor.GetActorLocation();
    const FRotator Rotation = Actor.GetActorRotation();
    const FVector Scale = Actor.GetActorScale3D();
    for (double Value : {Location.X, Location.Y, Location.Z, Rotation.Pitch, Rotation.Yaw, Rotation.Roll, Scale.X,
                         Scale.Y, Scale.Z})
    {
        Payload.WriteDouble(std::isfinite(Value) ? Value : 0.0);
    }
    if (Shared)
    {
        Payload.WriteBytes(Shared->Body.data(), Shared->Body.size());
        Channel.SetSent(Shared->To);
    }
    else
    {
        FSentState Sent;
        VNNetUpdate::WriteBody(Payload, Actor, Now, FRestVersions(), *StartStateFor(Actor),
                               VNNetUpdate::GroupOf(Actor, Connection, true), Sent);
        Channel.SetSent(FSentStateRef::Make(std::move(Sent)));
    }
    VNNetDriver::Queue(Connection, ENetLane::Reliable, ENetMessage::ActorOpen, Payload,
                       VNNetProtocol::StreamOfActor(Id));
    return Channel;
}


void FNetServerReplicator::CloseDestroyedActors()
{
    for (FNetId Id : DestroyedIds)
    {
        MoveReferences(Id, false);
        const auto Found = Actors.find(Id);
        const bool bStartup = Found != Actors.end() && Found->second.bStartup;
        for (UNetConnection* Connection : Driver.ConnectionTable().All())
        {
            if (!Connection->IsOpen())
            {
                continue;
            }
            if (Found != Actors.end() && Connection->Internals().Channels.Contains(Found->second.Slot, Id))
            {
                WriteClose(*Connection, Id, Found->second.Slot, true);
            }
            else if (bStartup)
            {
                WriteDestroyStartup(*Connection, Found->second.Name);
            }
        }
        if (Found != Actors.end())
        {
            FreeSlots.push_back(Found->second.Slot);
            EntryBySlot[Found->second.Slot] = nullptr;
            Actors.erase(Found);
        }
        ReferenceHolders.Forget(Id);
    }
    DestroyedIds.clear();
}

// An actor known to the server that the pass left out (it stopped replicating, or went without a
// destroy notice) is named as none by references to it from now on. It goes as a destroyed one does
// (its channels close at the next pass, if this one has not closed them): should it replicate again,
// it comes back under a new id, so that every reference to it is sent anew, also by a holder whose
// bytes still named the old id. A placed one keeps its entry (it is named by its name).
void FNetServerReplicator::RetireLeftOut()
{
    for (const auto& [Id, Entry] : Actors)
    {
        if (Entry.LastPass == PassCount)
        {
            continue;
        }
        if (Entry.bStartup)
        {
            MoveReferences(0, false, true);
            continue;
        }
        MoveReferences(Id, false);
        if (const AActor* Actor = Entry.Actor.Get(); Actor && Actor->GetUniqueID() >= 0 &&
            static_cast<size_t>(Actor->GetUniqueID()) < SlotByObject.size())
        {
            SlotByObject[Actor->GetUniqueID()] = 0;
        }
        if (std::find(DestroyedIds.begin(), DestroyedIds.end(), Id) == DestroyedIds.end())
        {
            DestroyedIds.push_back(Id);
        }
    }
}

void FNetServerReplicator::NoteAlwaysRelevant()
{
    const double Now = Driver.GetTime();
    Pass.AlwaysChanged.clear();
    Pass.AlwaysLeft.clear();
    Pass.AlwaysGone.clear();
    Pass.AlwaysJoined.clear();
    AlwaysBySlot.resize(SlotCount);
    const std::vector<size_t>& Always = RelevancyGrid.AlwaysRelevant();
    for (size_t Index : Always)
    {
        const FNetId Id = Pass.Actors[Index].second;
        FAlwaysMark& Mark = AlwaysBySlot[Pass.Slots[Index]];
        const bool bJoined = Mark.Id != Id || Mark.Pass + 1 != PassCount;
        if (bJoined || Mark.Version != Pass.Versions[Index])
        {
            Pass.AlwaysChanged.push_back(Index);
        }
        if (bJoined)
        {
            Pass.AlwaysJoined.push_back(Index);
        }
        Mark = FAlwaysMark{Id, PassCount, Pass.Versions[Index], Now};
    }
    for (const auto& [Slot, Id] : LastAlways)
    {
        const uint32 Index = Pass.IndexOf(Slot, Id);
        if (Index == FReplicationPass::NoIndex)
        {
            Pass.AlwaysGone.emplace_back(Id, Slot);
        }
        else if (AlwaysBySlot[Slot].Pass != PassCount)
        {
            Pass.AlwaysLeft.push_back(Index);
        }
    }
    std::sort(Pass.AlwaysLeft.begin(), Pass.AlwaysLeft.end());
    LastAlways.clear();
    for (size_t Index : Always)
    {
        LastAlways.emplace_back(Pass.Slots[Index], Pass.Actors[Index].second);
    }
}

// Writes Send's update (or opening body) and counts its bytes.
void FNetServerReplicator::WritePending(UNetConnection& Connection, FPendingSend& Send)
{
    auto [Actor, Id] = Pass.Actors[Send.Index];
    // Looked up now, not held since the walk: an opening sent meanwhile may have moved the channels.
    const FSentStateRef& From =
        Send.bOpen ? StartStateFor(*Actor) : Connection.Internals().Channels.Find(Pass.Slots[Send.Index], Id)->Sent;
    Send.Delta = &VNNetUpdate::DeltaFor(*Pass.Entries[Send.Index], *Actor, From, Send.Group, Pass.Overflow);
    Send.Bytes = Send.Delta->Body.size() + (Send.bOpen ? OpenHeaderBytes(*Actor) : 0);
}

void FNetServerReplicator::SendPending(UNetConnection& Connection, const FPendingSend& Send)
{
    const double Now = Driver.GetTime();
    auto [Actor, Id] = Pass.Actors[Send.Index];
    FServerActor& Entry = *Pass.Entries[Send.Index];
    if (Send.bOpen)
    {
        WriteOpen(Connection, *Actor, Id, Entry.Slot, Entry.Snapshot, Send.Delta).SyncedVersion = Entry.Version;
        Connection.Internals().OpenWaitingSince.erase(Id);
        return;
    }
    FActorChannel* Channel = Connection.Internals().Channels.Find(Entry.Slot, Id);
    Channel->SyncedVersion = Entry.Version;
    Channel->SetSent(Send.Delta->To);
    Channel->bDeferred = false;
    if (!Send.Delta->Body.empty())
    {
        Channel->LastSentTime = Now;
        VNNetDriver::QueueActorMessage(Connection, ENetMessage::ActorUpdate, Id, Send.Delta->Body);
    }
}

// Writes what is due in the world's order while the budget takes it all; past it the most urgent
// go first. Once the budget is spent the rest waits (an update keeps its channel marked behind).
void FNetServerReplicator::SendWithinBudget(UNetConnection& Connection, const FVector& View)
{
    std::vector<FPendingSend>& Pending = Pass.Pending;
    double Budget = VNNetBandwidth::RefillAllowance(Driver, Connection);
    size_t Total = 0;
    for (size_t Index = 0; Index < Pending.size() && static_cast<double>(Total) <= Budget; ++Index)
    {
        WritePending(Connection, Pending[Index]);
        Total += Pending[Index].Bytes;
    }
    auto& WaitingSince = Connection.Internals().OpenWaitingSince;
    if (static_cast<double>(Total) > Budget)
    {
        RankPending(Pass, Connection, View, Driver.GetTime());
    }
    size_t OpensWaiting = 0;
    for (FPendingSend& Send : Pending)
    {
        if (Budget > 0.0 && !Send.Delta)
        {
            WritePending(Connection, Send);
        }
        if (Budget <= 0.0 && (!Send.Delta || Send.Bytes > 0))
        {
            const FNetId Id = Pass.Actors[Send.Index].second;
            if (Send.bOpen)
            {
                ++OpensWaiting;
            }
            else
            {
                Connection.Internals().Channels.Find(Pass.Slots[Send.Index], Id)->bDeferred = true;
            }
            continue;
        }
        SendPending(Connection, Send);
        Budget -= static_cast<double>(Send.Bytes);
    }
    // Openings that stopped being wanted (the actor left, or went out of reach) forget their wait.
    if (WaitingSince.size() > OpensWaiting)
    {
        std::unordered_map<FNetId, double> Kept;
        for (const FPendingSend& Send : Pending)
        {
            const FNetId Id = Pass.Actors[Send.Index].second;
            if (const auto Found = WaitingSince.find(Id); Send.bOpen && Found != WaitingSince.end())
            {
                Kept.insert(*Found);
            }
        }
        WaitingSince = std::move(Kept);
    }
}

// One connection's part of the pass: opens what became relevant, closes what stopped being so
// (after a grace) and brings every due channel up to its actor's latest version, within its budget.
// The channels of actors relevant to every connection are looked at only when something changed
// for them: such a channel counts as relevant at every pass its actor was so.
void FNetServerReplicator::ReplicateTo(UNetConnection& Connection)
{
    const double Now = Driver.GetTime();
    FConnectionInternals& Internals = Connection.Internals();
    FChannelTable& Channels = Internals.Channels;
    const AActor* Owning = Connection.GetOwningActor();
    const FVector View = Connection.GetViewLocation();
    // Missed a pass or lacks one of them: it looks at them all. One new to them all is among those
    // that changed, so it costs that one alone.
    const bool bAll = Internals.WalkedPass + 1 != PassCount || !Internals.bHoldsAllAlways;
    GatherCandidates(RelevancyGrid, Pass, Connection, View, bAll);
    std::vector<FPendingSend>& Pending = Pass.Pending;
    Pending.clear();
    Pass.Overflow.clear();
    const std::vector<size_t>& Candidates = Pass.Candidates;
    for (size_t At = 0; At < Candidates.size(); ++At)
    {
        // The channel's place two steps ahead of the channel itself, which needs the place.
        if (At + 2 * LookAhead < Candidates.size())
        {
            Channels.PrefetchPlace(Pass.Slots[Candidates[At + 2 * LookAhead]]);
        }
        if (At + LookAhead < Candidates.size())
        {
            Pass.PrefetchActor(Candidates[At + LookAhead]);
            Channels.PrefetchChannel(Pass.Slots[Candidates[At + LookAhead]]);
        }
        const size_t Index = Candidates[At];
        const FNetId Id = Pass.Actors[Index].second;
        const uint32 Slot = Pass.Slots[Index];
        const FNetRelevancyFacts& Facts = Pass.Facts[Index];
        FActorChannel* Channel = Channels.Find(Slot, Id);
        const bool bOwned = Owning && Facts.TopOwner == Owning;
        const bool bRelevant = IsRelevantTo(Facts, bOwned, Owning, View);
        if (!Channel)
        {
            if (bRelevant)
            {
                Pending.push_back(FPendingSend{.Index = Index, .Group = VNNetUpdate::GroupOf(Facts.RemoteRole, bOwned, true), .bOpen = true});
            }
            continue;
        }
        if (const bool bEveryone = IsForEveryone(Facts); Channels.IsFront(*Channel) != bEveryone)
        {
            if (!bEveryone)
            {
                // Relevant at every walk of this connection while its actor was relevant to all.
                const FAlwaysMark& Mark = AlwaysBySlot[Slot];
                const double Since = Mark.Id == Id ? std::min(Mark.Time, Internals.WalkedTime) : 0.0;
                Channel->LastRelevantTime = std::max(Channel->LastRelevantTime, Since);
            }
            Channels.SetFront(Slot, Id, bEveryone);
            Channel = Channels.Find(Slot, Id);
        }
        if (bRelevant)
        {
            Channel->LastRelevantTime = Now;
        }
        else if (Now - Channel->LastRelevantTime >= RelevancyTimeoutSeconds)
        {
            WriteClose(Connection, Id, Slot, false);
            continue;
        }
        if ((Pass.Due[Index] || Channel->bDeferred) && Channel->SyncedVersion != Pass.Versions[Index])
        {
            // What only moved takes turns by distance, by the actor's slot, so the connections at
            // one distance from an actor go together and share its update; any other change goes
            // at once.
            const FRestVersions& Latest = Pass.RestVersions[Index];
            const bool bOnlyMoved = Channel->SentActorVersion == Latest.Actor && Channel->SentComponentsVersion == Latest.Components;
            const uint32 Every = bOnlyMoved ? VNNetBandwidth::PassesBetweenUpdates(Facts.Location, Facts.bReplicateMovement, bOwned, View, PassSeconds) : 1;
            if ((PassCount + Slot) % Every != 0)
            {
                Channel->bDeferred = true;
                continue;
            }
            Pending.push_back(FPendingSend{.Index = Index,
                                           .Group = VNNetUpdate::GroupOf(Facts.RemoteRole, bOwned, false),
                                           .Waited = Now - Channel->LastSentTime});
        }
    }
    SendWithinBudget(Connection, View);
    // Channels whose actor went without a destroy notice (or stopped replicating).
    for (const auto& [Id, Slot] : Pass.Gone)
    {
        WriteClose(Connection, Id, Slot, true);
    }
    // The channels of actors relevant to all go to the front; those an update still waits for are
    // looked at again next pass.
    Internals.AlwaysWaiting.clear();
    for (size_t Index : Pass.Candidates)
    {
        if (!IsForEveryone(Pass.Facts[Index]))
        {
            continue;
        }
        const uint32 Slot = Pass.Slots[Index];
        const FNetId Id = Pass.Actors[Index].second;
        Channels.SetFront(Slot, Id, true);
        const FActorChannel* Channel = Channels.Find(Slot, Id);
        if (Channel && (Channel->bDeferred || Channel->SyncedVersion != Pass.Versions[Index]))
        {
            Internals.AlwaysWaiting.emplace_back(Slot, Id);
        }
    }
    // Those new to all that could not open yet (bandwidth) are looked for by the next pass's full walk.
    const auto IsOpen = [&](size_t Index) { return Channels.Contains(Pass.Slots[Index], Pass.Actors[Index].second); };
    const std::vector<size_t>& Always = bAll ? RelevancyGrid.AlwaysRelevant() : Pass.AlwaysJoined;
    Internals.bHoldsAllAlways = (bAll || Internals.bHoldsAllAlways) && std::all_of(Always.begin(), Always.end(), IsOpen);
    Internals.WalkedPass = PassCount;
    Internals.WalkedTime = Now;
}
