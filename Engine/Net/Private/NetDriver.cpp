// The net driver's frame: transport events in, every packet split and checked
// message by message, the handshake on both sides, then replication and the
// packets out; closing and timeouts.
#include "Net/NetDriver.h"

#include "NetDriverState.h"

#include "World/Actor.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Format.h"
#include "Core/Log.h"
#include "Core/NetworkVersion.h"

#include <algorithm>
#include <cmath>

VN_IMPLEMENT_CLASS(UNetDriver)

VN_DEFINE_LOG_CATEGORY(LogNet, Log, VeryVerbose);

namespace
{
constexpr double PingIntervalSeconds = 1.0;

const char* MessageName(ENetMessage Type)
{
    static const char* const Names[] = {"?",     "hello", "welcome", "join", "close", "ping",
                                        "pong",  "actor open", "actor update", "actor close",
                                        "destroy placed actor", "call"};
    const size_t Index = static_cast<size_t>(Type);
    return Index < std::size(Names) ? Names[Index] : "?";
}

FConnectionInternals& In(UNetConnection& Connection)
{
    return Connection.Internals();
}

void SetState(UNetDriver& Driver, UNetConnection& Connection, ENetConnectionState State)
{
    In(Connection).State = State;
    In(Connection).StateSince = Driver.GetTime();
    In(Connection).bWasOpen = In(Connection).bWasOpen || State == ENetConnectionState::Open;
}

void SendPacket(UNetDriver& Driver, UNetConnection& Connection, ENetLane Channel, FNetWriter& Packet)
{
    if (Packet.Num() == 0)
    {
        return;
    }
    FConnectionInternals& Internals = In(Connection);
    if (INetTransport* Transport = Driver.State().Transport.get())
    {
        Transport->Send(Internals.Peer, Channel, Packet.GetData());
        Internals.Stats.BytesSent += Packet.Num();
        ++Internals.Stats.PacketsSent;
    }
    Packet.Reset();
}

void NotifyClosed(UNetDriver& Driver, UNetConnection& Connection)
{
    FConnectionInternals& Internals = In(Connection);
    if (Internals.bClosedNotified)
    {
        return;
    }
    Internals.bClosedNotified = true;
    FNetDriverState& State = Driver.State();
    if (State.bServer)
    {
        VN_LOG(LogNet, Log, "%s left: %s", Internals.RemoteAddress.c_str(), Internals.CloseReason.c_str());
        if (State.ServerHooks.ConnectionClosed)
        {
            State.ServerHooks.ConnectionClosed(Connection);
        }
        return;
    }
    VN_LOG(LogNet, Log, "Connection to %s closed: %s", State.ServerAddress.c_str(), Internals.CloseReason.c_str());
    // A client driver serves one connection: it is done.
    State.bShutDown = true;
    if (State.ClientHooks.Closed)
    {
        State.ClientHooks.Closed(Driver, Internals.CloseReason);
    }
}

// The other side closed, or the link went.
void CloseFromRemote(UNetDriver& Driver, UNetConnection& Connection, const std::string& Reason, bool bLinkGone)
{
    FConnectionInternals& Internals = In(Connection);
    if (Internals.State == ENetConnectionState::Closed)
    {
        return;
    }
    Internals.CloseReason = Reason;
    Internals.CloseCause = bLinkGone ? ENetCloseCause::Lost : ENetCloseCause::Remote;
    Internals.ReliablePacket.Reset();
    Internals.UnreliablePacket.Reset();
    SetState(Driver, Connection, ENetConnectionState::Closed);
    if (!bLinkGone && Driver.State().Transport)
    {
        Driver.State().Transport->Disconnect(Internals.Peer, false);
    }
    NotifyClosed(Driver, Connection);
}

UNetConnection* FindByPeer(FNetDriverState& State, FNetPeer Peer)
{
    for (UNetConnection* Connection : State.Connections)
    {
        if (In(*Connection).Peer == Peer && !Connection->IsClosed())
        {
            return Connection;
        }
    }
    return nullptr;
}

bool ReadReason(FNetReader& Reader, std::string& Out)
{
    return Reader.ReadString(Out, VNNetLimits::MaxOptionsBytes) && Reader.AtEnd();
}

void SendHello(UNetConnection& Connection, const std::string& Options)
{
    FNetWriter Payload;
    Payload.WriteUInt32(VNNetProtocol::Magic);
    Payload.WriteUInt16(VNNetProtocol::Version);
    Payload.WriteUInt32(FNetworkVersion::GetLocalNetworkVersion());
    Payload.WriteString(Options);
    VNNetDriver::Queue(Connection, ENetLane::Reliable, ENetMessage::Hello, Payload);
}

bool HandleHello(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader)
{
    uint32 Magic = 0;
    uint16 Protocol = 0;
    uint32 Version = 0;
    std::string Options;
    if (!Reader.ReadUInt32(Magic) || !Reader.ReadUInt16(Protocol) || !Reader.ReadUInt32(Version) ||
        !Reader.ReadString(Options, VNNetLimits::MaxOptionsBytes) || !Reader.AtEnd() || Magic != VNNetProtocol::Magic)
    {
        return false;
    }
    FConnectionInternals& Internals = In(Connection);
    Internals.RequestOptions = Options;
    Internals.RemoteNetworkVersion = Version;
    const uint32 Local = FNetworkVersion::GetLocalNetworkVersion();
    if (Protocol != VNNetProtocol::Version)
    {
        Connection.Close("The server speaks a different network protocol.");
        return true;
    }
    if (!FNetworkVersion::IsNetworkCompatible(Local, Version))
    {
        VN_LOG(LogNet, Log, "Refusing %s: network version %u, the server has %u", Internals.RemoteAddress.c_str(), Version,
               Local);
        Connection.Close(VNPrintf("The server runs network version %u, this game network version %u: they can't "
                                  "play together.",
                                  Local, Version));
        return true;
    }
    FNetServerHooks& Hooks = Driver.State().ServerHooks;
    const std::string Refusal = Hooks.PreLogin ? Hooks.PreLogin(Connection) : std::string();
    if (!Refusal.empty())
    {
        VN_LOG(LogNet, Log, "Refusing %s: %s", Internals.RemoteAddress.c_str(), Refusal.c_str());
        Connection.Close(Refusal);
        return true;
    }
    UWorld* World = Driver.GetWorld();
    FNetWriter Payload;
    Payload.WriteString(World ? World->GetMapName() : std::string());
    VNNetDriver::Queue(Connection, ENetLane::Reliable, ENetMessage::Welcome, Payload);
    SetState(Driver, Connection, ENetConnectionState::Welcomed);
    return true;
}

bool HandleJoin(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader)
{
    if (!Reader.AtEnd())
    {
        return false;
    }
    SetState(Driver, Connection, ENetConnectionState::Open);
    VNNetDriver::SendDestroyedStartupActors(Driver, Connection);
    FNetServerHooks& Hooks = Driver.State().ServerHooks;
    const std::string Refusal = Hooks.Join ? Hooks.Join(Connection) : std::string();
    if (!Refusal.empty())
    {
        VN_LOG(LogNet, Log, "%s couldn't join: %s", In(Connection).RemoteAddress.c_str(), Refusal.c_str());
        Connection.Close(Refusal);
        return true;
    }
    In(Connection).bHadOwningActor = Connection.GetOwningActor() != nullptr;
    VN_LOG(LogNet, Log, "%s joined", In(Connection).RemoteAddress.c_str());
    return true;
}

bool HandleWelcome(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader)
{
    std::string Map;
    if (!Reader.ReadString(Map, VNNetLimits::MaxNameBytes) || !Reader.AtEnd())
    {
        return false;
    }
    FNetClientHooks& Hooks = Driver.State().ClientHooks;
    std::string Error = "This game can't follow the server.";
    if (!Hooks.Welcomed || !Hooks.Welcomed(Driver, Map, Error))
    {
        Connection.Close(Error);
        return true;
    }
    SetState(Driver, Connection, ENetConnectionState::Open);
    VNNetDriver::Queue(Connection, ENetLane::Reliable, ENetMessage::Join, FNetWriter());
    return true;
}

bool HandlePing(UNetConnection& Connection, FNetReader& Reader)
{
    double Stamp = 0.0;
    if (!Reader.ReadDouble(Stamp) || !Reader.AtEnd())
    {
        return false;
    }
    FNetWriter Payload;
    Payload.WriteDouble(Stamp);
    VNNetDriver::Queue(Connection, ENetLane::Unreliable, ENetMessage::Pong, Payload);
    return true;
}

bool HandlePong(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader)
{
    double Stamp = 0.0;
    if (!Reader.ReadDouble(Stamp) || !Reader.AtEnd())
    {
        return false;
    }
    const double Rtt = Driver.GetTime() - Stamp;
    // A stamp from the future, or from long ago, is no measure.
    if (std::isfinite(Rtt) && Rtt >= 0.0 && Rtt < UNetDriver::ConnectionTimeoutSeconds)
    {
        double& Average = In(Connection).AverageRtt;
        Average = Average <= 0.0 ? Rtt : Average + 0.2 * (Rtt - Average);
    }
    return true;
}

bool HandleServerMessage(UNetDriver& Driver, UNetConnection& Connection, const VNNetProtocol::FMessageView& Message)
{
    FNetReader Reader(Message.Payload);
    const ENetConnectionState State = Connection.GetState();
    switch (Message.Type)
    {
    case ENetMessage::Hello:
        return State == ENetConnectionState::Pending && HandleHello(Driver, Connection, Reader);
    case ENetMessage::Join:
        return State == ENetConnectionState::Welcomed && HandleJoin(Driver, Connection, Reader);
    case ENetMessage::Ping:
        return HandlePing(Connection, Reader);
    case ENetMessage::Call:
        return State == ENetConnectionState::Open && VNNetDriver::ReceiveCall(Driver, Connection, Reader);
    case ENetMessage::Close:
    {
        std::string Reason;
        if (!ReadReason(Reader, Reason))
        {
            return false;
        }
        CloseFromRemote(Driver, Connection, Reason.empty() ? std::string("The player left.") : Reason, false);
        return true;
    }
    default:
        return false;
    }
}

bool HandleClientMessage(UNetDriver& Driver, UNetConnection& Connection, const VNNetProtocol::FMessageView& Message)
{
    FNetReader Reader(Message.Payload);
    const bool bOpen = Connection.IsOpen();
    switch (Message.Type)
    {
    case ENetMessage::Welcome:
        return Connection.GetState() == ENetConnectionState::Welcomed && HandleWelcome(Driver, Connection, Reader);
    case ENetMessage::Pong:
        return HandlePong(Driver, Connection, Reader);
    case ENetMessage::ActorOpen:
        return bOpen && VNNetDriver::ReceiveActorOpen(Driver, Reader);
    case ENetMessage::ActorUpdate:
        return bOpen && VNNetDriver::ReceiveActorUpdate(Driver, Reader);
    case ENetMessage::ActorClose:
        return bOpen && VNNetDriver::ReceiveActorClose(Driver, Reader);
    case ENetMessage::DestroyStartup:
        return bOpen && VNNetDriver::ReceiveDestroyStartup(Driver, Reader);
    case ENetMessage::Call:
        return bOpen && VNNetDriver::ReceiveCall(Driver, Connection, Reader);
    case ENetMessage::Close:
    {
        std::string Reason;
        if (!ReadReason(Reader, Reason))
        {
            return false;
        }
        CloseFromRemote(Driver, Connection, Reason.empty() ? std::string("The server closed the connection.") : Reason,
                        false);
        return true;
    }
    default:
        return false;
    }
}
} // namespace

