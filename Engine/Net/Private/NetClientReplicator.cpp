// The client's side of replication: spawning or finding each actor the server
// opens, applying its updates (all of one update before any rep-notify), and
// removing what the server closes.
#include "NetDriverInternals.h"

#include "Net/NetClassInfo.h"

#include "World/Actor.h"
#include "World/World.h"

#include "Core/Log.h"

VN_DECLARE_LOG_CATEGORY_EXTERN(LogNet);

namespace
{
// Name is the placed actor's name when bStartup is set and a class name otherwise. Transform holds
// location in 0 to 2, rotation in 3 to 5 and scale in 6 to 8, as ReceiveActorOpen unpacks them.
struct FOpenHeader
{
    FNetId Id = 0;
    bool bStartup = false;
    std::string Name;
    double Transform[9] = {};
};

bool ReadOpenHeader(FNetReader& Reader, FOpenHeader& Out)
{
    uint8 Flags = 0;
    if (!VNNetDriver::ReadNetId(Reader, Out.Id) || !Reader.ReadByte(Flags) ||
        (Flags & ~VNNetProtocol::OpenStartup) != 0 || !Reader.ReadString(Out.Name, VNNetLimits::MaxNameBytes))
    {
        Reader.SetError();
        return false;
    }
    Out.bStartup = (Flags & VNNetProtocol::OpenStartup) != 0;
    for (double& Value : Out.Transform)
    {
        // A NaN or infinity would go straight into the actor's transform and the quantized
        // baseline made from it, so one such value refuses the whole open.
        if (!Reader.ReadDouble(Value) || !std::isfinite(Value))
        {
            Reader.SetError();
            return false;
        }
    }
    return true;
}

// The client's component Name of Actor; one only the server made is made here by its class. A
// name taken by a component of another class is reported, and its values are dropped.
UActorComponent* FindOrMakeComponent(AActor& Actor, const std::string& Name, const UClass* Class)
{
    UActorComponent* Component = Actor.FindComponentByName(FName(Name));
    if (Component && Component->IsA(Class))
    {
        return Component;
    }
    if (Component)
    {
        VN_LOG(LogNet, Warning, "%s replicates %s as a %s, but this machine's is a %s; its values are dropped",
               Actor.GetName().c_str(), Name.c_str(), Class->GetName().c_str(), Component->GetClass()->GetName().c_str());
        return nullptr;
    }
    auto* Made = static_cast<UActorComponent*>(StaticConstructObject(const_cast<UClass*>(Class), &Actor, Name));
    if (!Made)
    {
        return nullptr;
    }
    Made->SetNetAddressable();
    Actor.AddOwnedComponent(Made);
    Made->RegisterComponent();
    return Made;
}

// The client's own sub-object in Index of Component's list, when it is of Class.
UObject* FindSubobject(const UActorComponent* Component, uint64 Index, const UClass* Class)
{
    if (!Component)
    {
        return nullptr;
    }
    std::vector<UObject*> Subobjects;
    Component->GetReplicatedSubobjects(Subobjects);
    // Index is a position in the list the component reports, so both machines have to report their
    // sub-objects in the same order. Past the end, or of another class, gives null.
    UObject* Object = Index < Subobjects.size() ? Subobjects[static_cast<size_t>(Index)] : nullptr;
    return Object && Object->IsA(Class) ? Object : nullptr;
}

// The sub-object entries of a body (see ReadBody for bApply). A new one names its class; one
// this machine lacks is reported and its values are read and dropped.
bool ReadSubobjects(UNetDriver& Driver, FNetReader& Reader, const AActor* Actor,
                    std::vector<FClientComponent>& Components, bool bApply,
                    std::vector<VNNetDriver::FQueuedNotify>& Notifies)
{
    uint64 Count = 0;
    if (!Reader.ReadVarUInt(Count, Reader.Remaining()))
    {
        return false;
    }
    for (uint64 Entry = 0; Entry < Count; ++Entry)
    {
        uint64 Slot = 0;
        uint64 Index = 0;
        uint8 bNew = 0;
        // The empty test comes first because size() - 1 would wrap to the largest value and let
        // any slot through. Components already includes those this same body added.
        if (Components.empty() || !Reader.ReadVarUInt(Slot, Components.size() - 1) ||
            !Reader.ReadVarUInt(Index, VNNetProtocol::MaxSubobjects - 1) || !Reader.ReadByte(bNew) || bNew > 1)
        {
            Reader.SetError();
            return false;
        }
        FClientComponent& Component = Components[static_cast<size_t>(Slot)];
        // Growing to Index leaves unannounced places with no Class: index 3 in an empty list makes
        // places 0 to 3, and an entry for 0 to 2 without bNew is refused below. MaxSubobjects
        // bounds the growth.
        if (Component.Subobjects.size() <= Index)
        {
            Component.Subobjects.resize(static_cast<size_t>(Index) + 1);
        }
        FClientSubobject& Known = Component.Subobjects[static_cast<size_t>(Index)];
        if (bNew)
        {
            std::string ClassName;
            if (!Reader.ReadString(ClassName, VNNetLimits::MaxNameBytes))
            {
                return false;
            }
            const UClass* Class = UClass::FindClass(ClassName);
            if (!Class)
            {
                Reader.SetError();
                return false;
            }
            Known.Class = Class;
            Known.Object = bApply ? FindSubobject(Component.Component.Get(), Index, Class) : nullptr;
            if (bApply && Actor && !Known.Object.Get())
            {
                VN_LOG(LogNet, Warning, "%s replicates a %s in place %llu of a component, which this machine does not have; its values are dropped",
                       Actor->GetName().c_str(), ClassName.c_str(), static_cast<unsigned long long>(Index));
            }
        }
        if (!Known.Class)
        {
            Reader.SetError();
            return false;
        }
        UObject* Target = bApply ? Known.Object.Get() : nullptr;
        if (!VNNetDriver::ReadPropertyBlock(Driver, Reader, FNetClassInfo::Get(Known.Class), Target, Notifies))
        {
            return false;
        }
    }
    return true;
}

// A value names Actor when it holds the actor or one of its components.
bool NamesActor(const UObject* Held, const AActor& Actor)
{
    return Held && (Held == &Actor || Held->GetTypedOuter<AActor>() == &Actor);
}

} // namespace

