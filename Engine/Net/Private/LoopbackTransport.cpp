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
    Data,
    Disconnect,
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
        for (FNetPeer Peer : std::set<FNetPeer>(Peers))
        {
            Disconnect(Peer, false);
        }
        if (Port != 0)
        {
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
        Port = Network.Register(this, WantedPort);
        if (Port == 0)
        {
            OutError = VNPrintf("Port %d is taken.", WantedPort);
            return false;
        }
        bListening = true;
        return true;
    }

    bool Connect(const std::string&, int32 ServerPort, FNetPeer& OutPeer, std::string& OutError) override
    {
        if (Port == 0)
        {
            Port = Network.Register(this, 0);
        }
        if (ServerPort <= 0 || ServerPort > 65535)
        {
            OutError = VNPrintf("Port %d is no port.", ServerPort);
            return false;
        }
        OutPeer = static_cast<FNetPeer>(ServerPort);
        Connecting.insert(OutPeer);
        PostTo(ServerPort, ENetLane::Reliable, ELoopbackKind::ConnectRequest, {});
        return true;
    }

    void SendOn(FNetPeer Peer, ENetLane Channel, uint8 Stream, std::span<const uint8> Data) override
    {
        if (!Peers.contains(Peer))
        {
            return;
        }
        const int32 ToPort = static_cast<int32>(Peer);
        Network.BytesSent[static_cast<int>(Channel)] += Data.size();
        if (Network.Tap)
        {
            Network.Tap(Port, ToPort, Channel, Data);
        }
        FLoopbackNetwork::FRoute Route{Port, ToPort, Channel, Channel == ENetLane::Reliable ? Stream : uint8(0)};
        Route.bInDatagram = Channel == ENetLane::Reliable;
        Route.bLost = Network.Lose && Network.Lose(Port, ToPort, Channel, Route.Stream, Data);
        std::vector<uint8> Bytes(Data.begin(), Data.end());
        if (Channel == ENetLane::Unreliable)
        {
            FRandomStream& Random = Network.Random;
            if (Random.GetFraction() < Network.Settings.LossChance || Route.bLost)
            {
                return;
            }
            if (Random.GetFraction() < Network.Settings.DuplicateChance)
            {
                Network.Unread[{Port, ToPort}] += Bytes.size();
                Post(Route, ELoopbackKind::Data, Bytes);
            }
        }
        Network.Unread[{Port, ToPort}] += Bytes.size();
        Post(Route, ELoopbackKind::Data, std::move(Bytes));
    }

    void Disconnect(FNetPeer Peer, bool bAfterPendingSends) override
    {
        if (!Peers.erase(Peer) && !Connecting.erase(Peer))
        {
            return;
        }
        Network.Unread.erase({Port, static_cast<int32>(Peer)});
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
                Network.NoteRead(static_cast<int32>(Event.Peer), Port, Event.Data.size());
            }
            OutEvents.push_back(std::move(Event));
        }
        Pending.clear();
    }

    void Flush() override { Network.CloseDatagrams(Port); }

    std::string GetPeerAddress(FNetPeer Peer) const override { return VNPrintf("127.0.0.1:%u", Peer); }
    uint64 GetUnacknowledgedBytes(FNetPeer Peer) const override
    {
        const auto Found = Network.Unread.find({Port, static_cast<int32>(Peer)});
        return Found == Network.Unread.end() ? 0 : Found->second;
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
                PostTo(FromPort, ENetLane::Reliable, ELoopbackKind::Disconnect, {});
            }
            return;
        case ELoopbackKind::ConnectAccept:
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
                Network.NoteRead(FromPort, Port, Data.size());
            }
            return;
        case ELoopbackKind::Disconnect:
            if (Peers.erase(From) || Connecting.erase(From))
            {
                Report(FNetTransportEvent::EType::Disconnected, From, Channel, {});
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
    int32 Port = 0;
    bool bListening = false;
    std::set<FNetPeer> Peers;
    std::set<FNetPeer> Connecting;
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
    return [this] { return MakeTransport(); };
}

void FLoopbackNetwork::Advance(double Seconds)
{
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
    std::erase_if(Unread, [Port](const auto& Entry) { return Entry.first.first == Port || Entry.first.second == Port; });
}

void FLoopbackNetwork::NoteRead(int32 FromPort, int32 ToPort, size_t Bytes)
{
    const auto Found = Unread.find({FromPort, ToPort});
    if (Found != Unread.end())
    {
        Found->second -= std::min<uint64>(Found->second, Bytes);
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
    if (Route.bInDatagram)
    {
        const auto [Open, bNew] = OpenDatagrams.try_emplace({Route.FromPort, Route.ToPort});
        if (bNew)
        {
            Draw(true, Open->second.At, Open->second.bLost);
        }
        At = Open->second.At;
        bLost = Open->second.bLost;
    }
    else
    {
        Draw(false, At, bLost);
    }
    if (Route.Channel == ENetLane::Unreliable)
    {
        if (Random.GetFraction() < Settings.ReorderChance)
        {
            At += Settings.LatencySeconds + Settings.JitterSeconds + 0.05;
        }
        return At;
    }
    if (!Route.bInDatagram)
    {
        bLost = Random.GetFraction() < Settings.LossChance;
    }
    FReliableOrder& Order = ReliableOrder[{Route.FromPort, Route.ToPort}];
    if (bLost || Route.bLost)
    {
        At += ResendDelaySeconds + 2.0 * Settings.LatencySeconds;
    }
    else
    {
        At = std::max(At, Order.LastInOrder);
        Order.LastInOrder = At;
    }
    if (Route.bAfterEveryStream)
    {
        At = std::max(At, *std::max_element(Order.LastOnStream.begin(), Order.LastOnStream.end()));
    }
    double& OnStream = Order.LastOnStream[Route.Stream < NetReliableStreams ? Route.Stream : 0];
    At = std::max(At, OnStream);
    OnStream = At;
    return At;
}

void FLoopbackNetwork::CloseDatagrams(int32 FromPort)
{
    std::erase_if(OpenDatagrams, [FromPort](const auto& Entry) { return Entry.first.first == FromPort; });
}

void FLoopbackNetwork::Post(FInFlight Item)
{
    Item.Order = NextOrder++;
    InFlight.push_back(std::move(Item));
}

void FLoopbackNetwork::DeliverDue()
{
    std::vector<FInFlight> Due;
    for (auto It = InFlight.begin(); It != InFlight.end();)
    {
        if (It->DeliverAt <= Time)
        {
            Due.push_back(std::move(*It));
            It = InFlight.erase(It);
        }
        else
        {
            ++It;
        }
    }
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
                Caller->Arrive(Item.ToPort, ENetLane::Reliable, 0, ELoopbackKind::Disconnect, {});
            }
        }
    }
}
