// The server's side of replication: which actors each connection gets, their
// opening state, then at each actor's update rate only what changed for that
// connection, and their closing.
#include "NetBandwidth.h"
#include "NetDriverState.h"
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

// Takes Actor's snapshot into Snapshot, reusing the room it has.
void MakeSnapshotInto(UNetDriver& Driver, AActor& Actor, FActorSnapshot& Snapshot)
{
    FNetReferenceMap References(Driver);
    FNetWriter& Owner = Driver.State().ScratchWriter;
    Owner.Reset();
    References.WriteReference(Owner, Actor.GetOwner());
    Snapshot.OwnerBytes.assign(reinterpret_cast<const char*>(Owner.GetData().data()), Owner.Num());
    Snapshot.TopOwner = Actor.GetTopOwner();
    Snapshot.RemoteRole = Actor.GetRemoteRole();
    Snapshot.bReplicateMovement = Actor.bReplicateMovement;
    QuantizeMovement(Actor, Snapshot.Location, Snapshot.Rotation);
    VNNetDriver::SnapshotInto(Snapshot.Properties, Actor, FNetClassInfo::Get(Actor.GetClass()), References);
    size_t ComponentsTaken = 0;
    size_t SubobjectsTaken = 0;
    std::vector<UObject*>& Subobjects = Driver.State().ScratchSubobjects;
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
    Snapshot.Components.resize(ComponentsTaken);
    Snapshot.Subobjects.resize(SubobjectsTaken);
}

FActorSnapshot MakeSnapshot(UNetDriver& Driver, AActor& Actor)
{
    FActorSnapshot Snapshot;
    MakeSnapshotInto(Driver, Actor, Snapshot);
    return Snapshot;
}

const FObjectShadow& BaselineOf(UNetDriver& Driver, const UClass* Class)
{
    FNetDriverState& State = Driver.State();
    auto Found = State.Baselines.find(Class);
    if (Found == State.Baselines.end())
    {
        FObjectShadow Baseline;
        if (const UObject* Defaults = Class->GetDefaultObject())
        {
            FNetReferenceMap References(Driver);
            Baseline = VNNetDriver::Snapshot(*Defaults, FNetClassInfo::Get(Class), References);
        }
        Found = State.Baselines.emplace(Class, std::move(Baseline)).first;
    }
    return Found->second;
}

uint8 RoleFor(const AActor& Actor, const UNetConnection& Connection)
{
    const bool bAutonomous =
        VNNetDriver::IsOwnedBy(&Actor, Connection) && Actor.GetRemoteRole() == ENetRole::AutonomousProxy;
    return static_cast<uint8>(bAutonomous ? ENetRole::AutonomousProxy : ENetRole::SimulatedProxy);
}

FDeltaGroup GroupOf(const AActor& Actor, const UNetConnection& Connection, bool bInitial)
{
    return FDeltaGroup{VNNetDriver::IsOwnedBy(&Actor, Connection), bInitial, RoleFor(Actor, Connection)};
}

FDeltaGroup GroupOf(const AActor& Actor, bool bOwned, bool bInitial)
{
    const bool bAutonomous = bOwned && Actor.GetRemoteRole() == ENetRole::AutonomousProxy;
    return FDeltaGroup{bOwned, bInitial,
                       static_cast<uint8>(bAutonomous ? ENetRole::AutonomousProxy : ENetRole::SimulatedProxy)};
}

// A sent state's component shadows while an update is written: shared until the update changes
// one, then copied once.
class FComponentsDraft
{
public:
    explicit FComponentsDraft(const FComponentShadows& InBase) : Base(InBase) {}
    const std::vector<FComponentShadow>& Get() const
    {
        static const std::vector<FComponentShadow> None;
        return Copy ? *Copy : Base ? *Base : None;
    }
    std::vector<FComponentShadow>& Edit()
    {
        if (!Copy)
        {
            Copy.emplace(Get());
        }
        return *Copy;
    }
    FComponentShadows Take() { return Copy ? FComponentShadows::Make(std::move(*Copy)) : Base; }

private:
    FComponentShadows Base;
    std::optional<std::vector<FComponentShadow>> Copy;
};

size_t ChannelSlotOf(const std::vector<FComponentShadow>& Known, const UActorComponent* Component)
{
    for (size_t Slot = 0; Slot < Known.size(); ++Slot)
    {
        if (Known[Slot].Component.Get() == Component)
        {
            return Slot;
        }
    }
    return Known.size();
}

