// Writing one actor's update: each section only when it differs from what
// the connection was sent, the sent state's shared parts copied only when
// the update changes them.
#include "NetUpdateWriter.h"

#include "NetDriverInternals.h"

#include "World/Actor.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>

namespace
{
uint8 RoleFor(const AActor& Actor, const UNetConnection& Connection)
{
    const bool bAutonomous =
        VNNetDriver::IsOwnedBy(&Actor, Connection) && Actor.GetRemoteRole() == ENetRole::AutonomousProxy;
    return static_cast<uint8>(bAutonomous ? ENetRole::AutonomousProxy : ENetRole::SimulatedProxy);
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

// Compared by the weak pointer's index and serial instead of resolving each known one: a live
// component matches exactly the shadows whose pointer resolves to it.
size_t ChannelSlotOf(const std::vector<FComponentShadow>& Known, const UActorComponent* Component)
{
    if (Component->IsGarbage())
    {
        return Known.size();
    }
    const TWeakObjectPtr<UActorComponent> Wanted(Component);
    for (size_t Slot = 0; Slot < Known.size(); ++Slot)
    {
        if (Known[Slot].Component == Wanted)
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
    // Written in place; taken back when nothing changed.
    const size_t Start = Out.Num();
    Out.WriteVarUInt(Slot);
    Out.WriteVarUInt(Sub.Index);
    Out.WriteByte(bNew ? 1 : 0);
    if (bNew)
    {
        Out.WriteString(Sub.Object->GetClass()->GetName());
    }
    const FNetClassInfo& Info = FNetClassInfo::Get(Sub.Object->GetClass());
    if (!VNNetDriver::WritePropertyBlock(Out, Info, Sub.Values, Shadow, Context))
    {
        if (!bNew)
        {
            Out.Truncate(Start);
            return false;
        }
        Out.WriteVarUInt(0);
    }
    std::vector<FSubobjectShadow>& Edited = Known.Edit()[Slot].Subobjects;
    if (Edited.size() <= Sub.Index)
    {
        Edited.resize(Sub.Index + 1);
    }
    Edited[Sub.Index] = FSubobjectShadow{Sub.Object, std::move(Shadow)};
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

// The axes that moved since From, as whole-centimetre deltas and steps of 16-bit angles; an opening carries its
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
            // The shorter way round, as a signed step: a turn of a few degrees takes one byte.
            Out.WriteVarInt(static_cast<int16>(static_cast<uint16>(Now.Rotation[Axis] - From.Rotation[Axis])));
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
    const size_t CountAt = Out.KeepByte();
    uint64 ComponentCount = 0;
    for (const auto& [Component, Values] : Now.Components)
    {
        const size_t Slot = ChannelSlotOf(Known.Get(), Component);
        if (Slot == Known.Get().size())
        {
            continue;
        }
        FShadowRef Shadow = Known.Get()[Slot].Shadow;
        const size_t Start = Out.Num();
        Out.WriteVarUInt(Slot);
        if (VNNetDriver::WritePropertyBlock(Out, FNetClassInfo::Get(Component->GetClass()), Values, Shadow, Context))
        {
            Known.Edit()[Slot].Shadow = std::move(Shadow);
            ++ComponentCount;
        }
        else
        {
            Out.Truncate(Start);
        }
    }
    if (ComponentCount == 0)
    {
        Out.Truncate(CountAt);
        return 0;
    }
    Out.FillVarUInt(CountAt, ComponentCount);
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
    const size_t CountAt = Out.KeepByte();
    const uint64 SubobjectCount = WriteSubobjects(Out, Now, Components, Context);
    if (SubobjectCount > 0)
    {
        Flags |= VNNetProtocol::BodySubobjects;
        Out.FillVarUInt(CountAt, SubobjectCount);
    }
    else
    {
        Out.Truncate(CountAt);
    }
    Rest.Components = Components.Take();
    return Flags;
}

FKnownParts KnownParts(const FSentState& From, const FRestVersions& Versions, const FDeltaGroup& Group)
{
    const bool bSameGroup = !Group.bInitial && From.bRestOwner == Group.bOwner && From.Rest->Role == Group.Role;
    return FKnownParts{bSameGroup && Versions.Actor != 0 && From.RestVersions.Actor == Versions.Actor &&
                           From.RestVersions.Moving == Versions.Moving,
                       bSameGroup && Versions.Components != 0 && From.RestVersions.Components == Versions.Components};
}

// From has everything of the actor but the properties that go with its movement: the update is its
// movement and those of them that differ.
bool OnlyMovedSince(const FSentState& From, const FRestVersions& Versions, const FKnownParts& Known)
{
    return Known.bComponents && !Known.bActor && Versions.Actor != 0 && From.RestVersions.Actor == Versions.Actor;
}

// The moving-only update: no owner or role (they are at the version From has), the movement, then a
// property block of the moving properties alone, the only ones that can differ. Its rest is From's,
// or From's with those properties' new bytes.
uint8 WriteMovingOnly(FNetWriter& Out, const AActor& Actor, const FActorSnapshot& Now, const FSentState& From,
                      const FDeltaGroup& Group, FSentState& To)
{
    uint8 Flags = WriteMovement(Out, Now, From, false);
    const FNetClassInfo& Info = FNetClassInfo::Get(Actor.GetClass());
    FShadowRef Properties = From.Rest->Properties;
    if (VNNetDriver::WritePropertyBlockOf(Out, Info, Now.Properties, Properties,
                                          VNNetDriver::FConditionContext{Group.bOwner, false},
                                          Info.GetMovementProperties()))
    {
        Flags |= VNNetProtocol::BodyProperties;
        To.Rest = TImmutableShared<FSentRest>::MakeWith([&](FSentRest& Rest) {
            Rest = *From.Rest;
            Rest.Properties = std::move(Properties);
        });
    }
    else
    {
        To.Rest = From.Rest;
    }
    return Flags;
}

// Connections in the same group that start from the same state get the same bytes; past this
// many distinct starting points an update is written for its connection alone.
constexpr size_t MaxSharedDeltas = 16;

// Made equal to a state another connection already holds, so that both share the next update.
FSentStateRef Interned(std::span<const FSharedDelta> Deltas, FSentState&& Made, const FDeltaGroup& Group)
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

// Where the actor's moving properties lie in its shadow, when their bytes can be kept in a sent
// state: few, each one slot and not a struct (whose entry would carry its fields' numbers).
struct FMovingLayout
{
    size_t Count = 0;
    size_t Index[FSentState::MaxMoving] = {};
    uint32 Slot[FSentState::MaxMoving] = {};
};

bool MovingLayoutOf(const FNetClassInfo& Info, const FObjectShadow& Now, FMovingLayout& Layout)
{
    uint64 Bits = Info.GetMovementProperties();
    // Bit 63 stands for every property from the 64th on.
    if (Bits == 0 || (Bits >> 63) != 0)
    {
        return false;
    }
    for (; Bits != 0; Bits &= Bits - 1)
    {
        const size_t Index = static_cast<size_t>(std::countr_zero(Bits));
        if (Layout.Count == FSentState::MaxMoving || Index >= Now.NumProperties() ||
            Now.FirstSlots[Index + 1] != Now.FirstSlots[Index] + 1 ||
            Info.GetProperties()[Index]->Value.Property.GetKind() == EPropertyKind::Struct)
        {
            return false;
        }
        Layout.Index[Layout.Count] = Index;
        Layout.Slot[Layout.Count] = Now.FirstSlots[Index];
        ++Layout.Count;
    }
    return true;
}

std::span<const uint8> KeptMoving(const FSentState& State, size_t Place)
{
    const size_t Begin = Place == 0 ? 0 : State.MovingEnds[Place - 1];
    return std::span<const uint8>(State.MovingBytes + Begin, State.MovingEnds[Place] - Begin);
}

// What From says the connection has of the moving property at Place.
std::span<const uint8> SentMoving(const FSentState& From, const FMovingLayout& Layout, size_t Place)
{
    if (From.bMovingKept)
    {
        return KeptMoving(From, Place);
    }
    const FShadowRef& Properties = From.Rest->Properties;
    return Properties && Properties->HasSlots() ? Properties->SlotBytes(Layout.Slot[Place]) : std::span<const uint8>();
}

void CopyKeptMoving(const FSentState& From, FSentState& To)
{
    To.bMovingKept = From.bMovingKept;
    To.NumMoving = From.NumMoving;
    std::copy(std::begin(From.MovingEnds), std::end(From.MovingEnds), std::begin(To.MovingEnds));
    std::copy(std::begin(From.MovingBytes), std::end(From.MovingBytes), std::begin(To.MovingBytes));
}

// The moving-only update with the moving bytes kept in the sent state: the rest is From's, shared,
// and never read. False (nothing written) when the class's moving properties cannot be kept so.
bool WriteMovingKept(FNetWriter& Out, const AActor& Actor, const FActorSnapshot& Now, const FSentState& From,
                     const FDeltaGroup& Group, FSentState& To, uint8& Flags)
{
    const FNetClassInfo& Info = FNetClassInfo::Get(Actor.GetClass());
    FMovingLayout Layout;
    if (!MovingLayoutOf(Info, Now.Properties, Layout) || (From.bMovingKept && From.NumMoving != Layout.Count))
    {
        return false;
    }
    const VNNetDriver::FConditionContext Context{Group.bOwner, false};
    std::span<const uint8> Kept[FSentState::MaxMoving];
    bool bChanged[FSentState::MaxMoving] = {};
    size_t Total = 0;
    uint64 Count = 0;
    for (size_t Place = 0; Place < Layout.Count; ++Place)
    {
        const std::span<const uint8> Sent = SentMoving(From, Layout, Place);
        const std::span<const uint8> Fresh = Now.Properties.SlotBytes(Layout.Slot[Place]);
        const bool bPasses =
            VNNetDriver::PassesRepCondition(Info.GetProperties()[Layout.Index[Place]]->Condition, Context);
        bChanged[Place] = bPasses && !std::equal(Sent.begin(), Sent.end(), Fresh.begin(), Fresh.end());
        Kept[Place] = bPasses ? Fresh : Sent;
        Total += Kept[Place].size();
        Count += bChanged[Place] ? 1 : 0;
    }
    if (Total > FSentState::MovingRoom)
    {
        return false;
    }
    Flags = WriteMovement(Out, Now, From, false);
    // The same bytes as the whole property block: the count, then each changed one by number.
    if (Count > 0)
    {
        Out.WriteVarUInt(Count);
        for (size_t Place = 0; Place < Layout.Count; ++Place)
        {
            if (bChanged[Place])
            {
                Out.WriteVarUInt(Layout.Index[Place]);
                Out.WriteBytes(Kept[Place].data(), Kept[Place].size());
            }
        }
        Flags |= VNNetProtocol::BodyProperties;
    }
    // Kept copied out before To is written: To may share nothing with From, but keep it plain.
    uint8 Bytes[FSentState::MovingRoom];
    uint8 Ends[FSentState::MaxMoving] = {};
    size_t End = 0;
    for (size_t Place = 0; Place < Layout.Count; ++Place)
    {
        std::copy(Kept[Place].begin(), Kept[Place].end(), Bytes + End);
        End += Kept[Place].size();
        Ends[Place] = static_cast<uint8>(End);
    }
    To.Rest = From.Rest;
    To.bMovingKept = true;
    To.NumMoving = static_cast<uint8>(Layout.Count);
    std::copy(std::begin(Ends), std::end(Ends), std::begin(To.MovingEnds));
    std::copy(Bytes, Bytes + End, To.MovingBytes);
    return true;
}

// From's properties as the connection has them: its rest's shadow with the moving bytes From keeps
// written over (a new shadow; slots laid out as Now's).
FShadowRef PropertiesHeld(const FSentState& From, const AActor& Actor, const FObjectShadow& Now)
{
    FMovingLayout Layout;
    MovingLayoutOf(FNetClassInfo::Get(Actor.GetClass()), Now, Layout);
    static const FObjectShadow NothingSent;
    const FObjectShadow& Base = From.Rest->Properties ? *From.Rest->Properties : NothingSent;
    return FShadowRef::MakeWith([&](FObjectShadow& Held) {
        Held.FirstSlots = Now.FirstSlots;
        size_t Place = 0;
        for (uint32 Slot = 0; Slot < Now.SlotEnds.size(); ++Slot)
        {
            const bool bMoving = Place < Layout.Count && Place < From.NumMoving && Layout.Slot[Place] == Slot;
            const std::span<const uint8> Bytes =
                bMoving ? KeptMoving(From, Place++) : Base.HasSlots() ? Base.SlotBytes(Slot) : std::span<const uint8>();
            Held.Bytes.insert(Held.Bytes.end(), Bytes.begin(), Bytes.end());
            Held.SlotEnds.push_back(static_cast<uint32>(Held.Bytes.size()));
        }
    });
}

// Every body ends alike: To takes the snapshot's movement and versions, and a body that changed
// nothing is taken back out of the packet.
bool FinishBody(FNetWriter& Out, size_t FlagsAt, uint8 Flags, const FActorSnapshot& Now, const FRestVersions& Versions,
                const FDeltaGroup& Group, FSentState& To)
{
    std::copy(std::begin(Now.Location), std::end(Now.Location), std::begin(To.Location));
    std::copy(std::begin(Now.Rotation), std::end(Now.Rotation), std::begin(To.Rotation));
    To.RestVersions = Versions;
    To.bRestOwner = Group.bOwner;
    if (Flags == 0)
    {
        Out.Truncate(FlagsAt);
        return false;
    }
    Out.GetMutableData()[FlagsAt] = Flags;
    return true;
}

} // namespace

namespace VNNetUpdate
{
FDeltaGroup GroupOf(const AActor& Actor, const UNetConnection& Connection, bool bInitial)
{
    return FDeltaGroup{VNNetDriver::IsOwnedBy(&Actor, Connection), bInitial, RoleFor(Actor, Connection)};
}

FDeltaGroup GroupOf(ENetRole RemoteRole, bool bOwned, bool bInitial)
{
    const bool bAutonomous = bOwned && RemoteRole == ENetRole::AutonomousProxy;
    return FDeltaGroup{bOwned, bInitial,
                       static_cast<uint8>(bAutonomous ? ENetRole::AutonomousProxy : ENetRole::SimulatedProxy)};
}

// The body shared by open and update: header, movement, components and properties that differ
// from From, the state they leave the connection in written to To. Versions are the actor's
// (FServerActor::RestVersions) when Now is its latest snapshot, else zero.
bool WriteBody(FNetWriter& Out, const AActor& Actor, const FActorSnapshot& Now, const FRestVersions& Versions,
               const FSentState& From, const FDeltaGroup& Group, FSentState& To)
{
    // The flags byte comes first and is filled in last; the sections follow it directly.
    const size_t FlagsAt = Out.KeepByte();
    const FKnownParts Known = KnownParts(From, Versions, Group);
    uint8 Flags = 0;
    if (OnlyMovedSince(From, Versions, Known) &&
        (WriteMovingKept(Out, Actor, Now, From, Group, To, Flags) ||
         (!From.bMovingKept && ((Flags = WriteMovingOnly(Out, Actor, Now, From, Group, To)), true))))
    {
        return FinishBody(Out, FlagsAt, Flags, Now, Versions, Group, To);
    }
    const auto WriteSections = [&](FSentRest* Rest) {
        if (!Known.bActor)
        {
            Flags |= WriteHeader(Out, Now, *Rest, Group);
        }
        Flags |= WriteMovement(Out, Now, From, Group.bInitial);
        if (Rest)
        {
            Flags |= WriteValues(Out, Actor, Now, *Rest, Group, Known);
        }
    };
    // The rest is drafted in the room of one let go of before; dropped when nothing in it changed.
    TImmutableShared<FSentRest> Drafted;
    if (!Known.bActor || !Known.bComponents)
    {
        Drafted = TImmutableShared<FSentRest>::MakeWith([&](FSentRest& Rest) {
            Rest = *From.Rest;
            if (From.bMovingKept)
            {
                Rest.Properties = PropertiesHeld(From, Actor, Now.Properties);
            }
            WriteSections(&Rest);
        });
    }
    else
    {
        WriteSections(nullptr);
    }
    const uint8 MovementFlags = Flags & VNNetProtocol::BodyMovement;
    // A rest nothing changed stays shared, and with it the moving bytes From keeps beside it.
    To.Rest = Flags != MovementFlags ? std::move(Drafted) : From.Rest;
    if (To.Rest == From.Rest)
    {
        CopyKeptMoving(From, To);
    }
    return FinishBody(Out, FlagsAt, Flags, Now, Versions, Group, To);
}

// The update that brings a connection from From to the actor's latest snapshot, written once for
// every connection that starts there in the same group. Overflow holds it when the list is full.
const FSharedDelta& DeltaFor(FServerActor& Entry, const AActor& Actor, const FSentStateRef& From,
                             const FDeltaGroup& Group, std::deque<FSharedDelta>& Overflow)
{
    const std::span<const FSharedDelta> Known(Entry.Deltas.data(), Entry.NumDeltas);
    for (const FSharedDelta& Delta : Known)
    {
        if (Delta.From.Names(From) && Delta.Group == Group)
        {
            return Delta;
        }
    }
    if (Entry.NumDeltas < MaxSharedDeltas && Entry.NumDeltas == Entry.Deltas.size())
    {
        Entry.Deltas.emplace_back();
    }
    FSharedDelta& Made = Entry.NumDeltas < MaxSharedDeltas ? Entry.Deltas[Entry.NumDeltas] : Overflow.emplace_back();
    Made.From = From.Stamp();
    Made.Group = Group;
    FSentState To;
    // Written into the room the slot's last update left.
    FNetWriter Body;
    std::swap(Body.GetMutableData(), Made.Body);
    Body.Reset();
    WriteBody(Body, Actor, Entry.Snapshot, Entry.RestVersions, *From, Group, To);
    std::swap(Body.GetMutableData(), Made.Body);
    Made.To = Interned(std::span<const FSharedDelta>(Entry.Deltas.data(), Entry.NumDeltas), std::move(To), Group);
    Entry.NumDeltas += &Made == Entry.Deltas.data() + Entry.NumDeltas ? 1 : 0;
    return Made;
}

void ForgetDeltas(FServerActor& Entry)
{
    for (size_t Index = 0; Index < Entry.NumDeltas; ++Index)
    {
        FSharedDelta& Delta = Entry.Deltas[Index];
        Delta.From = FSentStateRef::TStamp();
        Delta.To = FSentStateRef();
        Delta.Body.clear();
    }
    Entry.NumDeltas = 0;
}

} // namespace VNNetUpdate