// Reads an actor body. With bApply false nothing changes (Actor may then be null, and
// Record is only read); a body that refers to a component class the client does not know is
// a fault.
bool FNetClientReplicator::ReadBody(FNetReader& Reader, const UClass* ActorClass, FClientActor& Record, bool bApply,
                                    std::vector<VNNetDriver::FQueuedNotify>& Notifies)
{
    AActor* Actor = bApply ? Record.Actor.Get() : nullptr;
    uint8 Flags = 0;
    // Sections follow in a fixed order: header, movement, new components, the actor's properties,
    // component values, sub-objects. The order counts: the header sets the role that movement
    // tests, and new components take slots that later sections may name.
    if (!Reader.ReadByte(Flags) || (Flags & ~VNNetProtocol::BodyAllFlags) != 0)
    {
        Reader.SetError();
        return false;
    }
    if (Flags & VNNetProtocol::BodyHeader)
    {
        FNetReferenceMap References(Driver);
        const size_t Start = Reader.GetPosition();
        UObject* Owner = nullptr;
        uint8 Role = 0;
        if (!References.ReadReference(Reader, bApply ? &Owner : nullptr) || !Reader.ReadByte(Role) ||
            (Role != static_cast<uint8>(ENetRole::SimulatedProxy) &&
             Role != static_cast<uint8>(ENetRole::AutonomousProxy)))
        {
            Reader.SetError();
            return false;
        }
        if (Actor)
        {
            Actor->SetOwner(Cast<AActor>(Owner));
            Actor->SetRole(static_cast<ENetRole>(Role));
            Actor->SetRemoteRole(ENetRole::Authority);
            // Start is taken before the reference, and the role byte is left off the end: a
            // three-byte reference read from 10 leaves the position at 14, and 14 - 10 - 1 gives
            // its 3 bytes. Slot -1 stands for the owner, as property slots start at 0.
            const std::span<const uint8> Bytes = Reader.GetData().subspan(Start, Reader.GetPosition() - Start - 1);
            // The owner may not have arrived: keep its bytes until it does.
            Pending.IndexReferences(*Actor, -1);
            Pending.Note(*Actor, -1, false, Bytes, References.Unresolved);
        }
    }
    if (Flags & VNNetProtocol::BodyMovement)
    {
        uint8 Mask = 0;
        // Bits 0 to 2 name the location axes sent and bits 3 to 5 the rotation axes: 0x09 brings
        // the first of each. A mask with no axis is refused.
        if (!Reader.ReadByte(Mask) || Mask == 0 || Mask > 0x3F)
        {
            Reader.SetError();
            return false;
        }
        int64 Location[3];
        uint16 Rotation[3];
        // The work goes on in copies, so a check pass or a body that fails halfway leaves the
        // record's baseline as it was.
        std::copy(std::begin(Record.Location), std::end(Record.Location), std::begin(Location));
        std::copy(std::begin(Record.Rotation), std::end(Record.Rotation), std::begin(Rotation));
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            int64 Delta = 0;
            if ((Mask & (1 << Axis)) && !Reader.ReadVarInt(Delta))
            {
                return false;
            }
            // Added as unsigned so that an extreme delta wraps instead of overflowing a signed
            // value, which is undefined in C++. An axis without its bit adds 0.
            Location[Axis] = static_cast<int64>(static_cast<uint64>(Location[Axis]) + static_cast<uint64>(Delta));
        }
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            int64 Step = 0;
            if ((Mask & (1 << (Axis + 3))) && (!Reader.ReadVarInt(Step) || Step < -32768 || Step > 32767))
            {
                Reader.SetError();
                return false;
            }
            // Rotation wraps within 16 bits, so a step can cross zero either way: 65530 with a
            // step of 10 becomes 4, and 4 with a step of -10 becomes 65530.
            Rotation[Axis] = static_cast<uint16>(Rotation[Axis] + static_cast<uint16>(static_cast<int16>(Step)));
        }
        if (bApply)
        {
            // The baseline moves on even when the actor is not moved, because it is an autonomous
            // proxy or gone here: the next deltas are added to it.
            std::copy(std::begin(Location), std::end(Location), std::begin(Record.Location));
            std::copy(std::begin(Rotation), std::end(Rotation), std::begin(Record.Rotation));
            // The owning client moves its own pawn; everyone else follows the server.
            if (Actor && Actor->GetLocalRole() == ENetRole::SimulatedProxy)
            {
                const double Scale = VNNetProtocol::LocationScale;
                Actor->PostNetReceiveLocationAndRotation(
                    FVector(static_cast<double>(Location[0]) / Scale, static_cast<double>(Location[1]) / Scale,
                            static_cast<double>(Location[2]) / Scale),
                    FRotator(VNNetCodec::DecompressAxis(Rotation[0]), VNNetCodec::DecompressAxis(Rotation[1]),
                             VNNetCodec::DecompressAxis(Rotation[2])));
            }
        }
    }
    // New components and sub-object entries go into this copy, which replaces the record's list
    // only at the end of an applied body. The check pass can thus resolve slots the body itself
    // adds without leaving a trace in Record.
    std::vector<FClientComponent> Components = Record.Components;
    if (Flags & VNNetProtocol::BodyNewComponents)
    {
        uint64 Count = 0;
        if (!Reader.ReadVarUInt(Count, Reader.Remaining()))
        {
            return false;
        }
        for (uint64 Index = 0; Index < Count; ++Index)
        {
            std::string Name;
            std::string ClassName;
            if (!Reader.ReadString(Name, VNNetLimits::MaxNameBytes) ||
                !Reader.ReadString(ClassName, VNNetLimits::MaxNameBytes))
            {
                return false;
            }
            const UClass* Class = UClass::FindClass(ClassName);
            if (!Class || !Class->IsChildOf(UActorComponent::StaticClass()))
            {
                Reader.SetError();
                return false;
            }
            FClientComponent Entry;
            Entry.Class = Class;
            if (Actor)
            {
                Entry.Component = FindOrMakeComponent(*Actor, Name, Class);
            }
            // Pushed even when no component could be found or made: slots are positions in this
            // list, and skipping one would shift those after it away from the sender's numbering.
            Components.push_back(Entry);
        }
    }
    if (Flags & VNNetProtocol::BodyProperties)
    {
        if (!VNNetDriver::ReadPropertyBlock(Driver, Reader, FNetClassInfo::Get(ActorClass), Actor, Notifies))
        {
            return false;
        }
    }
    if (Flags & VNNetProtocol::BodyComponents)
    {
        uint64 Count = 0;
        if (!Reader.ReadVarUInt(Count, Components.size()))
        {
            return false;
        }
        for (uint64 Entry = 0; Entry < Count; ++Entry)
        {
            uint64 Slot = 0;
            if (Components.empty() || !Reader.ReadVarUInt(Slot, Components.size() - 1))
            {
                Reader.SetError();
                return false;
            }
            const FClientComponent& Component = Components[static_cast<size_t>(Slot)];
            UActorComponent* Target = bApply ? Component.Component.Get() : nullptr;
            if (!VNNetDriver::ReadPropertyBlock(Driver, Reader, FNetClassInfo::Get(Component.Class), Target, Notifies))
            {
                return false;
            }
        }
    }
    if ((Flags & VNNetProtocol::BodySubobjects) && !ReadSubobjects(Driver, Reader, Actor, Components, bApply, Notifies))
    {
        return false;
    }
    if (bApply)
    {
        Record.Components = std::move(Components);
    }
    return true;
}