// One sub-object's changed properties; one new to the connection (or replaced in its place)
// carries its class and starts from nothing sent. False when there is nothing to write.
bool WriteSubobject(FNetWriter& Out, const FSubobjectSnapshot& Sub, size_t Slot, FComponentsDraft& Known,
                    const VNNetDriver::FConditionContext& Context)
{
    const std::vector<FSubobjectShadow>& Subobjects = Known.Get()[Slot].Subobjects;
    const bool bNew = Sub.Index >= Subobjects.size() || Subobjects[Sub.Index].Object.Get() != Sub.Object;
    FShadowRef Shadow = bNew ? FShadowRef() : Subobjects[Sub.Index].Shadow;
    FNetWriter Block;
    const FNetClassInfo& Info = FNetClassInfo::Get(Sub.Object->GetClass());
    if (!VNNetDriver::WritePropertyBlock(Block, Info, Sub.Values, Shadow, Context) && !bNew)
    {
        return false;
    }
    std::vector<FSubobjectShadow>& Edited = Known.Edit()[Slot].Subobjects;
    if (Edited.size() <= Sub.Index)
    {
        Edited.resize(Sub.Index + 1);
    }
    Edited[Sub.Index] = FSubobjectShadow{Sub.Object, std::move(Shadow)};
    Out.WriteVarUInt(Slot);
    Out.WriteVarUInt(Sub.Index);
    Out.WriteByte(bNew ? 1 : 0);
    if (bNew)
    {
        Out.WriteString(Sub.Object->GetClass()->GetName());
    }
    if (Block.Num() == 0)
    {
        Block.WriteVarUInt(0);
    }
    Out.WriteBytes(Block.GetData().data(), Block.Num());
    return true;
}

// The sub-objects whose properties changed for this connection. Returns how many were written.
uint64 WriteSubobjects(FNetWriter& Out, const FActorSnapshot& Now, FComponentsDraft& Known,
                       const VNNetDriver::FConditionContext& Context)
{
    uint64 Count = 0;
    for (const FSubobjectSnapshot& Sub : Now.Subobjects)
    {
        const size_t Slot = ChannelSlotOf(Known.Get(), Sub.Component);
        if (Slot != Known.Get().size() && WriteSubobject(Out, Sub, Slot, Known, Context))
        {
            ++Count;
        }
    }
    return Count;
}

// The owner and role when they differ from what Rest says was sent (always in an opening).
uint8 WriteHeader(FNetWriter& Out, const FActorSnapshot& Now, FSentRest& Rest, const FDeltaGroup& Group)
{
    if (!Group.bInitial && Now.OwnerBytes == Rest.OwnerBytes && Group.Role == Rest.Role)
    {
        return 0;
    }
    Out.WriteBytes(Now.OwnerBytes.data(), Now.OwnerBytes.size());
    Out.WriteByte(Group.Role);
    Rest.OwnerBytes = Now.OwnerBytes;
    Rest.Role = Group.Role;
    return VNNetProtocol::BodyHeader;
}

// The axes that moved since From, as 1/100 cm deltas and 16-bit angles; an opening carries its
// transform in its own header instead.
uint8 WriteMovement(FNetWriter& Out, const FActorSnapshot& Now, const FSentState& From, bool bInitial)
{
    if (bInitial || !Now.bReplicateMovement)
    {
        return 0;
    }
    uint8 Mask = 0;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        Mask |= Now.Location[Axis] != From.Location[Axis] ? (1 << Axis) : 0;
        Mask |= Now.Rotation[Axis] != From.Rotation[Axis] ? (1 << (Axis + 3)) : 0;
    }
    if (Mask == 0)
    {
        return 0;
    }
    Out.WriteByte(Mask);
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        if (Mask & (1 << Axis))
        {
            // Wrapping subtraction: the client adds it back the same way.
            Out.WriteVarInt(static_cast<int64>(static_cast<uint64>(Now.Location[Axis]) -
                                                static_cast<uint64>(From.Location[Axis])));
        }
    }
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        if (Mask & (1 << (Axis + 3)))
        {
            Out.WriteUInt16(Now.Rotation[Axis]);
        }
    }
    return VNNetProtocol::BodyMovement;
}

// Components the connection has not heard of yet get their names (and classes) first.
uint8 WriteNewComponents(FNetWriter& Out, const FActorSnapshot& Now, FComponentsDraft& Known)
{
    std::vector<size_t> NewComponents;
    for (size_t Index = 0; Index < Now.Components.size(); ++Index)
    {
        if (ChannelSlotOf(Known.Get(), Now.Components[Index].first) == Known.Get().size())
        {
            NewComponents.push_back(Index);
        }
    }
    if (NewComponents.empty())
    {
        return 0;
    }
    Out.WriteVarUInt(NewComponents.size());
    for (size_t Index : NewComponents)
    {
        UActorComponent* Component = Now.Components[Index].first;
        Out.WriteString(Component->GetName());
        Out.WriteString(Component->GetClass()->GetName());
        Known.Edit().push_back(FComponentShadow{Component, {}, {}});
    }
    return VNNetProtocol::BodyNewComponents;
}

