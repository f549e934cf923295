// Remote calls: where a call goes, how it is written, and how an arriving one
// is checked (target, direction, the caller's ownership, every argument)
// before its body runs.
#include "Net/NetReplication.h"

#include "NetDriverInternals.h"

#include "World/Actor.h"
#include "World/ActorComponent.h"
#include "World/World.h"

#include "Core/Log.h"

#include <optional>

VN_DECLARE_LOG_CATEGORY_EXTERN(LogNet);

namespace
{
const AActor* ActorOf(const UObject* Target)
{
    if (const AActor* Actor = Cast<AActor>(Target))
    {
        return Actor;
    }
    const UActorComponent* Component = Cast<UActorComponent>(Target);
    return Component ? Component->GetOwner() : nullptr;
}

// True when a string or array inside Value is longer than the wire allows.
bool ExceedsLimits(const FProperty& Property, const FNetValueOptions& Options, const void* Value)
{
    switch (Property.GetKind())
    {
    case EPropertyKind::String:
        return static_cast<const std::string*>(Value)->size() > Options.MaxStringBytes;
    case EPropertyKind::Array:
    {
        const size_t Count = Property.ArrayNum(Value);
        if (Count > Options.MaxArrayNum)
        {
            return true;
        }
        for (size_t Index = 0; Index < Count; ++Index)
        {
            if (ExceedsLimits(*Property.GetInner(), Options, Property.ArrayElement(Value, Index)))
            {
                return true;
            }
        }
        return false;
    }
    case EPropertyKind::Struct:
        for (const FProperty& Field : Property.GetStruct()->GetProperties())
        {
            if (ExceedsLimits(Field, FNetValueOptions(), Field.ContainerPtrToValuePtr(Value)))
            {
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

bool WriteCall(UNetDriver& Driver, UObject* Target, const FNetFunction& Function, const void* Arguments,
               FNetWriter& Payload)
{
    const int32 Index = FNetClassInfo::Get(Target->GetClass()).FindFunction(&Function);
    if (Index < 0)
    {
        VN_LOG(LogNet, Error, "%s is no remote call of %s", Function.Name.c_str(),
               Target->GetClass()->GetName().c_str());
        return false;
    }
    for (const FNetValueDesc& Parameter : Function.Parameters)
    {
        if (ExceedsLimits(Parameter.Property, Parameter.Options, Parameter.Property.ContainerPtrToValuePtr(Arguments)))
        {
            VN_LOG(LogNet, Warning, "%s not sent: an argument is longer than the network allows",
                   Function.Name.c_str());
            return false;
        }
    }
    FNetReferenceMap References(Driver);
    References.WriteReference(Payload, Target);
    Payload.WriteVarUInt(static_cast<uint64>(Index));
    for (const FNetValueDesc& Parameter : Function.Parameters)
    {
        const void* Value = Parameter.Property.ContainerPtrToValuePtr(Arguments);
        VNNetCodec::Write(Payload, Parameter.Property, Parameter.Options, Value, References);
    }
    return true;
}

// A call naming an object that has not arrived waits this long for it, then runs with null.
constexpr double HeldCallSeconds = 1.0;
// Calls held at once; past this the oldest runs now with what it has.
constexpr size_t MaxHeldCalls = 256;

enum class ECallMode : uint8
{
    Run,
    // Runs unless an argument names an object that has not arrived.
    RunIfResolved,
    CheckOnly,
};

// Reads Function's arguments and runs it on Target as Mode says; OutUnresolved gets the ids of
// the objects named that have not arrived. False when the arguments do not read whole.
bool ReadCall(UNetDriver& Driver, UObject& Target, const FNetFunction& Function, FNetReader& Reader, ECallMode Mode,
              std::vector<FNetId>& OutUnresolved)
{
    FNetReferenceMap References(Driver);
    void* Arguments = Function.NewArguments();
    bool bRead = true;
    for (const FNetValueDesc& Parameter : Function.Parameters)
    {
        void* Value = Parameter.Property.ContainerPtrToValuePtr(Arguments);
        if (!VNNetCodec::Read(Reader, Parameter.Property, Parameter.Options, Value, References))
        {
            bRead = false;
            break;
        }
    }
    const bool bWhole = bRead && Reader.AtEnd();
    OutUnresolved = std::move(References.Unresolved);
    const bool bRun = Mode == ECallMode::Run || (Mode == ECallMode::RunIfResolved && OutUnresolved.empty());
    if (bWhole && bRun)
    {
        Function.Invoke(&Target, Arguments);
    }
    Function.DeleteArguments(Arguments);
    return bWhole;
}

// Runs a held call with what has arrived by now (null for the rest).
void RunHeld(UNetDriver& Driver, const FHeldCall& Call)
{
    if (UObject* Target = Call.Target.Get())
    {
        FNetReader Reader(Call.Arguments);
        std::vector<FNetId> Unresolved;
        ReadCall(Driver, *Target, *Call.Function, Reader, ECallMode::Run, Unresolved);
    }
}

void HoldCall(UNetDriver& Driver, UObject& Target, const FNetFunction& Function, std::span<const uint8> Arguments,
              std::vector<FNetId> Waiting)
{
    FHeldCall Call{&Target, &Function, std::vector<uint8>(Arguments.begin(), Arguments.end()), std::move(Waiting),
                   Driver.GetTime() + HeldCallSeconds};
    if (std::optional<FHeldCall> Oldest = Driver.ClientReplicator().HeldCalls().Hold(std::move(Call), MaxHeldCalls))
    {
        RunHeld(Driver, *Oldest);
    }
}

ENetLane ChannelOf(const FNetFunction& Function)
{
    return Function.Reliability == ENetReliability::Reliable ? ENetLane::Reliable : ENetLane::Unreliable;
}
} // namespace

namespace VNNet
{
UNetDriver* GetNetDriver(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetNetDriver() : nullptr;
}

ENetCallRoute RouteCall(const UObject* Target, const FNetFunction& Function)
{
    const AActor* Actor = ActorOf(Target);
    if (!Actor)
    {
        return ENetCallRoute::RunHere;
    }
    UNetDriver* Driver = GetNetDriver(Actor);
    const bool bServerDriver = Driver && Driver->IsServer() && !Driver->IsShutDown();
    switch (Function.Kind)
    {
    case ENetCallKind::Server:
    {
        if (Actor->HasAuthority())
        {
            return ENetCallRoute::RunHere;
        }
        UNetConnection* Server = Driver && !Driver->IsServer() ? Driver->GetServerConnection() : nullptr;
        const AActor* Top = Actor->GetTopOwner();
        if (!Server || !Server->IsOpen() || Top->GetLocalRole() != ENetRole::AutonomousProxy)
        {
            VN_LOG(LogNet, Verbose, "%s on %s dropped: this machine doesn't own it", Function.Name.c_str(),
                   Actor->GetName().c_str());
            return ENetCallRoute::Drop;
        }
        return ENetCallRoute::Send;
    }
    case ENetCallKind::Client:
    {
        if (!Actor->HasAuthority() || !bServerDriver)
        {
            return ENetCallRoute::RunHere;
        }
        const UNetConnection* Owner = Driver->FindOwningConnection(Actor);
        if (!Owner)
        {
            return ENetCallRoute::RunHere;
        }
        return Owner->IsOpen() ? ENetCallRoute::Send : ENetCallRoute::Drop;
    }
    case ENetCallKind::Multicast:
        return Actor->HasAuthority() && bServerDriver ? ENetCallRoute::RunHereAndSend : ENetCallRoute::RunHere;
    }
    return ENetCallRoute::Drop;
}

void SendCall(UObject* Target, const FNetFunction& Function, const void* Arguments)
{
    if (UNetDriver* Driver = GetNetDriver(Target))
    {
        Driver->SendCall(Target, Function, Arguments);
    }
}
} // namespace VNNet

void UNetDriver::SendCall(UObject* Target, const FNetFunction& Function, const void* Arguments)
{
    AActor* Actor = const_cast<AActor*>(ActorOf(Target));
    if (!Actor || Core().bShutDown)
    {
        return;
    }
    if (!IsServer())
    {
        UNetConnection* Server = GetServerConnection();
        FNetWriter Payload;
        // The client's calls keep one order across its actors: stream 0.
        if (Server && Server->IsOpen() && WriteCall(*this, Target, Function, Arguments, Payload))
        {
            VNNetDriver::Queue(*Server, ChannelOf(Function), ENetMessage::Call, Payload);
        }
        return;
    }
    std::vector<UNetConnection*> Targets;
    const std::vector<UNetConnection*>& Connections = ConnectionTable().All();
    // A live actor's entry is looked up once for every connection, not once each (with none, the
    // actor gets no entry).
    std::optional<FNetServerReplicator::FCallActor> Prepared;
    if (Function.Kind == ENetCallKind::Client)
    {
        if (UNetConnection* Owner = FindOwningConnection(Actor); Owner && Owner->IsOpen())
        {
            Targets.push_back(Owner);
            // An actor that cannot go gets no entry.
            if (FNetServerReplicator::CanReplicate(*Actor))
            {
                Prepared = ServerSide->PrepareCall(*Actor);
            }
        }
    }
    else
    {
        if (!Actor->IsGarbage() && !Connections.empty())
        {
            Prepared = ServerSide->PrepareCall(*Actor);
        }
        // Whether a connection not holding the actor should get it for a reliable call: its facts
        // are the same for every connection.
        std::optional<FNetRelevancyFacts> Facts;
        for (UNetConnection* Connection : Connections)
        {
            const bool bOpenThere = Prepared ? ServerSide->IsOpenOn(*Connection, *Prepared) : ServerSide->IsOpenOn(*Connection, *Actor);
            if (!Connection->IsOpen() || (!bOpenThere && Function.Reliability != ENetReliability::Reliable))
            {
                continue;
            }
            if (!bOpenThere && !Facts)
            {
                Facts = FNetRelevancyFacts::Of(*Actor);
            }
            if (bOpenThere || VNNetDriver::IsRelevant(*Facts, *Connection))
            {
                Targets.push_back(Connection);
            }
        }
    }
    FNetWriter Payload;
    bool bWritten = false;
    for (UNetConnection* Connection : Targets)
    {
        // The client must have the actor before the call that names it.
        if (!(Prepared ? ServerSide->OpenActorNow(*Connection, *Prepared) : ServerSide->OpenActorNow(*Connection, Actor)))
        {
            continue;
        }
        if (!bWritten && !WriteCall(*this, Target, Function, Arguments, Payload))
        {
            return;
        }
        bWritten = true;
        // On its actor's stream, behind the actor's opening and updates (it has its net id now).
        const uint8 Stream = VNNetProtocol::StreamOfActor(Prepared ? Prepared->Id : GetNetId(Actor));
        VNNetDriver::Queue(*Connection, ChannelOf(Function), ENetMessage::Call, Payload, Stream);
    }
}

namespace VNNetDriver
{
bool ReceiveCall(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader)
{
    FNetReferenceMap References(Driver);
    UObject* Target = nullptr;
    uint64 Index = 0;
    if (!References.ReadReference(Reader, &Target) || !Reader.ReadVarUInt(Index, UINT16_MAX))
    {
        return false;
    }
    if (!Target)
    {
        // Gone (or never here): nothing to run.
        return true;
    }
    const std::vector<const FNetFunction*>& Functions = FNetClassInfo::Get(Target->GetClass()).GetFunctions();
    if (Index >= Functions.size())
    {
        return false;
    }
    const FNetFunction& Function = *Functions[static_cast<size_t>(Index)];
    const bool bServer = Driver.IsServer();
    if (bServer != (Function.Kind == ENetCallKind::Server))
    {
        return false;
    }
    if (bServer && !IsOwnedBy(ActorOf(Target), Connection))
    {
        VN_LOG(LogNet, Warning, "%s from %s dropped: the caller doesn't own %s", Function.Name.c_str(),
               Connection.GetRemoteAddress().c_str(), Target->GetName().c_str());
        return true;
    }
    if (bServer)
    {
        std::vector<FNetId> Unresolved;
        return ReadCall(Driver, *Target, Function, Reader, ECallMode::Run, Unresolved);
    }
    // A client holds a call that names what has not arrived, and the calls behind it on its target.
    const std::span<const uint8> Arguments = Reader.GetData().subspan(Reader.GetPosition());
    const bool bBehind = Driver.ClientReplicator().HeldCalls().IsHeldBehind(Target);
    std::vector<FNetId> Unresolved;
    if (!ReadCall(Driver, *Target, Function, Reader, bBehind ? ECallMode::CheckOnly : ECallMode::RunIfResolved,
                  Unresolved))
    {
        return false;
    }
    if (bBehind || !Unresolved.empty())
    {
        HoldCall(Driver, *Target, Function, Arguments, std::move(Unresolved));
    }
    return true;
}

void ReleaseHeldCalls(UNetDriver& Driver)
{
    FNetClientReplicator& Client = Driver.ClientReplicator();
    const std::vector<FHeldCall> Due =
        Client.HeldCalls().TakeDue(Driver.GetTime(), [&Client](FNetId Id) { return Client.HasArrived(Id); });
    for (const FHeldCall& Call : Due)
    {
        if (Driver.IsShutDown())
        {
            return;
        }
        RunHeld(Driver, Call);
    }
}
} // namespace VNNetDriver