void FNetClientReplicator::Remember(const FClientActor& Record)
{
    Actors[Record.Id] = Record;
    if (AActor* Actor = Record.Actor.Get())
    {
        IdByObject[Actor->GetUniqueID()] = Record.Id;
    }
}

// Clears what names Actor in one replicated property of Holder; unless the actor went for good,
// the value as it stood waits to be read again when the actor returns.
void FNetClientReplicator::LetGoOfProperty(UObject& Holder, int32 Slot, const AActor& Actor, FNetId Id, bool bForGood)
{
    // Slot indexes the property list of the holder's class. One visit only finds out whether the
    // actor is named; the bytes are then taken while the value still holds it, and a second visit
    // clears just the references that match, so others in the same value stay.
    const FNetClassInfo& Info = FNetClassInfo::Get(Holder.GetClass());
    if (Slot < 0 || static_cast<size_t>(Slot) >= Info.GetProperties().size())
    {
        return;
    }
    const FRepProperty& Property = *Info.GetProperties()[static_cast<size_t>(Slot)];
    void* Value = Property.Value.Property.ContainerPtrToValuePtr(&Holder);
    bool bHeld = false;
    VNNetCodec::VisitReferences(Property.Value.Property, Value, [&](const FProperty& Reference, void* Held) {
        bHeld = bHeld || NamesActor(Reference.GetObjectValue(Held), Actor);
    });
    if (!bHeld)
    {
        return;
    }
    const std::vector<uint8> Bytes = bForGood ? std::vector<uint8>() : VNNetDriver::EntryBytes(Driver, Holder, Property);
    VNNetCodec::VisitReferences(Property.Value.Property, Value, [&](const FProperty& Reference, void* Held) {
        if (NamesActor(Reference.GetObjectValue(Held), Actor))
        {
            Reference.SetObjectValue(Held, nullptr);
        }
    });
    if (!bForGood)
    {
        Pending.Note(Holder, Slot, false, Bytes, {Id});
    }
    // Indexed again after the clearing, since the value may still name other actors that can leave
    // later.
    Pending.IndexReferences(Holder, Slot);
}