uint8 WriteComponentValues(FNetWriter& Out, const FActorSnapshot& Now, FComponentsDraft& Known,
                           const VNNetDriver::FConditionContext& Context)
{
    FNetWriter Components;
    uint64 ComponentCount = 0;
    for (const auto& [Component, Values] : Now.Components)
    {
        const size_t Slot = ChannelSlotOf(Known.Get(), Component);
        if (Slot == Known.Get().size())
        {
            continue;
        }
        FShadowRef Shadow = Known.Get()[Slot].Shadow;
        FNetWriter Block;
        if (VNNetDriver::WritePropertyBlock(Block, FNetClassInfo::Get(Component->GetClass()), Values, Shadow, Context))
        {
            Known.Edit()[Slot].Shadow = std::move(Shadow);
            ++ComponentCount;
            Components.WriteVarUInt(Slot);
            Components.WriteBytes(Block.GetData().data(), Block.Num());
        }
    }
    if (ComponentCount == 0)
    {
        return 0;
    }
    Out.WriteVarUInt(ComponentCount);
    Out.WriteBytes(Components.GetData().data(), Components.Num());
    return VNNetProtocol::BodyComponents;
}

// Which parts of the rest an update can leave out: those From has at their latest versions.
struct FKnownParts
{
    bool bActor = false;
    bool bComponents = false;
};

// Everything after the movement that From may lack: new components, then the actor's, its
// components' and their sub-objects' values that differ from what Rest says was sent, which it
// then brings up to date.
uint8 WriteValues(FNetWriter& Out, const AActor& Actor, const FActorSnapshot& Now, FSentRest& Rest,
                  const FDeltaGroup& Group, const FKnownParts& Known)
{
    const VNNetDriver::FConditionContext Context{Group.bOwner, Group.bInitial};
    FComponentsDraft Components(Rest.Components);
    uint8 Flags = Known.bComponents ? 0 : WriteNewComponents(Out, Now, Components);
    if (!Known.bActor &&
        WritePropertyBlock(Out, FNetClassInfo::Get(Actor.GetClass()), Now.Properties, Rest.Properties, Context))
    {
        Flags |= VNNetProtocol::BodyProperties;
    }
    if (Known.bComponents)
    {
        return Flags;
    }
    Flags |= WriteComponentValues(Out, Now, Components, Context);
    FNetWriter Subobjects;
    const uint64 SubobjectCount = WriteSubobjects(Subobjects, Now, Components, Context);
    if (SubobjectCount > 0)
    {
        Flags |= VNNetProtocol::BodySubobjects;
        Out.WriteVarUInt(SubobjectCount);
        Out.WriteBytes(Subobjects.GetData().data(), Subobjects.Num());
    }
    Rest.Components = Components.Take();
    return Flags;
}

FKnownParts KnownParts(const FSentState& From, const FRestVersions& Versions, const FDeltaGroup& Group)
{
    const bool bSameGroup = !Group.bInitial && From.bRestOwner == Group.bOwner && From.Rest->Role == Group.Role;
    return FKnownParts{bSameGroup && Versions.Actor != 0 && From.RestVersions.Actor == Versions.Actor,
                       bSameGroup && Versions.Components != 0 && From.RestVersions.Components == Versions.Components};
}

// The body shared by open and update: header, movement, components and properties that differ
// from From, the state they leave the connection in written to To. Versions are the actor's
// (FServerActor::RestVersions) when Now is its latest snapshot, else zero.
bool WriteBody(FNetWriter& Out, const AActor& Actor, const FActorSnapshot& Now, const FRestVersions& Versions,
               const FSentState& From, const FDeltaGroup& Group, FSentState& To)
{
    // The flags byte comes first and is filled in last; the sections follow it directly.
    const size_t FlagsAt = Out.Num();
    Out.WriteByte(0);
    const FKnownParts Known = KnownParts(From, Versions, Group);
    std::optional<FSentRest> Rest;
    uint8 Flags = 0;
    if (!Known.bActor || !Known.bComponents)
    {
        Rest.emplace(*From.Rest);
    }
    if (!Known.bActor)
    {
        Flags |= WriteHeader(Out, Now, *Rest, Group);
    }
    Flags |= WriteMovement(Out, Now, From, Group.bInitial);
    std::copy(std::begin(Now.Location), std::end(Now.Location), std::begin(To.Location));
    std::copy(std::begin(Now.Rotation), std::end(Now.Rotation), std::begin(To.Rotation));
    const uint8 MovementFlags = Flags & VNNetProtocol::BodyMovement;
    if (Rest)
    {
        Flags |= WriteValues(Out, Actor, Now, *Rest, Group, Known);
    }
    // A rest nothing changed stays shared.
    To.Rest = Flags != MovementFlags ? TImmutableShared<FSentRest>::Make(std::move(*Rest)) : From.Rest;
    To.RestVersions = Versions;
    To.bRestOwner = Group.bOwner;

    if (Flags == 0)
    {
        Out.GetMutableData().resize(FlagsAt);
        return false;
    }
    Out.GetMutableData()[FlagsAt] = Flags;
    return true;
}

// Connections in the same group that start from the same state get the same bytes; past this
// many distinct starting points an update is written for its connection alone.
constexpr size_t MaxSharedDeltas = 16;