namespace VNNetDriver
{
void Queue(UNetConnection& Connection, ENetLane Channel, ENetMessage Type, const FNetWriter& Payload)
{
    FConnectionInternals& Internals = In(Connection);
    if (Internals.State == ENetConnectionState::Closed || !Internals.Driver)
    {
        return;
    }
    if (Payload.Num() + 16 > VNNetLimits::MaxPacketBytes)
    {
        VN_LOG(LogNet, Error, "A %s message of %zu bytes is too large to send", MessageName(Type), Payload.Num());
        return;
    }
    const bool bReliable = Channel == ENetLane::Reliable;
    FNetWriter& Packet = bReliable ? Internals.ReliablePacket : Internals.UnreliablePacket;
    const size_t Target = bReliable ? VNNetProtocol::ReliablePacketTarget : VNNetProtocol::UnreliablePacketTarget;
    if (Packet.Num() > 0 && Packet.Num() + Payload.Num() + 11 > Target)
    {
        SendPacket(*Internals.Driver, Connection, Channel, Packet);
    }
    VNNetProtocol::AppendMessage(Packet, Type, Payload.GetData());
}

void FlushConnection(UNetDriver& Driver, UNetConnection& Connection)
{
    SendPacket(Driver, Connection, ENetLane::Reliable, In(Connection).ReliablePacket);
    SendPacket(Driver, Connection, ENetLane::Unreliable, In(Connection).UnreliablePacket);
}

void NoteMalformed(UNetDriver& Driver, UNetConnection& Connection, const char* What)
{
    FConnectionInternals& Internals = In(Connection);
    ++Internals.Stats.MalformedPackets;
    Internals.MalformedScore += 1.0f;
    VN_LOG(LogNet, Verbose, "Dropped a malformed packet (%s) from %s", What, Internals.RemoteAddress.c_str());
    if (Internals.MalformedScore > Driver.MalformedPacketLimit && Internals.State != ENetConnectionState::Closing &&
        Internals.State != ENetConnectionState::Closed)
    {
        VN_LOG(LogNet, Warning, "Closing the connection to %s: it keeps sending malformed packets",
               Internals.RemoteAddress.c_str());
        Connection.Close("Too many malformed packets.");
    }
}
} // namespace VNNetDriver

