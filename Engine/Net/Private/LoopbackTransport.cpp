/*
 * Joins endpoints inside one process without sockets, with latency, jitter, loss, duplicates and
 * reordering drawn from one seeded random stream. A send becomes an item in the network's InFlight
 * list, its arrival time fixed at once. Advance moves only the clock; the next Poll by any
 * endpoint delivers what is due to all of them through Arrive, which queues events until their
 * owner polls. Transports hold a reference to the network and it holds plain pointers to them, so
 * the network must outlive them and a transport unregisters as it dies.
 */
#include "Net/LoopbackTransport.h"

#include "Core/Format.h"

#include <algorithm>
#include <set>

namespace
{
// Internal kinds carried in flight besides data.
enum class ELoopbackKind : uint8
{
    ConnectRequest,
    ConnectAccept,
    // The one kind that counts towards unread bytes and passes the Tap and Lose hooks.
    Data,
    // A transport letting its peer go (or closing).
    Disconnect,
    // A connect nobody answers.
    Refused,
};

// A "lost" reliable packet comes late, as after a resend.
constexpr double ResendDelaySeconds = 0.2;
} // namespace

// One endpoint of the loopback network; a peer is named by the other endpoint's port.
class FLoopbackTransport : public INetTransport
{
public:
    explicit FLoopbackTransport(FLoopbackNetwork& InNetwork) : Network(InNetwork) {}
    ~FLoopbackTransport() override
    {
        // Iterates over a copy because Disconnect erases from Peers.
        for (FNetPeer Peer : std::set<FNetPeer>(Peers))
        {
            Disconnect(Peer, false);
        }
        if (Port != 0)
        {
            // Items still in flight name ports, not pointers, so after this they find no target
            // instead of a dead one.
            Network.Unregister(Port);
        }
    }

    // The loopback has room for any number of peers: tests size their own crowds.
    bool Listen(const FNetListenSettings& Settings, std::string& OutError) override
    {
        const int32 WantedPort = Settings.Port;
        if (Port != 0)
        {
            OutError = "This transport is in use already.";
            return false;
        }
        // Port 0 asks for any free port. A refusal also comes back as 0, which leaves this
        // transport unregistered and free to try again.
        Port = Network.Register(this, WantedPort);
        if (Port == 0)
        {
            OutError = VNPrintf("Port %d is taken.", WantedPort);
            return false;
        }
        bListening = true;
        return true;
    }

    // The host name is ignored. True means only that the request is on its way: the outcome comes
    // from a later Poll as a Connected or Disconnected event.
    bool Connect(const std::string&, int32 ServerPort, FNetPeer& OutPeer, std::string& OutError) override
    {
        if (Port == 0)
        {
            // A client needs a port of its own, since that is the name the server answers to.
            // Later connects reuse it.
            Port = Network.Register(this, 0);
        }
        if (ServerPort <= 0 || ServerPort > 65535)
        {
            OutError = VNPrintf("Port %d is no port.", ServerPort);
            return false;
        }
        OutPeer = static_cast<FNetPeer>(ServerPort);
        // Arrive honours an accept or a refusal only for a port listed here.
        Connecting.insert(OutPeer);
        PostTo(ServerPort, ENetLane::Reliable, ELoopbackKind::ConnectRequest, {});
        return true;
    }

