// The ENet transport's host: making it, connecting, sending, letting peers go
// and closing. The receive loop is in EnetTransportReceive.cpp.
#include "Net/EnetTransport.h"

#include "EnetHostState.h"

#include "Net/NetTypes.h"

#include "Core/Format.h"

#include <arpa/inet.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace
{
// ENet channel 0 is reliable stream 0, 1 the unreliable channel, 2 on the other reliable streams.
constexpr enet_uint8 ChannelCount = 1 + NetReliableStreams;
// How long a closing transport waits for the peers it let go.
constexpr enet_uint32 LingerMs = 200;

bool InitializeEnet(std::string& OutError)
{
    static const bool bReady = [] {
        if (enet_initialize() != 0)
        {
            return false;
        }
        std::atexit(enet_deinitialize);
        return true;
    }();
    if (!bReady)
    {
        OutError = "The network library couldn't start.";
    }
    return bReady;
}

std::string AddressText(const ENetAddress& Address)
{
    char Text[INET_ADDRSTRLEN] = {};
    in_addr Raw{};
    Raw.s_addr = Address.host;
    inet_ntop(AF_INET, &Raw, Text, sizeof(Text));
    return VNPrintf("%s:%u", Text, static_cast<unsigned>(Address.port));
}

// ENet keeps the reason to itself; errno still holds the failed bind's (port taken, address not ours).
std::string HostFailure(const ENetAddress* Address, int Error)
{
    const std::string Reason = Error != 0 ? VNPrintf(": %s", std::strerror(Error)) : std::string();
    if (!Address)
    {
        return "Couldn't open a UDP socket" + Reason + ".";
    }
    if (Address->host == ENET_HOST_ANY)
    {
        return VNPrintf("Couldn't open UDP port %u%s.", static_cast<unsigned>(Address->port), Reason.c_str());
    }
    return VNPrintf("Couldn't open UDP %s%s.", AddressText(*Address).c_str(), Reason.c_str());
}

// The connections past their hello, and the handshake pool besides.
size_t ListenPeerCount(int32 MaxConnections)
{
    const int32 Wanted = (MaxConnections > 0 ? MaxConnections : FEnetTransport::DefaultMaxPeers) +
                         static_cast<int32>(FEnetHandshakePool::Capacity);
    return static_cast<size_t>(std::clamp<int32>(Wanted, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID));
}
} // namespace

void UseConnectionChecks(ENetHost& Host)
{
    // ENet writes the connection's id where the check goes, then asks for the check of the whole
    // datagram: the CRC of a datagram no one outside has seen cannot be made without that id.
    Host.checksum = enet_crc32;
}

void SeedConnectIds(ENetHost& Host)
{
    // ENet counts its connect ids up from the seed; its own seed is the host's address and the time.
    enet_uint32 Seed = 0;
    if (getrandom(&Seed, sizeof(Seed), 0) != static_cast<ssize_t>(sizeof(Seed)))
    {
        Seed = static_cast<enet_uint32>(std::random_device{}());
    }
    Host.randomSeed = Seed;
}

FNetPeer FEnetHostState::Adopt(ENetPeer* Peer)
{
    const FNetPeer Id = NextPeer++;
    Peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(Id));
    Peers[Id] = Peer;
    enet_peer_timeout(Peer, 0, PeerTimeoutMinimumMs, PeerTimeoutMaximumMs);
    return Id;
}

FNetPeer FEnetHostState::IdOf(const ENetPeer* Peer)
{
    return static_cast<FNetPeer>(reinterpret_cast<uintptr_t>(Peer->data));
}

bool FEnetHostState::MakeHost(const ENetAddress* Address, size_t PeerCount, std::string& OutError)
{
    errno = 0;
    Host = enet_host_create(Address, PeerCount, ChannelCount, 0, 0);
    if (!Host)
    {
        OutError = HostFailure(Address, errno);
        return false;
    }
    Host->maximumPacketSize = VNNetLimits::MaxPacketBytes;
    Host->maximumWaitingData = 4 * VNNetLimits::MaxPacketBytes;
    UseConnectionChecks(*Host);
    return true;
}

