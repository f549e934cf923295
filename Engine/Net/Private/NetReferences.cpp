// Object references on the wire: replicated actors by net id, placed actors by
// name, components by their actor and name.
#include "NetDriverInternals.h"

#include "World/Actor.h"
#include "World/ActorComponent.h"
#include "World/World.h"

#include "Core/Log.h"

VN_DECLARE_LOG_CATEGORY_EXTERN(LogNet);

namespace VNNetDriver
{
AActor* FindStartupActor(UWorld* World, const std::string& Name)
{
    if (!World)
    {
        return nullptr;
    }
    const FName Wanted(Name);
    for (AActor* Actor : World->GetActors())
    {
        // Passing over actors being destroyed keeps a name from resolving to one that is on its
        // way out.
        if (Actor->bNetStartup && !Actor->IsActorBeingDestroyed() && Actor->GetFName() == Wanted)
        {
            return Actor;
        }
    }
    return nullptr;
}

bool ReadNetId(FNetReader& Reader, FNetId& Out)
{
    uint64 Id = 0;
    // Valid ids run from 1 to UINT32_MAX, so the cast below loses nothing. 0 is refused because
    // WriteActor treats it as having no id; it reads without trouble, so the error has to be set
    // here.
    if (!Reader.ReadVarUInt(Id, UINT32_MAX) || Id == 0)
    {
        Reader.SetError();
        return false;
    }
    Out = static_cast<FNetId>(Id);
    return true;
}
} // namespace VNNetDriver

void FNetReferenceMap::WriteReference(FNetWriter& Writer, const UObject* Object)
{
    if (!Object || Object->IsGarbage())
    {
        Writer.WriteByte(VNNetProtocol::RefNone);
        return;
    }
    if (const AActor* Actor = Cast<AActor>(Object))
    {
        WriteActor(Writer, Actor);
        return;
    }
    if (const UActorComponent* Component = Cast<UActorComponent>(Object))
    {
        const AActor* Owner = Component->GetOwner();
        if (!Owner)
        {
            bNamedOtherwise = true;
            Writer.WriteByte(VNNetProtocol::RefNone);
            return;
        }
        if (!Component->IsNameStableForNetworking())
        {
            VN_LOG(LogNet, Warning, "%s of %s is sent by name but was made at run time without a stable name; "
                   "clients may not find it", Component->GetName().c_str(), Owner->GetName().c_str());
        }
        // Three parts in a row: the component tag, the owner as a full actor reference, the name.
        // A component of replicated actor 5 goes out as 3, 1, 5 and its name. If the owner has no
        // id the middle part is a single 0, and the name still follows.
        Writer.WriteByte(VNNetProtocol::RefComponent);
        WriteActor(Writer, Owner);
        Writer.WriteString(Component->GetName());
        return;
    }
    Writer.WriteByte(VNNetProtocol::RefNone);
}

void FNetReferenceMap::WriteActor(FNetWriter& Writer, const AActor* Actor)
{
    if (!Actor || Actor->IsGarbage())
    {
        Writer.WriteByte(VNNetProtocol::RefNone);
        return;
    }
    if (Actor->bNetStartup)
    {
        bNamedOtherwise = true;
        Writer.WriteByte(VNNetProtocol::RefStartup);
        Writer.WriteString(Actor->GetName());
        return;
    }
    // Stays 0 for an actor the server does not replicate, and the reference then goes out as none.
    FNetId Id = 0;
    if (Driver.IsServer())
    {
        if (Actor->GetIsReplicated())
        {
            Id = Driver.ServerReplicator().EnsureNetId(*const_cast<AActor*>(Actor));
        }
    }
    else
    {
        Id = Driver.ClientReplicator().FindNetId(*Actor);
    }
    if (Id == 0)
    {
        bNamedOtherwise = true;
        Writer.WriteByte(VNNetProtocol::RefNone);
        return;
    }
    // One bit per id modulo 64, so ids 5 and 69 both set bit 5. A clear bit proves an id was not
    // named; a set bit says only that it may have been.
    NamedIds |= uint64(1) << (Id % 64);
    Writer.WriteByte(VNNetProtocol::RefActor);
    Writer.WriteVarUInt(Id);
}

// A null Out makes this the checking pass: it consumes the same bytes and fails on the same
// framing, but looks nothing up. With Out given, a reference that is well formed but finds no
// object still returns true and leaves null, so the caller can go on reading after it.
bool FNetReferenceMap::ReadReference(FNetReader& Reader, UObject** Out)
{
    uint8 Tag = 0;
    if (!Reader.ReadByte(Tag))
    {
        return false;
    }
    if (Out)
    {
        *Out = nullptr;
    }
    switch (Tag)
    {
    case VNNetProtocol::RefNone:
        return true;
    case VNNetProtocol::RefActor:
    case VNNetProtocol::RefStartup:
    {
        AActor* Actor = nullptr;
        if (!ReadActor(Reader, Tag, Out ? &Actor : nullptr))
        {
            return false;
        }
        if (Out)
        {
            *Out = Actor;
        }
        return true;
    }
    case VNNetProtocol::RefComponent:
    {
        uint8 OwnerTag = 0;
        if (!Reader.ReadByte(OwnerTag))
        {
            return false;
        }
        AActor* Owner = nullptr;
        // An owner written as none has no more bytes of its own, so ReadActor is skipped, but the
        // name after it must still be read to keep the reader in step.
        if (OwnerTag != VNNetProtocol::RefNone && !ReadActor(Reader, OwnerTag, Out ? &Owner : nullptr))
        {
            return false;
        }
        std::string Name;
        if (!Reader.ReadString(Name, VNNetLimits::MaxNameBytes))
        {
            return false;
        }
        // Without an owner there is nothing to search. When a client lacks a replicated owner,
        // ReadActor has already put its id in Unresolved.
        if (Out && Owner)
        {
            *Out = Owner->FindComponentByName(FName(Name));
            if (!*Out)
            {
                VN_LOG(LogNet, Warning, "The server refers to %s of %s, which this machine does not have",
                       Name.c_str(), Owner->GetName().c_str());
            }
        }
        return true;
    }
    default:
        Reader.SetError();
        return false;
    }
}

// Reads what follows a tag the caller has already consumed.
bool FNetReferenceMap::ReadActor(FNetReader& Reader, uint8 Tag, AActor** Out)
{
    if (Tag == VNNetProtocol::RefStartup)
    {
        std::string Name;
        if (!Reader.ReadString(Name, VNNetLimits::MaxNameBytes))
        {
            return false;
        }
        if (Out)
        {
            *Out = VNNetDriver::FindStartupActor(Driver.GetWorld(), Name);
        }
        return true;
    }
    // Also turns away a component tag given as a component's owner, so references cannot nest.
    if (Tag != VNNetProtocol::RefActor)
    {
        Reader.SetError();
        return false;
    }
    FNetId NetId = 0;
    if (!VNNetDriver::ReadNetId(Reader, NetId))
    {
        return false;
    }
    // The checking pass ends here, before any lookup, so it adds nothing to Unresolved.
    if (!Out)
    {
        return true;
    }
    if (Driver.IsServer())
    {
        *Out = Driver.ServerReplicator().FindActor(NetId);
    }
    else
    {
        *Out = Driver.ClientReplicator().FindActor(NetId);
        if (!*Out)
        {
            // The id is kept so that the reference can be told apart from one that was sent as
            // none; both give a null actor.
            Unresolved.push_back(NetId);
        }
    }
    return true;
}