    void SendOn(FNetPeer Peer, ENetLane Channel, uint8 Stream, std::span<const uint8> Data) override
    {
        // A peer that is still connecting is not in Peers yet, so data for it is dropped silently.
        if (!Peers.contains(Peer))
        {
            return;
        }
        const int32 ToPort = static_cast<int32>(Peer);
        // Counted before any loss, and once even when the packet is duplicated.
        Network.BytesSent[static_cast<int>(Channel)] += Data.size();
        if (Network.Tap)
        {
            Network.Tap(Port, ToPort, Channel, Data);
        }
        FLoopbackNetwork::FRoute Route{Port, ToPort, Channel, Channel == ENetLane::Reliable ? Stream : uint8(0)};
        // Reliable sends share one datagram per link until Flush, and with it one arrival time and
        // one loss draw.
        Route.bInDatagram = Channel == ENetLane::Reliable;
        Route.bLost = Network.Lose && Network.Lose(Port, ToPort, Channel, Route.Stream, Data);
        std::vector<uint8> Bytes(Data.begin(), Data.end());
        if (Channel == ENetLane::Unreliable)
        {
            FRandomStream& Random = Network.Random;
            // The draw comes first, so it uses up a random number even when the Lose hook has
            // already decided.
            if (Random.GetFraction() < Network.Settings.LossChance || Route.bLost)
            {
                return;
            }
            if (Random.GetFraction() < Network.Settings.DuplicateChance)
            {
                // Each copy adds its size because each one takes it off again when it is read or
                // dropped.
                Network.LinkOf(Port, ToPort).Unread += Bytes.size();
                Post(Route, ELoopbackKind::Data, Bytes);
            }
        }
        Network.LinkOf(Port, ToPort).Unread += Bytes.size();
        Post(Route, ELoopbackKind::Data, std::move(Bytes));
    }

    // Ends a connection or gives up one still being made; an unknown peer is ignored. No event is
    // reported on this side.
    void Disconnect(FNetPeer Peer, bool bAfterPendingSends) override
    {
        if (!Peers.erase(Peer) && !Connecting.erase(Peer))
        {
            return;
        }
        // Data already in flight is still delivered and noted as read later; NoteRead stops at
        // zero, so that does no harm to the count.
        Network.ForgetUnread(Port, static_cast<int32>(Peer));
        // The reliable lane waits behind everything sent so far on any stream; the unreliable one
        // may overtake it. Neither can vanish, as packets are dropped only in SendOn.
        FLoopbackNetwork::FRoute Route{Port, static_cast<int32>(Peer),
                                       bAfterPendingSends ? ENetLane::Reliable : ENetLane::Unreliable};
        Route.bAfterEveryStream = bAfterPendingSends;
        Post(Route, ELoopbackKind::Disconnect, {});
    }

    void Poll(std::vector<FNetTransportEvent>& OutEvents) override
    {
        Network.DeliverDue();
        for (FNetTransportEvent& Event : Pending)
        {
            if (Event.Type == FNetTransportEvent::EType::Received)
            {
                // Bytes count as read here and not on arrival, so a receiver that does not poll
                // keeps the sender's unacknowledged count high. The size must be taken before the
                // event is moved away.
                Network.NoteRead(static_cast<int32>(Event.Peer), Port, Event.Data.size());
            }
            OutEvents.push_back(std::move(Event));
        }
        Pending.clear();
    }

    // The next reliable send on each link opens a new datagram with its own arrival time and loss.
    void Flush() override { Network.CloseDatagrams(Port); }

    std::string GetPeerAddress(FNetPeer Peer) const override { return VNPrintf("127.0.0.1:%u", Peer); }
    uint64 GetUnacknowledgedBytes(FNetPeer Peer) const override
    {
        return Network.UnreadBytes(Port, static_cast<int32>(Peer));
    }
    int32 GetListenPort() const override { return bListening ? Port : 0; }