FEnetTransport::FEnetTransport() : State(std::make_unique<FEnetHostState>())
{
}

FEnetTransport::~FEnetTransport()
{
    if (!State->Host)
    {
        return;
    }
    // Peers being let go get a moment to take what was queued (a closing notice) and to answer the
    // disconnect; whoever has not answered then is dropped.
    const enet_uint32 Start = enet_time_get();
    while (!State->Leaving.empty() && enet_time_get() - Start < LingerMs)
    {
        ENetEvent Event;
        if (enet_host_service(State->Host, &Event, 5) > 0)
        {
            if (Event.type == ENET_EVENT_TYPE_DISCONNECT)
            {
                const FNetPeer Id = FEnetHostState::IdOf(Event.peer);
                State->Leaving.erase(Id);
                State->Peers.erase(Id);
                Event.peer->data = nullptr;
            }
            else if (Event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                enet_packet_destroy(Event.packet);
            }
        }
    }
    enet_host_flush(State->Host);
    for (const auto& [Id, Peer] : State->Peers)
    {
        enet_peer_disconnect_now(Peer, FEnetHostState::GoodbyeData);
    }
    enet_host_flush(State->Host);
    enet_host_destroy(State->Host);
}

bool FEnetTransport::Listen(const FNetListenSettings& Settings, std::string& OutError)
{
    if (!InitializeEnet(OutError))
    {
        return false;
    }
    if (State->Host)
    {
        OutError = "This transport is in use already.";
        return false;
    }
    if (Settings.Port < 0 || Settings.Port > 65535)
    {
        OutError = VNPrintf("Port %d is no port.", Settings.Port);
        return false;
    }
    ENetAddress Address{};
    Address.host = ENET_HOST_ANY;
    Address.port = static_cast<enet_uint16>(Settings.Port);
    if (!Settings.BindAddress.empty() && enet_address_set_host_ip(&Address, Settings.BindAddress.c_str()) != 0)
    {
        OutError = VNPrintf("\"%s\" is no address to listen on.", Settings.BindAddress.c_str());
        return false;
    }
    if (!State->MakeHost(&Address, ListenPeerCount(Settings.MaxConnections), OutError))
    {
        return false;
    }
    // Players behind one address are limited by the driver, which tells them why; peers still shaking
    // hands by the pool, whatever their address.
    State->Host->duplicatePeers = ENET_PROTOCOL_MAXIMUM_PEER_ID;
    State->InstallConnectFilter();
    State->bListening = true;
    return true;
}

bool FEnetTransport::BindLocalAddress(const std::string& Address, std::string& OutError)
{
    if (State->Host)
    {
        OutError = "This transport is in use already.";
        return false;
    }
    ENetAddress Local{};
    if (enet_address_set_host_ip(&Local, Address.c_str()) != 0)
    {
        OutError = VNPrintf("\"%s\" is no address to send from.", Address.c_str());
        return false;
    }
    Local.port = 0;
    State->LocalAddress = Local;
    return true;
}

bool FEnetTransport::Connect(const std::string& Host, int32 Port, FNetPeer& OutPeer, std::string& OutError)
{
    if (!InitializeEnet(OutError))
    {
        return false;
    }
    if (Port <= 0 || Port > 65535)
    {
        OutError = VNPrintf("Port %d is no port.", Port);
        return false;
    }
    ENetAddress Address{};
    if (enet_address_set_host(&Address, Host.c_str()) != 0)
    {
        OutError = VNPrintf("Couldn't find the server \"%s\".", Host.c_str());
        return false;
    }
    Address.port = static_cast<enet_uint16>(Port);
    const bool bChosenSource = State->LocalAddress.host != ENET_HOST_ANY;
    if (!State->Host && !State->MakeHost(bChosenSource ? &State->LocalAddress : nullptr, 1, OutError))
    {
        return false;
    }
    SeedConnectIds(*State->Host);
    ENetPeer* Peer = enet_host_connect(State->Host, &Address, ChannelCount, 0);
    if (!Peer)
    {
        OutError = "No room for another connection.";
        return false;
    }
    OutPeer = State->Adopt(Peer);
    return true;
}