// The owner has no property slot, so it is saved as a reference written by hand: the RefActor byte
// and then the id, to be read back like the owner bytes ReadBody keeps.
void FNetClientReplicator::LetGoOfOwner(AActor& Holder, const AActor& Actor, FNetId Id, bool bForGood)
{
    if (Holder.GetOwner() != &Actor)
    {
        return;
    }
    Holder.SetOwner(nullptr);
    if (!bForGood)
    {
        FNetWriter Reference;
        Reference.WriteByte(VNNetProtocol::RefActor);
        Reference.WriteVarUInt(Id);
        Pending.Note(Holder, -1, false, Reference.GetData(), {Id});
    }
    Pending.IndexReferences(Holder, -1);
}

// Clears the replicated values that name Actor (found through the reference index, never by
// walking the client's actors) and keeps them waiting for its return.
void FNetClientReplicator::LetGoOf(AActor& Actor, FNetId Id, bool bForGood)
{
    for (const FPendingKey& Key : Pending.TakeReferrers(Actor))
    {
        // The key's index and serial are resolved now because a holder may have gone since it was
        // indexed. Holders within the leaving actor are passed over, as its own values go with it.
        UObject* Holder = VNObjectArray::Resolve(Key.ObjectIndex, Key.Serial);
        if (!Holder || Holder->IsGarbage() || NamesActor(Holder, Actor))
        {
            continue;
        }
        if (Key.Slot >= 0)
        {
            LetGoOfProperty(*Holder, Key.Slot, Actor, Id, bForGood);
        }
        else if (AActor* Owned = Cast<AActor>(Holder))
        {
            LetGoOfOwner(*Owned, Actor, Id, bForGood);
        }
    }
    Pending.ForgetWaitsOf(Actor);
    // An actor that merely closed can be opened again under this id, and its saved references are
    // then resolved; a destroyed one leaves nothing to wait for.
    if (bForGood)
    {
        Pending.StopAwaiting(Id);
    }
}

