// A listening ENet transport on 127.0.0.1 against traffic no game client
// sends: empty datagrams ahead of a connect, more connections from one
// address than its share, a handshake that is never finished, and a flood
// while the game sleeps between frames.
#include "EnetConnectRequest.h"
#include "EnetHostState.h"
#include "UdpTestSocket.h"

#include "Net/EnetTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using EType = FNetTransportEvent::EType;
using FClock = std::chrono::steady_clock;

std::unique_ptr<FEnetTransport> ListenOnLoopback(int32 MaxConnections)
{
    auto Server = std::make_unique<FEnetTransport>();
    std::string Error;
    if (!Server->Listen({.BindAddress = "127.0.0.1", .Port = 0, .MaxConnections = MaxConnections}, Error))
    {
        ADD_FAILURE() << Error;
        return nullptr;
    }
    return Server;
}

std::unique_ptr<FEnetTransport> ConnectTo(const FEnetTransport& Server, FNetPeer* OutToServer = nullptr)
{
    auto Client = std::make_unique<FEnetTransport>();
    FNetPeer Peer = 0;
    std::string Error;
    EXPECT_TRUE(Client->Connect("127.0.0.1", Server.GetListenPort(), Peer, Error)) << Error;
    if (OutToServer)
    {
        *OutToServer = Peer;
    }
    return Client;
}

int32 Count(const std::vector<FNetTransportEvent>& Events, EType Type)
{
    return static_cast<int32>(std::count_if(Events.begin(), Events.end(), [Type](const auto& E) { return E.Type == Type; }));
}