enet_uint8 FEnetHostState::ChannelOf(ENetLane Channel, uint8 Stream)
{
    if (Channel == ENetLane::Unreliable)
    {
        return 1;
    }
    return Stream == 0 || Stream >= NetReliableStreams ? 0 : static_cast<enet_uint8>(Stream + 1);
}

void FEnetTransport::SendOn(FNetPeer Peer, ENetLane Channel, uint8 Stream, std::span<const uint8> Data)
{
    const auto Found = State->Peers.find(Peer);
    if (Found == State->Peers.end() || State->Leaving.contains(Peer))
    {
        return;
    }
    const bool bReliable = Channel == ENetLane::Reliable;
    ENetPacket* Packet = enet_packet_create(Data.data(), Data.size(),
                                            bReliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    // A peer that asked for fewer channels (an older build) has stream 0 only: the send fails and
    // the packet goes.
    if (Packet && enet_peer_send(Found->second, FEnetHostState::ChannelOf(Channel, Stream), Packet) != 0)
    {
        enet_packet_destroy(Packet);
    }
}

void FEnetTransport::Disconnect(FNetPeer Peer, bool bAfterPendingSends)
{
    const auto Found = State->Peers.find(Peer);
    if (Found == State->Peers.end() || State->Leaving.contains(Peer))
    {
        return;
    }
    State->Leaving.insert(Peer);
    if (bAfterPendingSends)
    {
        enet_peer_disconnect_later(Found->second, FEnetHostState::GoodbyeData);
    }
    else
    {
        enet_peer_disconnect(Found->second, FEnetHostState::GoodbyeData);
    }
    // A peer that does not answer its goodbye (one refused mid-handshake, say) frees its slot soon.
    enet_peer_timeout(Found->second, 0, FEnetHostState::HandshakeTimeoutMs, FEnetHostState::HandshakeTimeoutMs);
}

void FEnetTransport::ConfirmPeer(FNetPeer Peer)
{
    const auto Found = State->Peers.find(Peer);
    if (Found != State->Peers.end())
    {
        State->Handshakes.Confirm(Found->second);
    }
}

uint64 FEnetTransport::GetUnacknowledgedBytes(FNetPeer Peer) const
{
    const auto Found = State->Peers.find(Peer);
    if (Found == State->Peers.end())
    {
        return 0;
    }
    // Sent and awaiting their acknowledgement, and queued behind them.
    ENetPeer* Link = Found->second;
    uint64 Bytes = 0;
    for (ENetList* List : {&Link->sentReliableCommands, &Link->outgoingCommands})
    {
        for (ENetListIterator It = enet_list_begin(List); It != enet_list_end(List); It = enet_list_next(It))
        {
            Bytes += reinterpret_cast<const ENetOutgoingCommand*>(It)->fragmentLength;
        }
    }
    return Bytes;
}

void FEnetTransport::Flush()
{
    if (State->Host)
    {
        enet_host_flush(State->Host);
    }
}

std::string FEnetTransport::GetPeerAddress(FNetPeer Peer) const
{
    const auto Found = State->Peers.find(Peer);
    return Found == State->Peers.end() ? std::string() : AddressText(Found->second->address);
}

int32 FEnetTransport::GetListenPort() const
{
    if (!State->Host || !State->bListening)
    {
        return 0;
    }
    ENetAddress Bound{};
    if (enet_socket_get_address(State->Host->socket, &Bound) != 0)
    {
        return static_cast<int32>(State->Host->address.port);
    }
    return static_cast<int32>(Bound.port);
}
