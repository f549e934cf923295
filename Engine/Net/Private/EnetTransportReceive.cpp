// The ENet transport's receive loop. ENet's service call reads at most 256
// datagrams, and stops at an empty one as if the socket were drained; so the
// loop calls it again while the socket has data, until its deadline: the
// receive budget in a poll, the next frame while waiting between frames (what
// arrives then is kept for the next poll, so the socket's buffer does not
// overflow while the game sleeps; a quiet socket is read a few times a frame, not
// once per datagram). Connect requests pass the per-address
// limiter first (ENet's intercept hook) and find room in the handshake pool,
// the oldest peer still shaking hands making way when it is full; peers still
// in ENet's handshake get a short time-out, and one that says nothing goes.
#include "Net/EnetTransport.h"

#include "EnetHostState.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <thread>

namespace
{
// The state whose host is being serviced: ENet's intercept hook is handed only the host.
thread_local FEnetHostState* GServiced = nullptr;

class FServiceScope
{
public:
    explicit FServiceScope(FEnetHostState& State) : Previous(GServiced) { GServiced = &State; }
    ~FServiceScope() { GServiced = Previous; }
    FServiceScope(const FServiceScope&) = delete;
    FServiceScope& operator=(const FServiceScope&) = delete;

private:
    FEnetHostState* Previous;
};

double NowSeconds()
{
    return std::chrono::duration<double>(FReceiveClock::now().time_since_epoch()).count();
}

// 1 drops the datagram, 0 lets ENet handle it.
int ENET_CALLBACK FilterDatagram(ENetHost* Host, ENetEvent*)
{
    FEnetHostState* State = GServiced;
    if (!State || State->Host != Host || !State->bListening)
    {
        return 0;
    }
    const std::span<const uint8> Datagram(Host->receivedData, Host->receivedDataLength);
    if (!FEnetConnectLimiter::IsConnectRequest(Datagram))
    {
        return 0;
    }
    const double Now = NowSeconds();
    if (!State->ConnectLimiter.Allow(Host->receivedAddress.host, Now))
    {
        return 1;
    }
    State->MakeRoomForConnect(Now);
    return 0;
}
} // namespace