    // Called by the network when something arrives for this endpoint.
    void Arrive(int32 FromPort, ENetLane Channel, uint8 Stream, ELoopbackKind Kind, std::vector<uint8> Data)
    {
        const FNetPeer From = static_cast<FNetPeer>(FromPort);
        switch (Kind)
        {
        case ELoopbackKind::ConnectRequest:
            if (bListening)
            {
                Peers.insert(From);
                Report(FNetTransportEvent::EType::Connected, From, Channel, {});
                PostTo(FromPort, ENetLane::Reliable, ELoopbackKind::ConnectAccept, {});
            }
            else
            {
                PostTo(FromPort, ENetLane::Reliable, ELoopbackKind::Refused, {});
            }
            return;
        case ELoopbackKind::ConnectAccept:
            // If Disconnect gave up the attempt meanwhile, the late accept is ignored.
            if (Connecting.erase(From))
            {
                Peers.insert(From);
                Report(FNetTransportEvent::EType::Connected, From, Channel, {});
            }
            return;
        case ELoopbackKind::Data:
            if (Peers.contains(From))
            {
                Report(FNetTransportEvent::EType::Received, From, Channel, std::move(Data), Stream);
            }
            else
            {
                // Dropped data still counts as read, or the sender's unread bytes would never
                // fall.
                Network.NoteRead(FromPort, Port, Data.size());
            }
            return;
        case ELoopbackKind::Disconnect:
        case ELoopbackKind::Refused:
            if (Peers.erase(From) || Connecting.erase(From))
            {
                Report(FNetTransportEvent::EType::Disconnected, From, Channel, {});
                // Report has just pushed this event. A refused connect is thus told apart from a
                // peer that said it was leaving.
                Pending.back().bGoodbye = Kind == ELoopbackKind::Disconnect;
            }
            return;
        }
    }

private:
    void PostTo(int32 ToPort, ENetLane Channel, ELoopbackKind Kind, std::vector<uint8> Data)
    {
        Post(FLoopbackNetwork::FRoute{Port, ToPort, Channel}, Kind, std::move(Data));
    }

    void Post(const FLoopbackNetwork::FRoute& Route, ELoopbackKind Kind, std::vector<uint8> Data)
    {
        FLoopbackNetwork::FInFlight Item;
        // Call this once for each item: it draws random numbers and moves the link's ordering
        // times forward.
        Item.DeliverAt = Network.ScheduleTime(Route);
        Item.FromPort = Route.FromPort;
        Item.ToPort = Route.ToPort;
        Item.Kind = static_cast<uint8>(Kind);
        Item.Channel = Route.Channel;
        Item.Stream = Route.Stream;
        Item.Data = std::move(Data);
        Network.Post(std::move(Item));
    }

    void Report(FNetTransportEvent::EType Type, FNetPeer Peer, ENetLane Channel, std::vector<uint8> Data,
                uint8 Stream = 0)
    {
        FNetTransportEvent Event;
        Event.Type = Type;
        Event.Peer = Peer;
        Event.Channel = Channel;
        Event.Stream = Stream;
        Event.Data = std::move(Data);
        Pending.push_back(std::move(Event));
    }

    FLoopbackNetwork& Network;
    // 0 until Listen or the first Connect registers a port.
    int32 Port = 0;
    bool bListening = false;
    std::set<FNetPeer> Peers;
    // Ports asked for a connection that have not answered; an accept moves them to Peers.
    std::set<FNetPeer> Connecting;
    // May be filled during another endpoint's Poll, and is emptied by this one's.
    std::vector<FNetTransportEvent> Pending;
};

FLoopbackNetwork::FLoopbackNetwork(const FLoopbackConditions& InConditions)
    : Settings(InConditions), Random(InConditions.Seed)
{
}

FLoopbackNetwork::~FLoopbackNetwork() = default;

std::unique_ptr<INetTransport> FLoopbackNetwork::MakeTransport()
{
    return std::make_unique<FLoopbackTransport>(*this);
}

FNetTransportFactory FLoopbackNetwork::MakeFactory()
{
    // The factory captures this network and must not be called after it is gone.
    return [this] { return MakeTransport(); };
}

void FLoopbackNetwork::Advance(double Seconds)
{
    // Zero and negative steps are ignored, so the clock never runs backwards.
    if (Seconds > 0.0)
    {
        Time += Seconds;
    }
}

int32 FLoopbackNetwork::Register(FLoopbackTransport* Transport, int32 WantedPort)
{
    int32 Port = WantedPort;
    if (Port == 0)
    {
        while (Endpoints.contains(NextEphemeralPort))
        {
            ++NextEphemeralPort;
        }
        // The counter moves past the port it gives out, so a closed endpoint's port is not handed
        // straight to the next one.
        Port = NextEphemeralPort++;
    }
    if (Port < 0 || Port > 65535 || Endpoints.contains(Port))
    {
        return 0;
    }
    Endpoints[Port] = Transport;
    return Port;
}