UNetDriver::UNetDriver() : DriverState(std::make_unique<FNetDriverState>())
{
}

UNetDriver::~UNetDriver() = default;

bool UNetDriver::InitListen(UWorld& World, std::unique_ptr<INetTransport> Transport, const std::string& BindAddress,
                            int32 Port, FNetServerHooks Hooks, std::string& OutError)
{
    FNetDriverState& S = State();
    if (!Transport || !Transport->Listen(BindAddress, Port, OutError))
    {
        if (!Transport)
        {
            OutError = "No network transport.";
        }
        return false;
    }
    S.bServer = true;
    S.Transport = std::move(Transport);
    S.World = &World;
    S.bHadWorld = true;
    S.ServerHooks = std::move(Hooks);
    World.SetNetDriver(this);
    World.OnActorDestroyed.push_back([Weak = TWeakObjectPtr<UNetDriver>(this)](AActor* Actor) {
        if (UNetDriver* Driver = Weak.Get())
        {
            VNNetDriver::NoteActorDestroyed(*Driver, Actor);
        }
    });
    S.Ticker = FTSTicker::GetCoreTicker().AddTicker([Weak = TWeakObjectPtr<UNetDriver>(this)](float DeltaSeconds) {
        UNetDriver* Driver = Weak.Get();
        if (Driver)
        {
            Driver->Tick(DeltaSeconds);
        }
        return Driver != nullptr;
    });
    VN_LOG(LogNet, Log, "Listening on UDP port %d for %s", S.Transport->GetListenPort(), World.GetMapName().c_str());
    return true;
}