void FEnetHostState::Report(ENetEvent& Event, std::vector<FNetTransportEvent>& OutEvents)
{
    switch (Event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
    {
        FNetPeer Id = IdOf(Event.peer);
        if (Id == 0)
        {
            Id = Adopt(Event.peer);
        }
        FNetTransportEvent Out;
        Out.Type = FNetTransportEvent::EType::Connected;
        Out.Peer = Id;
        OutEvents.push_back(std::move(Out));
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
    {
        Handshakes.Forget(Event.peer);
        const FNetPeer Id = IdOf(Event.peer);
        Peers.erase(Id);
        Event.peer->data = nullptr;
        if (!Leaving.erase(Id) && Id != 0)
        {
            FNetTransportEvent Out;
            Out.Type = FNetTransportEvent::EType::Disconnected;
            Out.Peer = Id;
            Out.bGoodbye = Event.data == GoodbyeData;
            OutEvents.push_back(std::move(Out));
        }
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE:
    {
        Handshakes.Heard(Event.peer);
        const FNetPeer Id = IdOf(Event.peer);
        if (Id != 0 && !Leaving.contains(Id))
        {
            FNetTransportEvent Out;
            Out.Type = FNetTransportEvent::EType::Received;
            Out.Peer = Id;
            Out.Channel = Event.channelID == 1 ? ENetLane::Unreliable : ENetLane::Reliable;
            Out.Stream = Event.channelID >= 2 ? static_cast<uint8>(Event.channelID - 1) : 0;
            Out.Data.assign(Event.packet->data, Event.packet->data + Event.packet->dataLength);
            OutEvents.push_back(std::move(Out));
        }
        enet_packet_destroy(Event.packet);
        break;
    }
    default:
        break;
    }
}

void FEnetHostState::InstallConnectFilter()
{
    Host->intercept = &FilterDatagram;
}

bool FEnetHostState::SocketHasData() const
{
    enet_uint32 Condition = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(Host->socket, &Condition, 0) == 0 && (Condition & ENET_SOCKET_WAIT_RECEIVE);
}

void FEnetHostState::ShortenHandshakeTimeouts()
{
    for (ENetPeer* Peer = Host->peers; Peer < Host->peers + Host->peerCount; ++Peer)
    {
        if (Peer->state != ENET_PEER_STATE_DISCONNECTED && !Peer->data && Peer->timeoutMaximum != HandshakeTimeoutMs)
        {
            enet_peer_timeout(Peer, 0, HandshakeTimeoutMs, HandshakeTimeoutMs);
        }
    }
}

void FEnetHostState::LetPeerGo(ENetPeer* Peer)
{
    Handshakes.Forget(Peer);
    const FNetPeer Id = IdOf(Peer);
    if (Id != 0)
    {
        Peers.erase(Id);
        if (!Leaving.erase(Id))
        {
            FNetTransportEvent Out;
            Out.Type = FNetTransportEvent::EType::Disconnected;
            Out.Peer = Id;
            LetGo.push_back(std::move(Out));
        }
    }
    Peer->data = nullptr;
    enet_peer_reset(Peer);
}

void FEnetHostState::MakeRoomForConnect(double Now)
{
    Handshakes.NoteArrivals(*Host, Now);
    if (ENetPeer* Oldest = Handshakes.ToMakeRoom(*Host))
    {
        LetPeerGo(Oldest);
    }
}

void FEnetHostState::DropSilentPeers(double Now)
{
    Handshakes.NoteArrivals(*Host, Now);
    for (ENetPeer* Peer : Handshakes.Silent(Now))
    {
        LetPeerGo(Peer);
    }
}

bool FEnetHostState::WaitForDatagram(FReceiveClock::duration Timeout, bool& bOutInterrupted) const
{
    const auto Nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(Timeout).count();
    const timespec Wait{static_cast<time_t>(Nanoseconds / 1000000000), static_cast<long>(Nanoseconds % 1000000000)};
    pollfd Socket{Host->socket, POLLIN, 0};
    const int Ready = ppoll(&Socket, 1, &Wait, nullptr);
    bOutInterrupted = Ready < 0 && errno == EINTR;
    return Ready > 0;
}

bool FEnetHostState::HasRoomForHeldEvents() const
{
    return Held.size() < MaxHeldEvents && HeldBytes < MaxHeldBytes;
}

void FEnetHostState::Receive(FReceiveClock::time_point Deadline, std::vector<FNetTransportEvent>& OutEvents)
{
    ENetEvent Event;
    for (;;)
    {
        const int Result = enet_host_service(Host, &Event, 0);
        // Peers the pool let go while ENet read (to make room for a connect) are news now.
        OutEvents.insert(OutEvents.end(), std::make_move_iterator(LetGo.begin()), std::make_move_iterator(LetGo.end()));
        LetGo.clear();
        if (Result > 0)
        {
            Report(Event, OutEvents);
        }
        else if (Result < 0 || !SocketHasData())
        {
            break;
        }
        if (FReceiveClock::now() >= Deadline)
        {
            break;
        }
    }
    if (bListening)
    {
        DropSilentPeers(NowSeconds());
        OutEvents.insert(OutEvents.end(), std::make_move_iterator(LetGo.begin()), std::make_move_iterator(LetGo.end()));
        LetGo.clear();
        ShortenHandshakeTimeouts();
    }
}

void FEnetTransport::Poll(std::vector<FNetTransportEvent>& OutEvents)
{
    if (!State->Host)
    {
        return;
    }
    OutEvents.insert(OutEvents.end(), std::make_move_iterator(State->Held.begin()),
                     std::make_move_iterator(State->Held.end()));
    State->Held.clear();
    State->HeldBytes = 0;
    const FServiceScope Scope(*State);
    State->Receive(FReceiveClock::now() + std::chrono::duration_cast<FReceiveClock::duration>(
                                              std::chrono::duration<double>(ReceiveBudgetSeconds)),
                   OutEvents);
}

void FEnetTransport::WaitForTraffic(double Seconds)
{
    const auto Until =
        FReceiveClock::now() + std::chrono::duration_cast<FReceiveClock::duration>(std::chrono::duration<double>(Seconds));
    if (!State->Host)
    {
        std::this_thread::sleep_until(Until);
        return;
    }
    const FServiceScope Scope(*State);
    for (auto Now = FReceiveClock::now(); Now < Until; Now = FReceiveClock::now())
    {
        if (!State->HasRoomForHeldEvents())
        {
            std::this_thread::sleep_until(Until);
            return;
        }
        bool bInterrupted = false;
        if (State->WaitForDatagram(Until - Now, bInterrupted))
        {
            const size_t Before = State->Held.size();
            const enet_uint32 DatagramsBefore = State->Host->totalReceivedPackets;
            State->Receive(Until, State->Held);
            for (size_t Index = Before; Index < State->Held.size(); ++Index)
            {
                State->HeldBytes += State->Held[Index].Data.size();
            }
            // Players' traffic comes a datagram or two at a time: waking for each would cost a switch and
            // a pass over every peer per datagram, so a quiet read lets the next ones gather first. A busy
            // socket is read again at once, and the gather is far too short to fill its buffer.
            if (State->Host->totalReceivedPackets - DatagramsBefore < FEnetHostState::BusyReadDatagrams)
            {
                std::this_thread::sleep_until(std::min(Until, FReceiveClock::now() + FEnetHostState::GatherBetweenReads));
            }
        }
        else if (bInterrupted)
        {
            return;
        }
    }
}
