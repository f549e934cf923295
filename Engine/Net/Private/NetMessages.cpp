// The messages of the handshake and the keep-alive, and which message each
// side accepts in which state: anything else from a peer is malformed.
#include "NetDriverInternals.h"

#include "World/World.h"

#include "Core/Format.h"
#include "Core/Log.h"
#include "Core/NetworkVersion.h"

#include <cmath>
#include <string_view>

// Checks and answers the messages that open a connection and keep it alive, and hands calls, actor
// messages and closes on to the driver and its replicators. The client sends Hello, the server
// answers Welcome, the client opens and sends Join, and the server opens in turn. The connection's
// state carries this order: a handshake message is handled only in the state that expects it, and
// handling it moves the state on. A handler returns false for a malformed message; a refused peer
// is closed with a reason and the handler returns true.
VN_DECLARE_LOG_CATEGORY_EXTERN(LogNet);

namespace
{
FConnectionInternals& In(UNetConnection& Connection)
{
    return Connection.Internals();
}

// "host" of "host:port".
std::string_view HostOf(std::string_view Address)
{
    // The last colon is the one cut at, so an address with colons in its host part keeps them:
    // "[::1]:7777" gives "[::1]". The result is a view into Address and must not outlive it.
    const size_t Colon = Address.rfind(':');
    return Colon == std::string_view::npos ? Address : Address.substr(0, Colon);
}

// Connections past their hello (welcomed or playing) from the IP address of Connection, itself left out.
int32 ConnectionsFromAddressOf(const UNetDriver& Driver, const UNetConnection& Connection)
{
    const std::string_view Host = HostOf(Connection.Internals().RemoteAddress);
    int32 Count = 0;
    for (UNetConnection* Other : Driver.ConnectionTable().All())
    {
        const ENetConnectionState State = Other->Internals().State;
        const bool bPastHello = State == ENetConnectionState::Welcomed || State == ENetConnectionState::Open;
        // Adds 1 or 0. Connections still pending don't count, so hellos that were never accepted
        // use up none of the limit.
        Count += Other != &Connection && bPastHello && HostOf(Other->Internals().RemoteAddress) == Host;
    }
    return Count;
}

// Returns false only when the hello can't be read as one. Each refusal after that closes the
// connection with a text for the player and returns true, leaving the state short of Welcomed.
bool HandleHello(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader)
{
    uint32 Magic = 0;
    uint16 Protocol = 0;
    uint32 Version = 0;
    std::string Options;
    // Bytes left over after the options make the hello malformed, as a wrong magic does. The
    // protocol number is not tested here, so that a peer with another one is told why it is
    // refused.
    if (!Reader.ReadUInt32(Magic) || !Reader.ReadUInt16(Protocol) || !Reader.ReadUInt32(Version) ||
        !Reader.ReadString(Options, VNNetLimits::MaxOptionsBytes) || !Reader.AtEnd() || Magic != VNNetProtocol::Magic)
    {
        return false;
    }
    FConnectionInternals& Internals = In(Connection);
    // Stored before the checks below, because the PreLogin hook is given only the connection.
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
        VN_LOG(LogNet, Log, "Refusing %s: network version %u, the server has %u", Internals.RemoteAddress.c_str(),
               Version, Local);
        Connection.Close(VNPrintf("The server runs network version %u, this game network version %u: they can't "
                                  "play together.",
                                  Local, Version));
        return true;
    }
    const int32 Limit = Driver.Core().MaxConnectionsPerAddress;
    // A limit of 0 or less means no limit. With a limit of 2, a third connection is refused while
    // two others from its host are welcomed or open.
    if (Limit > 0 && ConnectionsFromAddressOf(Driver, Connection) >= Limit)
    {
        VN_LOG(LogNet, Log, "Refusing %s: %d players from that address are here already", Internals.RemoteAddress.c_str(),
               Limit);
        Connection.Close("This server is full from your address.");
        return true;
    }
    FNetServerHooks& Hooks = Driver.Core().ServerHooks;
    // An empty string lets the player in, as does having no hook.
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
    // From here a second Hello is malformed, Join is accepted, and this connection counts towards
    // its address's limit.
    VNNetDriver::SetState(Driver, Connection, ENetConnectionState::Welcomed);
    // A player's game, then: it has a seat's room now, no longer the handshake pool's.
    Driver.Core().Transport->ConfirmPeer(Internals.Peer);
    return true;
}

// Join carries no payload, so a single byte in it is malformed. The connection is already open
// when the Join hook runs; a refusal by the hook therefore closes an open connection.
bool HandleJoin(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader)
{
    if (!Reader.AtEnd())
    {
        return false;
    }
    VNNetDriver::SetState(Driver, Connection, ENetConnectionState::Open);
    Driver.ServerReplicator().SendDestroyedStartupActors(Connection);
    FNetServerHooks& Hooks = Driver.Core().ServerHooks;
    const std::string Refusal = Hooks.Join ? Hooks.Join(Connection) : std::string();
    if (!Refusal.empty())
    {
        VN_LOG(LogNet, Log, "%s couldn't join: %s", In(Connection).RemoteAddress.c_str(), Refusal.c_str());
        Connection.Close(Refusal);
        return true;
    }
    // Read after the Join hook, so that an owning actor given to the connection during it is
    // counted.
    In(Connection).bHadOwningActor = Connection.GetOwningActor() != nullptr;
    VN_LOG(LogNet, Log, "%s joined", VNNetDriver::DescribePlayer(Driver, Connection).c_str());
    return true;
}