void FLoopbackNetwork::Unregister(int32 Port)
{
    Endpoints.erase(Port);
    for (auto& [Key, Link] : Links)
    {
        // The upper half of a key is the sender's port and the lower half the receiver's, so this
        // clears both directions.
        if (static_cast<int32>(Key >> 32) == Port || static_cast<int32>(Key & 0xFFFFFFFFu) == Port)
        {
            Link.Unread = 0;
        }
    }
}

namespace
{
uint64 LinkKey(int32 FromPort, int32 ToPort)
{
    // Each direction has its own link: 1 to 2 gives 0x0000000100000002, 2 to 1 gives
    // 0x0000000200000001.
    return (static_cast<uint64>(static_cast<uint32>(FromPort)) << 32) | static_cast<uint32>(ToPort);
}
} // namespace

FLoopbackNetwork::FLink& FLoopbackNetwork::LinkOf(int32 FromPort, int32 ToPort)
{
    // Creates the link on first use; the lookups below use find so that asking about a link adds
    // none.
    return Links[LinkKey(FromPort, ToPort)];
}

void FLoopbackNetwork::NoteRead(int32 FromPort, int32 ToPort, size_t Bytes)
{
    const auto Found = Links.find(LinkKey(FromPort, ToPort));
    if (Found != Links.end())
    {
        // Clamped because ForgetUnread may have zeroed the count while data was in flight; the
        // unsigned value would wrap.
        Found->second.Unread -= std::min<uint64>(Found->second.Unread, Bytes);
    }
}

uint64 FLoopbackNetwork::UnreadBytes(int32 FromPort, int32 ToPort) const
{
    const auto Found = Links.find(LinkKey(FromPort, ToPort));
    return Found == Links.end() ? 0 : Found->second.Unread;
}

void FLoopbackNetwork::ForgetUnread(int32 FromPort, int32 ToPort)
{
    const auto Found = Links.find(LinkKey(FromPort, ToPort));
    if (Found != Links.end())
    {
        Found->second.Unread = 0;
    }
}

FLoopbackTransport* FLoopbackNetwork::Find(int32 Port) const
{
    const auto Found = Endpoints.find(Port);
    return Found == Endpoints.end() ? nullptr : Found->second;
}

double FLoopbackNetwork::ScheduleTime(const FRoute& Route)
{
    const auto Draw = [this](bool bReliable, double& OutAt, bool& bOutLost) {
        OutAt = Time + Settings.LatencySeconds;
        if (Settings.JitterSeconds > 0.0)
        {
            OutAt += Settings.JitterSeconds * Random.GetFraction();
        }
        bOutLost = bReliable && Random.GetFraction() < Settings.LossChance;
    };
    double At = 0.0;
    bool bLost = false;
    FLink& Link = LinkOf(Route.FromPort, Route.ToPort);
    if (Route.bInDatagram)
    {
        if (!Link.bDatagramOpen)
        {
            Draw(true, Link.DatagramAt, Link.bDatagramLost);
            Link.bDatagramOpen = true;
            // Keeps a pointer to the link until CloseDatagrams, so elements of Links must not move
            // when others are added.
            OpenDatagrams.emplace_back(Route.FromPort, &Link);
        }
        At = Link.DatagramAt;
        bLost = Link.bDatagramLost;
    }
    else
    {
        Draw(false, At, bLost);
    }
    if (Route.Channel == ENetLane::Unreliable)
    {
        if (Random.GetFraction() < Settings.ReorderChance)
        {
            // More than the widest normal spread, so later packets can overtake. With latency 0.1
            // and jitter 0.02, normal arrival is after 0.10 to 0.12 seconds and a held one after
            // 0.27 to 0.29.
            At += Settings.LatencySeconds + Settings.JitterSeconds + 0.05;
        }
        return At;
    }
    if (!Route.bInDatagram)
    {
        // Control messages travel outside datagrams and draw their own loss.
        bLost = Random.GetFraction() < Settings.LossChance;
    }
    FReliableOrder& Order = Link.Order;
    if (bLost || Route.bLost)
    {
        // With latency 0.05 a lost packet comes 0.3 seconds later than it would have. LastInOrder
        // stays as it was, so other streams do not wait for it.
        At += ResendDelaySeconds + 2.0 * Settings.LatencySeconds;
    }
    else
    {
        // Packets that are not lost keep their sending order across streams, whatever the jitter.
        At = std::max(At, Order.LastInOrder);
        Order.LastInOrder = At;
    }
    if (Route.bAfterEveryStream)
    {
        At = std::max(At, *std::max_element(Order.LastOnStream.begin(), Order.LastOnStream.end()));
    }
    double& OnStream = Order.LastOnStream[Route.Stream < NetReliableStreams ? Route.Stream : 0];
    // A late packet holds back only its own stream. If one on stream 3 is due at 0.35, the next on
    // stream 3 moves from 0.06 to 0.35 while one on stream 4 still goes at 0.06.
    At = std::max(At, OnStream);
    OnStream = At;
    return At;
}