bool UNetDriver::InitConnect(std::unique_ptr<INetTransport> Transport, const std::string& Host, int32 Port,
                             const std::string& Options, FNetClientHooks Hooks, std::string& OutError)
{
    FNetDriverState& S = State();
    FNetPeer Peer = 0;
    if (!Transport || !Transport->Connect(Host, Port, Peer, OutError))
    {
        if (!Transport)
        {
            OutError = "No network transport.";
        }
        return false;
    }
    S.bServer = false;
    S.Transport = std::move(Transport);
    S.ClientHooks = std::move(Hooks);
    S.JoinOptions = Options;
    S.ServerAddress = VNPrintf("%s:%d", Host.c_str(), Port);
    auto* Connection = NewObject<UNetConnection>(this);
    FConnectionInternals& Internals = In(*Connection);
    Internals.Driver = this;
    Internals.Peer = Peer;
    Internals.RemoteAddress = S.ServerAddress;
    Internals.LastReceiveTime = S.Time;
    SetState(*this, *Connection, ENetConnectionState::Pending);
    S.Connections.push_back(Connection);
    S.Ticker = FTSTicker::GetCoreTicker().AddTicker([Weak = TWeakObjectPtr<UNetDriver>(this)](float DeltaSeconds) {
        UNetDriver* Driver = Weak.Get();
        if (Driver)
        {
            Driver->Tick(DeltaSeconds);
        }
        return Driver != nullptr;
    });
    VN_LOG(LogNet, Log, "Connecting to %s", S.ServerAddress.c_str());
    return true;
}