bool HandleWelcome(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader)
{
    std::string Map;
    if (!Reader.ReadString(Map, VNNetLimits::MaxNameBytes) || !Reader.AtEnd())
    {
        return false;
    }
    FNetClientHooks& Hooks = Driver.Core().ClientHooks;
    // Shown when there is no Welcomed hook, or when the hook fails without writing its own error.
    std::string Error = "This game can't follow the server.";
    if (!Hooks.Welcomed || !Hooks.Welcomed(Driver, Map, Error))
    {
        Connection.Close(Error);
        return true;
    }
    // The client opens before it queues Join. The server may send actor messages as soon as it
    // handles Join, and HandleClientMessage rejects those on a connection that isn't open.
    VNNetDriver::SetState(Driver, Connection, ENetConnectionState::Open);
    VNNetDriver::Queue(Connection, ENetLane::Reliable, ENetMessage::Join, FNetWriter());
    return true;
}

// Sends the stamp back unchanged, so the sender measures the round trip on its own clock and the
// two clocks need not agree. A lost Pong only costs one measurement, hence the unreliable lane.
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
        // An average of 0 means nothing measured yet, so the first sample is taken whole. Later
        // ones move it a fifth of the way: 0.10 s followed by a sample of 0.20 s gives 0.12 s.
        Average = Average <= 0.0 ? Rtt : Average + 0.2 * (Rtt - Average);
    }
    return true;
}

bool HandleServerMessage(UNetDriver& Driver, UNetConnection& Connection, const VNNetProtocol::FMessageView& Message,
                         uint8 Stream)
{
    FNetReader Reader(Message.Payload);
    const ENetConnectionState State = Connection.GetState();
    switch (Message.Type)
    {
    case ENetMessage::Hello:
        // The state is tested first, so a message in the wrong state returns false before its
        // handler reads or changes anything.
        return State == ENetConnectionState::Pending && HandleHello(Driver, Connection, Reader);
    case ENetMessage::Join:
        return State == ENetConnectionState::Welcomed && HandleJoin(Driver, Connection, Reader);
    case ENetMessage::Ping:
        return HandlePing(Connection, Reader);
    case ENetMessage::Call:
        return State == ENetConnectionState::Open && VNNetDriver::ReceiveCall(Driver, Connection, Reader);
    case ENetMessage::Close:
        return VNNetDriver::ReceiveClose(Driver, Connection, Reader, "The player left.");
    case ENetMessage::StreamEnd:
        return VNNetDriver::ReceiveStreamEnd(Driver, Connection, Stream, Reader);
    default:
        // Messages only a server sends, such as Welcome or ActorOpen, end here and count as
        // malformed.
        return false;
    }
}

bool HandleClientMessage(UNetDriver& Driver, UNetConnection& Connection, const VNNetProtocol::FMessageView& Message,
                         uint8 Stream)
{
    FNetReader Reader(Message.Payload);
    const bool bOpen = Connection.IsOpen();
    switch (Message.Type)
    {
    case ENetMessage::Welcome:
        // HandleWelcome moves the state on to Open or closes the connection, so a repeated Welcome
        // is rejected.
        return Connection.GetState() == ENetConnectionState::Welcomed && HandleWelcome(Driver, Connection, Reader);
    case ENetMessage::Pong:
        return HandlePong(Driver, Connection, Reader);
    case ENetMessage::ActorOpen:
        return bOpen && Driver.ClientReplicator().ReceiveActorOpen(Reader);
    case ENetMessage::ActorUpdate:
        return bOpen && Driver.ClientReplicator().ReceiveActorUpdate(Reader);
    case ENetMessage::ActorClose:
        return bOpen && Driver.ClientReplicator().ReceiveActorClose(Reader);
    case ENetMessage::DestroyStartup:
        return bOpen && Driver.ClientReplicator().ReceiveDestroyStartup(Reader);
    case ENetMessage::Call:
        return bOpen && VNNetDriver::ReceiveCall(Driver, Connection, Reader);
    case ENetMessage::Close:
        return VNNetDriver::ReceiveClose(Driver, Connection, Reader, "The server closed the connection.");
    case ENetMessage::StreamEnd:
        return VNNetDriver::ReceiveStreamEnd(Driver, Connection, Stream, Reader);
    default:
        return false;
    }
}
} // namespace

namespace VNNetDriver
{
// The fields must be written in the order and widths HandleHello reads them. Options longer than
// MaxOptionsBytes would make the server reject the whole hello.
void SendHello(UNetConnection& Connection, const std::string& Options)
{
    FNetWriter Payload;
    Payload.WriteUInt32(VNNetProtocol::Magic);
    Payload.WriteUInt16(VNNetProtocol::Version);
    Payload.WriteUInt32(FNetworkVersion::GetLocalNetworkVersion());
    Payload.WriteString(Options);
    VNNetDriver::Queue(Connection, ENetLane::Reliable, ENetMessage::Hello, Payload);
}

bool HandleMessage(UNetDriver& Driver, UNetConnection& Connection, const VNNetProtocol::FMessageView& Message,
                   uint8 Stream)
{
    return Driver.IsServer() ? HandleServerMessage(Driver, Connection, Message, Stream)
                             : HandleClientMessage(Driver, Connection, Message, Stream);
}
} // namespace VNNetDriver