// The leaving actor's own values are no longer the driver's to keep.
void FNetClientReplicator::ForgetValuesOf(const FClientActor& Record, const AActor& Actor)
{
    Pending.ForgetHolder(Actor);
    for (const FClientComponent& Component : Record.Components)
    {
        if (const UActorComponent* Live = Component.Component.Get())
        {
            Pending.ForgetHolder(*Live);
        }
    }
}
// Returns false for a message that is malformed, reuses an open id or names something this game
// cannot spawn. The steps depend on each other: find the class, check the body, spawn with
// construction deferred, apply the body, remember the record, finish spawning, run the notifies.
bool FNetClientReplicator::ReceiveActorOpen(FNetReader& Reader)
{
    UWorld* World = Driver.GetWorld();
    FOpenHeader Header;
    if (!World || !ReadOpenHeader(Reader, Header) || Actors.contains(Header.Id))
    {
        return false;
    }
    AActor* Startup = Header.bStartup ? VNNetDriver::FindStartupActor(World, Header.Name) : nullptr;
    const UClass* Class = Startup ? Startup->GetClass() : (Header.bStartup ? nullptr : UClass::FindClass(Header.Name));
    if (!Class || !Class->IsChildOf(AActor::StaticClass()) || Class->IsAbstract())
    {
        VN_LOG(LogNet, Warning, "The server opened %s, which this game doesn't have", Header.Name.c_str());
        return false;
    }
    // First pass: check the whole body.
    FClientActor Record;
    Record.Id = Header.Id;
    Record.Class = Class;
    Record.bStartup = Header.bStartup;
    // Body marks where the body starts. Check and Apply are separate copies of it, so both passes
    // read the same bytes, and nothing is spawned for a body that fails or has bytes left over.
    const FNetReader Body = Reader;
    std::vector<VNNetDriver::FQueuedNotify> Notifies;
    FNetReader Check = Body;
    if (!ReadBody(Check, Class, Record, false, Notifies) || !Check.AtEnd())
    {
        return false;
    }

    const FTransform Transform(FRotator(Header.Transform[3], Header.Transform[4], Header.Transform[5]),
                               FVector(Header.Transform[0], Header.Transform[1], Header.Transform[2]),
                               FVector(Header.Transform[6], Header.Transform[7], Header.Transform[8]));
    AActor* Actor = Startup;
    if (!Actor)
    {
        FActorSpawnParameters Params;
        // Deferred so that the replicated values can be applied before FinishSpawning completes
        // the actor. A placed actor already exists and is only moved to the server's transform.
        Params.bDeferConstruction = true;
        Actor = World->SpawnActor(const_cast<UClass*>(Class), Transform, Params);
        if (!Actor)
        {
            return true;
        }
    }
    else
    {
        Actor->SetActorTransform(Transform);
    }
    // Set before the body is applied: its header may change the role to autonomous, and its
    // movement section tests the role. Without a header, simulated stands.
    Actor->SetRole(ENetRole::SimulatedProxy);
    Actor->SetRemoteRole(ENetRole::Authority);
    Record.Actor = Actor;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        // Movement deltas are added to this baseline, so it has to be filled before the body is
        // applied, in case the body carries movement.
        Record.Location[Axis] = VNNetCodec::QuantizeAxis(Header.Transform[Axis], VNNetProtocol::LocationScale);
        Record.Rotation[Axis] = VNNetCodec::CompressAxis(Header.Transform[3 + Axis]);
    }
    FNetReader Apply = Body;
    ReadBody(Apply, Class, Record, true, Notifies);
    // Comes before FinishSpawning and the notifies, so code run by them can already find the actor
    // by id and the id by actor.
    Remember(Record);
    // Initial values are in place before the actor begins play; its handlers run after.
    if (!Startup)
    {
        World->FinishSpawning(Actor, Transform);
    }
    VNNetDriver::RunNotifies(Notifies);
    // Other objects may have named this id before the actor came. Their waiting values are
    // resolved once the actor is stored and its spawning finished, and the notifies this queues
    // run after the actor's own.
    VNNetDriver::ResolvePending(Driver, Header.Id, Notifies);
    VNNetDriver::RunNotifies(Notifies);
    return true;
}