bool UNetDriver::IsServer() const
{
    return DriverState->bServer;
}

UWorld* UNetDriver::GetWorld() const
{
    return DriverState->World.Get();
}

void UNetDriver::SetWorld(UWorld* World)
{
    DriverState->World = World;
    DriverState->bHadWorld = World != nullptr;
    if (World)
    {
        World->SetNetDriver(this);
    }
}

int32 UNetDriver::GetListenPort() const
{
    return DriverState->Transport && DriverState->bServer ? DriverState->Transport->GetListenPort() : 0;
}

const std::vector<UNetConnection*>& UNetDriver::GetClientConnections() const
{
    static const std::vector<UNetConnection*> None;
    return DriverState->bServer ? DriverState->Connections : None;
}

UNetConnection* UNetDriver::GetServerConnection() const
{
    return !DriverState->bServer && !DriverState->Connections.empty() ? DriverState->Connections.front() : nullptr;
}

UNetConnection* UNetDriver::FindOwningConnection(const AActor* Actor) const
{
    if (!Actor || !DriverState->bServer)
    {
        return nullptr;
    }
    const AActor* Top = Actor->GetTopOwner();
    for (UNetConnection* Connection : DriverState->Connections)
    {
        if (!Connection->IsClosed() && Connection->GetOwningActor() == Top)
        {
            return Connection;
        }
    }
    return nullptr;
}

double UNetDriver::GetTime() const
{
    return DriverState->Time;
}

bool UNetDriver::IsShutDown() const
{
    return DriverState->bShutDown;
}

FNetId UNetDriver::GetNetId(const AActor* Actor) const
{
    if (!Actor)
    {
        return 0;
    }
    const auto& Ids = DriverState->bServer ? DriverState->IdByObject : DriverState->ClientIdByObject;
    const auto Found = Ids.find(Actor->GetUniqueID());
    return Found != Ids.end() && FindActor(Found->second) == Actor ? Found->second : 0;
}

AActor* UNetDriver::FindActor(FNetId Id) const
{
    if (DriverState->bServer)
    {
        const auto Found = DriverState->Actors.find(Id);
        return Found == DriverState->Actors.end() ? nullptr : Found->second.Actor.Get();
    }
    const auto Found = DriverState->ClientActors.find(Id);
    return Found == DriverState->ClientActors.end() ? nullptr : Found->second.Actor.Get();
}