// Made equal to a state another connection already holds, so that both share the next update.
FSentStateRef Interned(const std::vector<FSharedDelta>& Deltas, FSentState&& Made, const FDeltaGroup& Group)
{
    for (const FSharedDelta& Known : Deltas)
    {
        if (Known.To && Known.Group.bOwner == Group.bOwner && Known.Group.Role == Group.Role && *Known.To == Made)
        {
            return Known.To;
        }
    }
    return FSentStateRef::Make(std::move(Made));
}

// The update that brings a connection from From to the actor's latest snapshot, written once for
// every connection that starts there in the same group. Overflow holds it when the list is full.
const FSharedDelta& DeltaFor(FServerActor& Entry, const AActor& Actor, const FSentStateRef& From,
                             const FDeltaGroup& Group, std::deque<FSharedDelta>& Overflow)
{
    for (const FSharedDelta& Known : Entry.Deltas)
    {
        if (Known.From == From && Known.Group == Group)
        {
            return Known;
        }
    }
    FSharedDelta& Made = Entry.Deltas.size() < MaxSharedDeltas ? Entry.Deltas.emplace_back() : Overflow.emplace_back();
    Made.From = From;
    Made.Group = Group;
    FSentState To;
    FNetWriter Body;
    if (WriteBody(Body, Actor, Entry.Snapshot, Entry.RestVersions, *From, Group, To))
    {
        Made.Body = std::move(Body.GetMutableData());
    }
    Made.To = Interned(Entry.Deltas, std::move(To), Group);
    return Made;
}

// What a connection has of an actor before its opening: a new copy on the client starts from the
// class defaults (only differences travel), a placed one from nothing sent.
FSentStateRef StartStateFor(UNetDriver& Driver, const AActor& Actor)
{
    FNetDriverState& State = Driver.State();
    if (Actor.bNetStartup)
    {
        if (!State.PlacedStartState)
        {
            FSentState Nothing;
            Nothing.Rest = TImmutableShared<FSentRest>::Make(FSentRest());
            State.PlacedStartState = FSentStateRef::Make(std::move(Nothing));
        }
        return State.PlacedStartState;
    }
    FSentStateRef& Start = State.StartStates[Actor.GetClass()];
    if (!Start)
    {
        FSentRest Defaults;
        Defaults.Properties = FShadowRef::Make(FObjectShadow(BaselineOf(Driver, Actor.GetClass())));
        FSentState Made;
        Made.Rest = TImmutableShared<FSentRest>::Make(std::move(Defaults));
        Start = FSentStateRef::Make(std::move(Made));
    }
    return Start;
}

// The bytes an opening adds to its body: id, flags, name and transform (near enough for a budget).
size_t OpenHeaderBytes(const AActor& Actor)
{
    return 16 + 9 * sizeof(double) + (Actor.bNetStartup ? Actor.GetName() : Actor.GetClass()->GetName()).size();
}

// Opens Actor on Connection with Now; Shared, when set, is the opening's body as the actor's entry
// wrote it for every connection opening it from the same start.
FActorChannel& WriteOpen(UNetDriver& Driver, UNetConnection& Connection, AActor& Actor, FNetId Id, uint32 Slot,
                         const FActorSnapshot& Now, const FSharedDelta* Shared)
{
    FActorChannel& Channel = Connection.Internals().Channels.Open(Slot, Id);
    Channel.Actor = &Actor;
    Channel.LastRelevantTime = Driver.GetTime();
    Channel.LastSentTime = Driver.GetTime();
    Channel.Sent = StartStateFor(Driver, Actor);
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
        Channel.Sent = Shared->To;
    }
    else
    {
        FSentState Sent;
        WriteBody(Payload, Actor, Now, FRestVersions(), *Channel.Sent, GroupOf(Actor, Connection, true), Sent);
        Channel.Sent = FSentStateRef::Make(std::move(Sent));
    }
    VNNetDriver::Queue(Connection, ENetLane::Reliable, ENetMessage::ActorOpen, Payload,
                       VNNetProtocol::StreamOfActor(Id));
    return Channel;
}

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

void CloseDestroyedActors(UNetDriver& Driver)
{
    FNetDriverState& State = Driver.State();
    for (FNetId Id : State.DestroyedIds)
    {
        const auto Found = State.Actors.find(Id);
        const bool bStartup = Found != State.Actors.end() && Found->second.bStartup;
        for (UNetConnection* Connection : State.Connections)
        {
            if (!Connection->IsOpen())
            {
                continue;
            }
            if (Found != State.Actors.end() && Connection->Internals().Channels.Contains(Found->second.Slot, Id))
            {
                WriteClose(*Connection, Id, Found->second.Slot, true);
            }
            else if (bStartup)
            {
                WriteDestroyStartup(*Connection, Found->second.Name);
            }
        }
        if (Found != State.Actors.end())
        {
            State.FreeSlots.push_back(Found->second.Slot);
            State.Actors.erase(Found);
        }
        State.ReferenceHolders.erase(Id);
    }
    State.DestroyedIds.clear();
}