// Polls the server and every client for Seconds, 2 ms apart; what the server saw.
std::vector<FNetTransportEvent> Pump(FEnetTransport& Server, const std::vector<std::unique_ptr<FEnetTransport>>& Clients,
                                     double Seconds)
{
    std::vector<FNetTransportEvent> Seen;
    const auto Until = FClock::now() + std::chrono::duration<double>(Seconds);
    while (FClock::now() < Until)
    {
        Server.Poll(Seen);
        for (const auto& Client : Clients)
        {
            std::vector<FNetTransportEvent> Ignored;
            Client->Poll(Ignored);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Seen;
}

bool ConnectedWithin(FEnetTransport& Server, FEnetTransport& Client, int32 Rounds)
{
    bool bServerSide = false;
    bool bClientSide = false;
    for (int32 Round = 0; Round < Rounds && !(bServerSide && bClientSide); ++Round)
    {
        std::vector<FNetTransportEvent> Events;
        Client.Poll(Events);
        bClientSide = bClientSide || Count(Events, EType::Connected) > 0;
        Events.clear();
        Server.Poll(Events);
        bServerSide = bServerSide || Count(Events, EType::Connected) > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return bServerSide && bClientSide;
}
} // namespace

TEST(EnetHostileTraffic, EmptyDatagramsQueuedAheadOfAConnectDoNotHoldItUp)
{
    auto Server = ListenOnLoopback(24);
    ASSERT_TRUE(Server);
    FUdpTestSocket Stranger;
    // Fewer than the socket's buffer holds: all of them wait ahead of the connect.
    for (int32 Datagram = 0; Datagram < 400; ++Datagram)
    {
        Stranger.SendTo(Server->GetListenPort(), {});
    }
    auto Client = ConnectTo(*Server);
    EXPECT_TRUE(ConnectedWithin(*Server, *Client, 20)) << "each poll must read past empty datagrams";
}

TEST(EnetHostileTraffic, AHostTakesNoMoreConnectionsThanItsRoomAndOneAddressNoMoreThanItsShare)
{
    struct FCase
    {
        const char* What;
        int32 MaxConnections;
        int32 Clients;
        int32 Admitted;
    };
    const FCase Cases[] = {
        {"one address fills no more than its share", 24, FEnetTransport::MaxPeersPerAddress + 2,
         FEnetTransport::MaxPeersPerAddress},
        {"the room is what the listener asked for", 2, 3, 2},
    };
    for (const FCase& Case : Cases)
    {
        auto Server = ListenOnLoopback(Case.MaxConnections);
        ASSERT_TRUE(Server);
        std::vector<std::unique_ptr<FEnetTransport>> Clients;
        for (int32 Index = 0; Index < Case.Clients; ++Index)
        {
            Clients.push_back(ConnectTo(*Server));
        }
        // Long enough for the refused ones to ask again (ENet resends a connect after half a second).
        EXPECT_EQ(Count(Pump(*Server, Clients, 0.8), EType::Connected), Case.Admitted) << Case.What;
    }
}

TEST(EnetHostileTraffic, AHandshakeNeverFinishedGivesItsSlotBackWithinSeconds)
{
    auto Server = ListenOnLoopback(1);
    ASSERT_TRUE(Server);
    const std::vector<uint8> Request = CaptureEnetConnectRequest();
    ASSERT_FALSE(Request.empty());
    FUdpTestSocket Stranger;
    Stranger.SendTo(Server->GetListenPort(), WithConnectId(Request, 0x5EED));
    const auto HalfOpenSince = FClock::now();
    {
        std::vector<std::unique_ptr<FEnetTransport>> Early;
        Early.push_back(ConnectTo(*Server));
        EXPECT_EQ(Count(Pump(*Server, Early, 1.0), EType::Connected), 0) << "the stranger holds the only slot";
    }
    // ENet looks at a handshake when it resends (0.5, 1.5, 3.5 s after it began): the first look
    // past the time-out drops it, so it is gone within twice the time-out.
    const double Deadline = 2.0 * FEnetHostState::HandshakeTimeoutMs / 1000.0 + 0.5;
    Pump(*Server, {}, Deadline - std::chrono::duration<double>(FClock::now() - HalfOpenSince).count());
    auto Late = ConnectTo(*Server);
    EXPECT_TRUE(ConnectedWithin(*Server, *Late, 200));
}

TEST(EnetHostileTraffic, WaitingBetweenFramesDrainsAFloodAndKeepsWhatArrivedForTheNextPoll)
{
    auto Server = ListenOnLoopback(24);
    ASSERT_TRUE(Server);
    FNetPeer ToServer = 0;
    auto Client = ConnectTo(*Server, &ToServer);
    ASSERT_TRUE(ConnectedWithin(*Server, *Client, 200));
    for (uint8 Number = 0; Number < 5; ++Number)
    {
        Client->Send(ToServer, ENetLane::Reliable, std::vector<uint8>{Number});
    }
    Client->Flush();

    // Far more than the socket's buffer holds (about 600 small datagrams at most).
    std::thread Flood([Port = Server->GetListenPort()] {
        FUdpTestSocket Stranger;
        const std::vector<uint8> Garbage = {0x0E, 0x12, 0x34, 0x56};
        for (int32 Datagram = 0; Datagram < 3000; ++Datagram)
        {
            Stranger.SendTo(Port, Garbage);
        }
    });
    const auto WaitStart = FClock::now();
    Server->WaitForTraffic(0.25);
    const double Waited = std::chrono::duration<double>(FClock::now() - WaitStart).count();
    Flood.join();
    EXPECT_GE(Waited, 0.24);
    EXPECT_LT(Waited, 0.5);

    // Unreliable: it is lost if the flood still fills the socket.
    Client->Send(ToServer, ENetLane::Unreliable, std::vector<uint8>{99});
    Client->Flush();
    std::vector<FNetTransportEvent> Events;
    Server->Poll(Events);
    std::vector<uint8> Arrived;
    for (const FNetTransportEvent& Event : Events)
    {
        if (Event.Type == EType::Received && Event.Data.size() == 1)
        {
            Arrived.push_back(Event.Data[0]);
        }
    }
    EXPECT_EQ(Arrived, (std::vector<uint8>{0, 1, 2, 3, 4, 99}));
}