void UNetDriver::ReceivePacket(UNetConnection& Connection, ENetLane Channel, std::span<const uint8> Data)
{
    FConnectionInternals& Internals = In(Connection);
    if (Internals.State == ENetConnectionState::Closed || Internals.State == ENetConnectionState::Closing)
    {
        return;
    }
    Internals.Stats.BytesReceived += Data.size();
    ++Internals.Stats.PacketsReceived;
    Internals.LastReceiveTime = State().Time;
    std::vector<VNNetProtocol::FMessageView> Messages;
    if (!VNNetProtocol::SplitPacket(Data, Messages))
    {
        VNNetDriver::NoteMalformed(*this, Connection, "framing");
        return;
    }
    for (const VNNetProtocol::FMessageView& Message : Messages)
    {
        if (Internals.State == ENetConnectionState::Closed || Internals.State == ENetConnectionState::Closing)
        {
            return;
        }
        // Only calls may come unreliably (and pings, which answer them).
        const bool bUnreliableOk = Message.Type == ENetMessage::Call || Message.Type == ENetMessage::Ping ||
                                   Message.Type == ENetMessage::Pong;
        const bool bHandled = (Channel == ENetLane::Reliable || bUnreliableOk) &&
                              (State().bServer ? HandleServerMessage(*this, Connection, Message)
                                               : HandleClientMessage(*this, Connection, Message));
        if (!bHandled)
        {
            VNNetDriver::NoteMalformed(*this, Connection, MessageName(Message.Type));
            return;
        }
    }
}

void UNetDriver::Tick(float DeltaSeconds)
{
    FNetDriverState& S = State();
    if (S.bShutDown || !S.Transport)
    {
        return;
    }
    S.Time += DeltaSeconds > 0.0f ? DeltaSeconds : 0.0f;
    if (S.bHadWorld && !S.World.Get())
    {
        Shutdown(S.bServer ? "The server is shutting down." : "The player left.");
        return;
    }

    std::vector<FNetTransportEvent> Events;
    S.Transport->Poll(Events);
    for (FNetTransportEvent& Event : Events)
    {
        switch (Event.Type)
        {
        case FNetTransportEvent::EType::Connected:
            if (S.bServer)
            {
                auto* Connection = NewObject<UNetConnection>(this);
                FConnectionInternals& Internals = In(*Connection);
                Internals.Driver = this;
                Internals.Peer = Event.Peer;
                Internals.RemoteAddress = S.Transport->GetPeerAddress(Event.Peer);
                Internals.LastReceiveTime = S.Time;
                SetState(*this, *Connection, ENetConnectionState::Pending);
                S.Connections.push_back(Connection);
            }
            else if (UNetConnection* Server = FindByPeer(S, Event.Peer))
            {
                In(*Server).LastReceiveTime = S.Time;
                SetState(*this, *Server, ENetConnectionState::Welcomed);
                SendHello(*Server, S.JoinOptions);
            }
            break;
        case FNetTransportEvent::EType::Disconnected:
            if (UNetConnection* Connection = FindByPeer(S, Event.Peer))
            {
                const bool bNeverConnected = !S.bServer && Connection->GetState() == ENetConnectionState::Pending;
                CloseFromRemote(*this, *Connection,
                                bNeverConnected ? VNPrintf("Couldn't reach the server at %s.", S.ServerAddress.c_str())
                                                : std::string("The connection was lost."),
                                true);
            }
            break;
        case FNetTransportEvent::EType::Received:
            if (UNetConnection* Connection = FindByPeer(S, Event.Peer))
            {
                ReceivePacket(*Connection, Event.Channel, Event.Data);
            }
            break;
        }
        if (S.bShutDown)
        {
            return;
        }
    }

    for (UNetConnection* Connection : std::vector<UNetConnection*>(S.Connections))
    {
        FConnectionInternals& Internals = In(*Connection);
        Internals.MalformedScore = std::max(0.0f, Internals.MalformedScore - DeltaSeconds);
        const ENetConnectionState Current = Internals.State;
        const bool bHandshaking = Current == ENetConnectionState::Pending || Current == ENetConnectionState::Welcomed;
        if (bHandshaking && S.Time - Internals.StateSince > HandshakeTimeoutSeconds)
        {
            Connection->Close(S.bServer ? "The join took too long."
                                        : VNPrintf("The server at %s didn't answer.", S.ServerAddress.c_str()));
            Internals.CloseCause = ENetCloseCause::TimedOut;
        }
        else if (Current == ENetConnectionState::Open && S.Time - Internals.LastReceiveTime > ConnectionTimeoutSeconds)
        {
            Connection->Close("The connection timed out.");
            Internals.CloseCause = ENetCloseCause::TimedOut;
        }
        else if (S.bServer && Current == ENetConnectionState::Open && Internals.bHadOwningActor &&
                 !Connection->GetOwningActor())
        {
            Connection->Close("The server closed the connection.");
        }
    }

    if (S.bServer)
    {
        VNNetDriver::ReplicateActors(*this);
    }
    else if (UNetConnection* Server = GetServerConnection();
             Server && (Server->IsOpen() || Server->GetState() == ENetConnectionState::Welcomed) && S.Time >= S.NextPingTime)
    {
        S.NextPingTime = S.Time + PingIntervalSeconds;
        FNetWriter Payload;
        Payload.WriteDouble(S.Time);
        VNNetDriver::Queue(*Server, ENetLane::Unreliable, ENetMessage::Ping, Payload);
    }

    for (UNetConnection* Connection : std::vector<UNetConnection*>(S.Connections))
    {
        FConnectionInternals& Internals = In(*Connection);
        if (Internals.State == ENetConnectionState::Closed)
        {
            continue;
        }
        VNNetDriver::FlushConnection(*this, *Connection);
        if (Internals.State == ENetConnectionState::Closing)
        {
            S.Transport->Disconnect(Internals.Peer, true);
            SetState(*this, *Connection, ENetConnectionState::Closed);
            NotifyClosed(*this, *Connection);
            if (S.bShutDown)
            {
                break;
            }
        }
    }
    if (S.Transport)
    {
        S.Transport->Flush();
    }

    // Closed connections go once nothing refers to them any more.
    if (S.bServer)
    {
        std::vector<UNetConnection*> Kept;
        for (UNetConnection* Connection : S.Connections)
        {
            if (Connection->IsClosed() && In(*Connection).bClosedNotified && !Connection->GetOwningActor())
            {
                Connection->DestroyObject();
            }
            else
            {
                Kept.push_back(Connection);
            }
        }
        S.Connections.swap(Kept);
    }
}