bool CanReplicate(const AActor& Actor)
{
    return Actor.GetIsReplicated() && !Actor.IsActorBeingDestroyed() && !Actor.IsGarbage();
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
void ForEachPossibleHolder(FNetDriverState& State, UWorld& World, const FVisit& Visit)
{
    for (auto It = State.ReferenceHolders.begin(); It != State.ReferenceHolders.end();)
    {
        const auto Known = State.Actors.find(*It);
        AActor* Holder = Known == State.Actors.end() ? nullptr : Known->second.Actor.Get();
        if (!Holder)
        {
            It = State.ReferenceHolders.erase(It);
            continue;
        }
        Visit(*Holder);
        ++It;
    }
    const std::vector<AActor*>& Actors = World.GetActors();
    auto Newer = std::upper_bound(Actors.begin(), Actors.end(), State.SeenSpawnSerial,
                                  [](uint64 Serial, const AActor* Actor) { return Serial < Actor->GetSpawnSerial(); });
    for (; Newer != Actors.end(); ++Newer)
    {
        Visit(**Newer);
    }
}

// Replicated references to destroyed objects (an actor and its components, or one component)
// become null, as they would after a garbage collection: nothing may read through them once
// the objects are freed. Gone, when set, is the destroyed actor: its own values are not looked at.
void ClearReferencesTo(FNetDriverState& State, UWorld& World, const std::vector<const UObject*>& Targets,
                       const AActor* Gone)
{
    ForEachPossibleHolder(State, World, [&](AActor& Holder) {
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

// An opening or an update one connection is due this pass. It is written (shared) only when the
// budget may take it: what waits for bandwidth is not worked out in vain.
struct FPendingSend
{
    size_t Index = 0;
    // As whom the connection gets it (where it starts from is read when it is written).
    FDeltaGroup Group;
    // Null until written.
    const FSharedDelta* Delta = nullptr;
    size_t Bytes = 0;
    double Waited = 0.0;
    bool bOpen = false;
    double Priority = 0.0;
};

// One replication pass's replicated actors, in the world's order, and what each connection's
// pass looks up about them.
struct FPassActors
{
    static constexpr uint32 NoIndex = ~0u;
    std::vector<std::pair<AActor*, FNetId>> Actors;
    std::vector<FServerActor*> Entries;
    // Each entry's channel slot and version, side by side: every connection's walk reads them.
    std::vector<uint32> Slots;
    std::vector<uint64> Versions;
    // Owners, place and reach of each, as every connection's relevancy test reads them.
    std::vector<FNetRelevancyFacts> Facts;
    std::vector<bool> Due;
    // By channel table slot: the actor's index in Actors, NoIndex when it is not replicated now.
    std::vector<uint32> IndexOfSlot;
    // Scratch for putting a connection's candidates in order, and for what it is due.
    std::vector<uint8> Marks;
    std::vector<FPendingSend> Pending;
    // Updates written for one connection alone (the actor's shared list was full), kept while its
    // pending sends point at them.
    std::deque<FSharedDelta> Overflow;

    // The index of a channel's actor this pass, NoIndex when it is gone or stopped replicating.
    uint32 IndexOf(const FActorChannel& Channel) const
    {
        const uint32 Index = Channel.Slot < IndexOfSlot.size() ? IndexOfSlot[Channel.Slot] : NoIndex;
        return Index != NoIndex && Actors[Index].second == Channel.Id ? Index : NoIndex;
    }
};

// The actors a connection must look at, in the world's order (opens keep the order they had): the
// ones the grid finds near its view or tied to it, and every one it has open.
void GatherCandidates(const FNetRelevancyGrid& Grid, FPassActors& Pass, const UNetConnection& Connection,
                      const FVector& View, std::vector<size_t>& Out)
{
    Out.clear();
    Grid.Gather(View, Connection.GetOwningActor(), Out);
    for (const FActorChannel& Channel : Connection.Internals().Channels)
    {
        if (const uint32 Index = Pass.IndexOf(Channel); Index != FPassActors::NoIndex)
        {
            Out.push_back(Index);
        }
    }
    // Marked then read back in order: cheaper than sorting a few hundred indices per connection.
    // The read-back has no branch to mispredict: every index is written, only marked ones kept.
    for (size_t Index : Out)
    {
        Pass.Marks[Index] = 1;
    }
    const size_t Count = Pass.Marks.size();
    Out.resize(Count);
    size_t Kept = 0;
    for (size_t Index = 0; Index < Count; ++Index)
    {
        Out[Kept] = Index;
        Kept += Pass.Marks[Index];
        Pass.Marks[Index] = 0;
    }
    Out.resize(Kept);
}
// When the connection's budget cannot take everything due, the most urgent go first; openings
// count their wait from when they were first put off.
void RankPending(FPassActors& Pass, UNetConnection& Connection, const FVector& View, double Now,
                 std::vector<FPendingSend>& Pending)
{
    const AActor* Owning = Connection.GetOwningActor();
    auto& WaitingSince = Connection.Internals().OpenWaitingSince;
    for (FPendingSend& Send : Pending)
    {
        auto [Actor, Id] = Pass.Actors[Send.Index];
        if (Send.bOpen)
        {
            Send.Waited = Now - WaitingSince.emplace(Id, Now).first->second;
        }
        const bool bOwned = Owning && Pass.Facts[Send.Index].TopOwner == Owning;
        Send.Priority = VNNetBandwidth::PriorityOf(*Actor, bOwned, View, Send.Waited);
    }
    std::stable_sort(Pending.begin(), Pending.end(),
                     [](const FPendingSend& A, const FPendingSend& B) { return A.Priority > B.Priority; });
}

// Writes Send's update (or opening body) and counts its bytes.
void WritePending(UNetDriver& Driver, UNetConnection& Connection, FPassActors& Pass, FPendingSend& Send)
{
    auto [Actor, Id] = Pass.Actors[Send.Index];
    // Looked up now, not held since the walk: an opening sent meanwhile may have moved the channels.
    const FSentStateRef Start = Send.bOpen ? StartStateFor(Driver, *Actor) : FSentStateRef();
    const FSentStateRef& From = Send.bOpen ? Start : Connection.Internals().Channels.Find(Pass.Slots[Send.Index], Id)->Sent;
    Send.Delta = &DeltaFor(*Pass.Entries[Send.Index], *Actor, From, Send.Group, Pass.Overflow);
    Send.Bytes = Send.Delta->Body.size() + (Send.bOpen ? OpenHeaderBytes(*Actor) : 0);
}

void SendPending(UNetDriver& Driver, UNetConnection& Connection, FPassActors& Pass, const FPendingSend& Send)
{
    const double Now = Driver.GetTime();
    auto [Actor, Id] = Pass.Actors[Send.Index];
    FServerActor& Entry = *Pass.Entries[Send.Index];
    if (Send.bOpen)
    {
        WriteOpen(Driver, Connection, *Actor, Id, Entry.Slot, Entry.Snapshot, Send.Delta).SyncedVersion = Entry.Version;
        Connection.Internals().OpenWaitingSince.erase(Id);
        return;
    }
    FActorChannel* Channel = Connection.Internals().Channels.Find(Entry.Slot, Id);
    Channel->SyncedVersion = Entry.Version;
    Channel->Sent = Send.Delta->To;
    Channel->bDeferred = false;
    if (!Send.Delta->Body.empty())
    {
        Channel->LastSentTime = Now;
        VNNetDriver::QueueActorMessage(Connection, ENetMessage::ActorUpdate, Id, Send.Delta->Body);
    }
}

// Writes what is due in the world's order while the budget takes it all; past it the most urgent
// go first. Once the budget is spent the rest waits (an update keeps its channel marked behind).
void SendWithinBudget(UNetDriver& Driver, UNetConnection& Connection, FPassActors& Pass, const FVector& View,
                      std::vector<FPendingSend>& Pending)
{
    double Budget = VNNetBandwidth::RefillAllowance(Driver, Connection);
    size_t Total = 0;
    for (size_t Index = 0; Index < Pending.size() && static_cast<double>(Total) <= Budget; ++Index)
    {
        WritePending(Driver, Connection, Pass, Pending[Index]);
        Total += Pending[Index].Bytes;
    }
    auto& WaitingSince = Connection.Internals().OpenWaitingSince;
    if (static_cast<double>(Total) > Budget)
    {
        RankPending(Pass, Connection, View, Driver.GetTime(), Pending);
    }
    size_t OpensWaiting = 0;
    for (FPendingSend& Send : Pending)
    {
        if (Budget > 0.0 && !Send.Delta)
        {
            WritePending(Driver, Connection, Pass, Send);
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
        SendPending(Driver, Connection, Pass, Send);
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
void ReplicateTo(UNetDriver& Driver, UNetConnection& Connection, FPassActors& Pass, std::vector<size_t>& Candidates)
{
    const double Now = Driver.GetTime();
    FChannelTable& Channels = Connection.Internals().Channels;
    const AActor* Owning = Connection.GetOwningActor();
    const FVector View = Connection.GetViewLocation();
    GatherCandidates(Driver.State().RelevancyGrid, Pass, Connection, View, Candidates);
    std::vector<FPendingSend>& Pending = Pass.Pending;
    Pending.clear();
    std::deque<FSharedDelta>& Overflow = Pass.Overflow;
    Overflow.clear();
    for (size_t Index : Candidates)
    {
        auto [Actor, Id] = Pass.Actors[Index];
        const uint32 Slot = Pass.Slots[Index];
        FActorChannel* Channel = Channels.Find(Slot, Id);
        const bool bOwned = Owning && Pass.Facts[Index].TopOwner == Owning;
        const bool bRelevant = IsRelevantTo(Pass.Facts[Index], bOwned, Owning, View);
        if (!Channel)
        {
            if (bRelevant)
            {
                Pending.push_back(FPendingSend{.Index = Index, .Group = GroupOf(*Actor, bOwned, true), .bOpen = true});
            }
            continue;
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
            Pending.push_back(FPendingSend{.Index = Index,
                                           .Group = GroupOf(*Actor, bOwned, false),
                                           .Waited = Now - Channel->LastSentTime});
        }
    }
    SendWithinBudget(Driver, Connection, Pass, View, Pending);
    // Channels whose actor went without a destroy notice (or stopped replicating).
    std::vector<std::pair<FNetId, uint32>> Gone;
    for (const FActorChannel& Channel : Channels)
    {
        if (Pass.IndexOf(Channel) == FPassActors::NoIndex)
        {
            Gone.emplace_back(Channel.Id, Channel.Slot);
        }
    }
    for (const auto& [Id, Slot] : Gone)
    {
        WriteClose(Connection, Id, Slot, true);
    }
}
} // namespace

bool FActorSnapshot::SameMovement(const FActorSnapshot& Other) const
{
    return std::equal(std::begin(Location), std::end(Location), std::begin(Other.Location)) &&
           std::equal(std::begin(Rotation), std::end(Rotation), std::begin(Other.Rotation)) &&
           bReplicateMovement == Other.bReplicateMovement;
}

bool FActorSnapshot::SameActorPart(const FActorSnapshot& Other) const
{
    return OwnerBytes == Other.OwnerBytes && TopOwner == Other.TopOwner && RemoteRole == Other.RemoteRole &&
           Properties == Other.Properties;
}

bool FActorSnapshot::SameComponentsPart(const FActorSnapshot& Other) const
{
    return Components == Other.Components && Subobjects == Other.Subobjects;
}

bool SameShadow(const FShadowRef& A, const FShadowRef& B)
{
    return A == B || (A && B && *A == *B);
}

bool FSentRest::operator==(const FSentRest& Other) const
{
    const bool bSameComponents = Components == Other.Components ||
                                 (Components && Other.Components && *Components == *Other.Components) ||
                                 (!Components && Other.Components && Other.Components->empty()) ||
                                 (Components && Components->empty() && !Other.Components);
    return OwnerBytes == Other.OwnerBytes && Role == Other.Role && SameShadow(Properties, Other.Properties) &&
           bSameComponents;
}

bool FSentState::operator==(const FSentState& Other) const
{
    return std::equal(std::begin(Location), std::end(Location), std::begin(Other.Location)) &&
           std::equal(std::begin(Rotation), std::end(Rotation), std::begin(Other.Rotation)) &&
           (Rest == Other.Rest || (Rest && Other.Rest && *Rest == *Other.Rest));
}

namespace VNNetDriver
{
bool IsRelevant(const AActor& Actor, const UNetConnection& Connection)
{
    const AActor* Owning = Connection.GetOwningActor();
    const FNetRelevancyFacts Facts = FNetRelevancyFacts::Of(Actor);
    return IsRelevantTo(Facts, Owning && Facts.TopOwner == Owning, Owning, Connection.GetViewLocation());
}

bool IsOwnedBy(const AActor* Actor, const UNetConnection& Connection)
{
    const AActor* Owning = Connection.GetOwningActor();
    return Owning && Actor && Actor->GetTopOwner() == Owning;
}

FNetId EnsureNetId(FNetDriverState& State, AActor* Actor)
{
    return EnsureServerActor(State, Actor).Id;
}

FServerActor& EnsureServerActor(FNetDriverState& State, AActor* Actor)
{
    const auto Found = State.IdByObject.find(Actor->GetUniqueID());
    if (Found != State.IdByObject.end())
    {
        const auto Known = State.Actors.find(Found->second);
        if (Known != State.Actors.end() && Known->second.Actor.Get() == Actor)
        {
            return Known->second;
        }
    }
    const FNetId Id = State.NextId++;
    FServerActor& Entry = State.Actors[Id];
    Entry = FServerActor();
    Entry.Id = Id;
    Entry.Actor = Actor;
    Entry.bStartup = Actor->bNetStartup;
    Entry.Name = Actor->GetName();
    if (State.FreeSlots.empty())
    {
        Entry.Slot = State.SlotCount++;
    }
    else
    {
        Entry.Slot = State.FreeSlots.back();
        State.FreeSlots.pop_back();
    }
    State.IdByObject[Actor->GetUniqueID()] = Id;
    return Entry;
}

bool IsOpenOn(const FNetDriverState& State, const UNetConnection& Connection, FNetId Id)
{
    const auto Found = State.Actors.find(Id);
    return Found != State.Actors.end() && Connection.Internals().Channels.Contains(Found->second.Slot, Id);
}

void NoteActorDestroyed(UNetDriver& Driver, AActor* Actor)
{
    FNetDriverState& State = Driver.State();
    if (UWorld* World = State.World.Get())
    {
        std::vector<const UObject*> Targets{Actor};
        for (const UActorComponent* Component : Actor->GetComponents())
        {
            Targets.push_back(Component);
        }
        ClearReferencesTo(State, *World, Targets, Actor);
    }
    const auto Found = State.IdByObject.find(Actor->GetUniqueID());
    if (Found == State.IdByObject.end())
    {
        if (Actor->bNetStartup && Actor->GetIsReplicated())
        {
            State.DestroyedStartupNames.push_back(Actor->GetName());
        }
        return;
    }
    const FNetId Id = Found->second;
    State.IdByObject.erase(Found);
    const auto Known = State.Actors.find(Id);
    if (Known != State.Actors.end() && Known->second.bStartup)
    {
        State.DestroyedStartupNames.push_back(Known->second.Name);
    }
    State.DestroyedIds.push_back(Id);
}

void NoteComponentDestroyed(UNetDriver& Driver, UActorComponent* Component)
{
    FNetDriverState& State = Driver.State();
    if (UWorld* World = State.World.Get())
    {
        ClearReferencesTo(State, *World, {Component}, nullptr);
    }
}

void SendDestroyedStartupActors(UNetDriver& Driver, UNetConnection& Connection)
{
    for (const std::string& Name : Driver.State().DestroyedStartupNames)
    {
        WriteDestroyStartup(Connection, Name);
    }
}

bool OpenActorNow(UNetDriver& Driver, UNetConnection& Connection, AActor* Actor)
{
    if (!Actor || !CanReplicate(*Actor) || !Connection.IsOpen())
    {
        return false;
    }
    const FNetId Id = EnsureNetId(Driver.State(), Actor);
    const uint32 Slot = Driver.State().Actors[Id].Slot;
    if (!Connection.Internals().Channels.Contains(Slot, Id))
    {
        WriteOpen(Driver, Connection, *Actor, Id, Slot, MakeSnapshot(Driver, *Actor), nullptr);
    }
    return true;
}

void ReplicateActors(UNetDriver& Driver)
{
    FNetDriverState& State = Driver.State();
    UWorld* World = State.World.Get();
    if (!World)
    {
        return;
    }
    CloseDestroyedActors(Driver);

    // The entries stay where they are while others are added (the map keeps its nodes).
    FPassActors Pass;
    for (AActor* Actor : World->GetActors())
    {
        if (CanReplicate(*Actor))
        {
            FServerActor& Entry = EnsureServerActor(State, Actor);
            Pass.Actors.emplace_back(Actor, Entry.Id);
            Pass.Entries.push_back(&Entry);
        }
    }

    // One snapshot per due actor, shared by every connection; a connection already brought up to
    // the latest version has nothing to get.
    const double Now = Driver.GetTime();
    const size_t Count = Pass.Actors.size();
    Pass.Due.resize(Count);
    Pass.Facts.reserve(Count);
    Pass.IndexOfSlot.assign(State.SlotCount, FPassActors::NoIndex);
    Pass.Marks.assign(Count, 0);
    Pass.Slots.resize(Count);
    Pass.Versions.resize(Count);
    for (size_t Index = 0; Index < Count; ++Index)
    {
        auto [Actor, Id] = Pass.Actors[Index];
        FServerActor& Entry = *Pass.Entries[Index];
        Pass.Facts.push_back(FNetRelevancyFacts::Of(*Actor));
        Pass.IndexOfSlot[Entry.Slot] = static_cast<uint32>(Index);
        Pass.Slots[Index] = Entry.Slot;
        Pass.Due[Index] = Entry.NextUpdateTime <= Now;
        if (!Pass.Due[Index])
        {
            Pass.Versions[Index] = Entry.Version;
            continue;
        }
        Entry.NextUpdateTime = Now + 1.0 / std::max(Actor->NetUpdateFrequency, 0.01f);
        FActorSnapshot& Snapshot = State.ScratchSnapshot;
        MakeSnapshotInto(Driver, *Actor, Snapshot);
        const bool bFirst = Entry.Version == 0;
        const bool bActorChanged = bFirst || !Snapshot.SameActorPart(Entry.Snapshot);
        const bool bComponentsChanged = bFirst || !Snapshot.SameComponentsPart(Entry.Snapshot);
        if (bActorChanged || bComponentsChanged || !Snapshot.SameMovement(Entry.Snapshot))
        {
            std::swap(Entry.Snapshot, Snapshot);
            ++Entry.Version;
            Entry.RestVersions.Actor += bActorChanged ? 1 : 0;
            Entry.RestVersions.Components += bComponentsChanged ? 1 : 0;
            Entry.Deltas.clear();
        }
        Pass.Versions[Index] = Entry.Version;
        if (!Entry.bListedAsHolder && CanHoldReferences(*Actor))
        {
            State.ReferenceHolders.insert(Id);
            Entry.bListedAsHolder = true;
        }
    }
    State.SeenSpawnSerial = World->GetActors().empty() ? 0 : World->GetActors().back()->GetSpawnSerial();

    State.RelevancyGrid.Build(Pass.Facts);
    std::vector<size_t> Candidates;
    for (UNetConnection* Connection : State.Connections)
    {
        if (Connection->IsOpen())
        {
            ReplicateTo(Driver, *Connection, Pass, Candidates);
        }
    }
}
} // namespace VNNetDriver