void FLoopbackNetwork::CloseDatagrams(int32 FromPort)
{
    std::erase_if(OpenDatagrams, [FromPort](const std::pair<int32, FLink*>& Open) {
        if (Open.first != FromPort)
        {
            return false;
        }
        Open.second->bDatagramOpen = false;
        return true;
    });
}

void FLoopbackNetwork::Post(FInFlight Item)
{
    // Breaks ties between items due at the same moment, which datagrams and the ordering above
    // often produce.
    Item.Order = NextOrder++;
    InFlight.push_back(std::move(Item));
}

void FLoopbackNetwork::DeliverDue()
{
    // Due items move out and the rest close up behind them, in one sweep.
    std::vector<FInFlight> Due;
    size_t Kept = 0;
    for (size_t Index = 0; Index < InFlight.size(); ++Index)
    {
        if (InFlight[Index].DeliverAt <= Time)
        {
            // Taken out before any delivery because Arrive may post answers into InFlight. Those
            // wait for the next call, even with no latency.
            Due.push_back(std::move(InFlight[Index]));
        }
        else if (Kept++ != Index)
        {
            // Closes the gap: if item 0 is due and item 1 is not, item 1 moves to slot 0. The test
            // above avoids moving an item onto itself.
            InFlight[Kept - 1] = std::move(InFlight[Index]);
        }
    }
    InFlight.resize(Kept);
    std::sort(Due.begin(), Due.end(), [](const FInFlight& A, const FInFlight& B) {
        return A.DeliverAt != B.DeliverAt ? A.DeliverAt < B.DeliverAt : A.Order < B.Order;
    });
    for (FInFlight& Item : Due)
    {
        const auto Kind = static_cast<ELoopbackKind>(Item.Kind);
        if (FLoopbackTransport* Target = Find(Item.ToPort))
        {
            Target->Arrive(Item.FromPort, Item.Channel, Item.Stream, Kind, std::move(Item.Data));
        }
        else if (Kind == ELoopbackKind::Data)
        {
            NoteRead(Item.FromPort, Item.ToPort, Item.Data.size());
        }
        else if (Kind == ELoopbackKind::ConnectRequest)
        {
            // Nobody listens there: the caller hears that the connection failed.
            if (FLoopbackTransport* Caller = Find(Item.FromPort))
            {
                // The refusal makes no trip back but arrives in this same sweep, under the port
                // the caller asked for, which is the name it has in Connecting.
                Caller->Arrive(Item.ToPort, ENetLane::Reliable, 0, ELoopbackKind::Refused, {});
            }
        }
    }
}