void UNetDriver::Shutdown(const std::string& Reason)
{
    FNetDriverState& S = State();
    if (S.bShutDown)
    {
        return;
    }
    S.bShutDown = true;
    for (UNetConnection* Connection : S.Connections)
    {
        FConnectionInternals& Internals = In(*Connection);
        if (Internals.State == ENetConnectionState::Closed)
        {
            continue;
        }
        if (Internals.State != ENetConnectionState::Closing)
        {
            FNetWriter Payload;
            Payload.WriteString(Reason);
            VNNetDriver::Queue(*Connection, ENetLane::Reliable, ENetMessage::Close, Payload);
        }
        VNNetDriver::FlushConnection(*this, *Connection);
        if (S.Transport)
        {
            S.Transport->Disconnect(Internals.Peer, true);
        }
        Internals.CloseReason = Internals.CloseReason.empty() ? Reason : Internals.CloseReason;
        Internals.State = ENetConnectionState::Closed;
    }
    if (S.Transport)
    {
        S.Transport->Flush();
    }
    FTSTicker::GetCoreTicker().RemoveTicker(S.Ticker);
}

void UNetDriver::BeginDestroy()
{
    Shutdown(IsServer() ? "The server is shutting down." : "The player left.");
    DriverState->Transport.reset();
    // A server driver dies with its world; a client's world may outlive it.
    if (UWorld* World = IsServer() ? nullptr : DriverState->World.Get(); World && World->GetNetDriver() == this)
    {
        World->SetNetDriver(nullptr);
    }
    Super::BeginDestroy();
}