// An update for an id that is not open returns false. The body is checked on a copy of the reader
// and applied from the original, so a malformed one changes nothing. If the local actor is gone,
// the record's baseline is still kept up.
bool FNetClientReplicator::ReceiveActorUpdate(FNetReader& Reader)
{
    FNetId Id = 0;
    if (!VNNetDriver::ReadNetId(Reader, Id))
    {
        return false;
    }
    auto Found = Actors.find(Id);
    if (Found == Actors.end())
    {
        return false;
    }
    FClientActor& Record = Found->second;
    std::vector<VNNetDriver::FQueuedNotify> Notifies;
    FNetReader Check = Reader;
    if (!ReadBody(Check, Record.Class, Record, false, Notifies) || !Check.AtEnd())
    {
        return false;
    }
    ReadBody(Reader, Record.Class, Record, true, Notifies);
    VNNetDriver::RunNotifies(Notifies);
    return true;
}

bool FNetClientReplicator::ReceiveActorClose(FNetReader& Reader)
{
    FNetId Id = 0;
    uint8 bDestroyed = 0;
    if (!VNNetDriver::ReadNetId(Reader, Id) || !Reader.ReadByte(bDestroyed) || bDestroyed > 1 || !Reader.AtEnd())
    {
        return false;
    }
    auto Found = Actors.find(Id);
    if (Found == Actors.end())
    {
        return false;
    }
    // A copy, because bStartup is still needed after the stored record is erased.
    FClientActor Record = Found->second;
    AActor* Actor = Record.Actor.Get();
    if (Actor)
    {
        // References are let go while the actor is alive and still listed, so FindActor and
        // FindNetId answer for it meanwhile. The maps drop it next, and Destroy comes last, since
        // GetUniqueID needs the live object.
        LetGoOf(*Actor, Id, bDestroyed == 1);
        ForgetValuesOf(Record, *Actor);
    }
    Actors.erase(Id);
    if (Actor)
    {
        IdByObject.erase(Actor->GetUniqueID());
        // A placed actor that only left relevancy stays: the map put it there.
        if (!Record.bStartup || bDestroyed == 1)
        {
            Actor->Destroy();
        }
    }
    return true;
}

bool FNetClientReplicator::ReceiveDestroyStartup(FNetReader& Reader)
{
    std::string Name;
    if (!Reader.ReadString(Name, VNNetLimits::MaxNameBytes) || !Reader.AtEnd())
    {
        return false;
    }
    // The placed actor is found by name, so it needs no net id here. A missing world or actor
    // still returns true, as there is then nothing to remove.
    if (UWorld* World = Driver.GetWorld())
    {
        if (AActor* Actor = VNNetDriver::FindStartupActor(World, Name))
        {
            Actor->Destroy();
        }
    }
    return true;
}

AActor* FNetClientReplicator::FindActor(FNetId Id) const
{
    const auto Found = Actors.find(Id);
    return Found == Actors.end() ? nullptr : Found->second.Actor.Get();
}

FNetId FNetClientReplicator::FindNetId(const AActor& Actor) const
{
    // The unique id alone is not enough, since an entry can outlive its object: the actor found
    // through the net id has to be this very one, or the result is 0.
    const auto Found = IdByObject.find(Actor.GetUniqueID());
    return Found != IdByObject.end() && FindActor(Found->second) == &Actor ? Found->second : 0;
}
