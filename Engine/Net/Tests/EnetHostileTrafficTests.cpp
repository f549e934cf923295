// A listening ENet transport on 127.0.0.1 against traffic no game client
// sends: empty datagrams ahead of a connect, more handshakes than it has room
// for, a peer that says nothing, a datagram whose check is wrong, and a flood
// while the game sleeps between frames.
#include "EnetConnectRequest.h"
#include "EnetHostState.h"
#include "UdpTestSocket.h"

#include "Net/EnetTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace
{
// Half-open handshakes from strangers of several addresses (each within its allowance of connect
// requests), never answered.
void SendHalfOpen(const FEnetTransport& Server, int32 Requests, uint8 FirstAddress, uint32 FirstId)
{
    const std::vector<uint8> Request = CaptureEnetConnectRequest();
    ASSERT_FALSE(Request.empty());
    const int32 PerAddress = static_cast<int32>(FEnetConnectLimiter::Burst) - 1;
    for (int32 Sent = 0; Sent < Requests;)
    {
        FUdpTestSocket Stranger(static_cast<uint8>(FirstAddress + Sent / PerAddress));
        for (int32 Index = 0; Index < PerAddress && Sent < Requests; ++Index, ++Sent)
        {
            Stranger.SendTo(Server.GetListenPort(), WithConnectId(Request, FirstId + static_cast<uint32>(Sent)));
        }
    }
}

bool DisconnectedAmong(const std::vector<FNetTransportEvent>& Events, FNetPeer Peer)
{
    return std::any_of(Events.begin(), Events.end(),
                       [Peer](const auto& E) { return E.Type == EType::Disconnected && E.Peer == Peer; });
}

FNetPeer ConnectedPeer(const std::vector<FNetTransportEvent>& Events)
{
    for (const FNetTransportEvent& Event : Events)
    {
        if (Event.Type == EType::Connected)
        {
            return Event.Peer;
        }
    }
    return 0;
}
} // namespace

// More half-open handshakes than the host has room for: the oldest make way for a real client,
// and one whose hello was confirmed is never let go for newcomers.
TEST(EnetHostileTraffic, PeersStillShakingHandsMakeRoomOldestFirstAndAConfirmedOneStays)
{
    auto Server = ListenOnLoopback(1);
    ASSERT_TRUE(Server);
    const int32 MoreThanTheRoom = 1 + static_cast<int32>(FEnetHandshakePool::Capacity) + 4;
    SendHalfOpen(*Server, MoreThanTheRoom, 20, 0x1000);
    Pump(*Server, {}, 0.1);

    std::vector<std::unique_ptr<FEnetTransport>> Clients;
    FNetPeer ToServer = 0;
    Clients.push_back(ConnectTo(*Server, &ToServer));
    std::vector<FNetTransportEvent> Seen = Pump(*Server, Clients, 0.3);
    const FNetPeer Ann = ConnectedPeer(Seen);
    ASSERT_NE(Ann, 0u) << "the oldest handshakes made room";
    Server->ConfirmPeer(Ann);

    SendHalfOpen(*Server, MoreThanTheRoom, 40, 0x2000);
    Clients.push_back(ConnectTo(*Server));
    Seen = Pump(*Server, Clients, 0.5);
    EXPECT_NE(ConnectedPeer(Seen), 0u) << "a second client found room too";
    EXPECT_FALSE(DisconnectedAmong(Seen, Ann)) << "a confirmed peer is no one's room";
    Clients[0]->Send(ToServer, ENetLane::Reliable, std::vector<uint8>{7});
    Clients[0]->Flush();
    Seen = Pump(*Server, Clients, 0.2);
    EXPECT_EQ(Count(Seen, EType::Received), 1) << "Ann's link still carries";
}

// A peer that finishes ENet's handshake and then says nothing is let go within seconds (the driver
// is told); one that speaks waits for the driver, which gives a hello its own time.
TEST(EnetHostileTraffic, APeerThatSaysNothingIsLetGoAndOneThatSpeaksStays)
{
    auto Server = ListenOnLoopback(24);
    ASSERT_TRUE(Server);
    std::vector<std::unique_ptr<FEnetTransport>> Clients;
    FNetPeer SpeakerToServer = 0;
    Clients.push_back(ConnectTo(*Server));
    Clients.push_back(ConnectTo(*Server, &SpeakerToServer));
    std::vector<FNetTransportEvent> Seen = Pump(*Server, Clients, 0.3);
    ASSERT_EQ(Count(Seen, EType::Connected), 2);
    Clients[1]->Send(SpeakerToServer, ENetLane::Reliable, std::vector<uint8>{1});
    Clients[1]->Flush();
    const auto Since = FClock::now();
    const std::vector<FNetTransportEvent> Later = Pump(*Server, Clients, FEnetHandshakePool::SilentSeconds + 1.0);
    EXPECT_EQ(Count(Later, EType::Disconnected), 1) << "only the silent one goes";
    EXPECT_EQ(Count(Later, EType::Received), 1);
    EXPECT_LT(std::chrono::duration<double>(FClock::now() - Since).count(), FEnetHandshakePool::SilentSeconds + 1.5);
}

// Every datagram carries its connection's check: one changed on the way is dropped, the link stays.
TEST(EnetHostileTraffic, ADatagramWhoseCheckIsWrongIsDropped)
{
    const std::vector<uint8> Request = CaptureEnetConnectRequest();
    ASSERT_GT(Request.size(), 8u);
    auto Server = ListenOnLoopback(24);
    ASSERT_TRUE(Server);
    std::vector<uint8> Broken = WithConnectId(Request, 0xBEEF);
    Broken[5] ^= 0x01; // the check
    FUdpTestSocket Stranger(9);
    Stranger.SendTo(Server->GetListenPort(), Broken);
    Stranger.SendTo(Server->GetListenPort(), WithConnectId(Request, 0xBEF0));
    Pump(*Server, {}, 0.1);
    int32 Answers = 0;
    while (Stranger.Receive(100))
    {
        ++Answers;
    }
    EXPECT_EQ(Answers, 1) << "only the request with its right check was answered";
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
