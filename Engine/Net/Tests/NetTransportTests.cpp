// The links under the drivers: the loopback keeps reliable packets whole and
// in order under any conditions and repeats a run from its seed; ENet carries
// both channels over real UDP on 127.0.0.1, from the local address a client
// chose when it chose one; a reliable stream keeps its own
// order, and a loss on one holds up no other.
#include "Net/EnetTransport.h"
#include "Net/LoopbackTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
using EType = FNetTransportEvent::EType;

// One client and one server end, with each end's own id for the other. An id of 0 stands for not
// known yet.
struct FPair
{
    std::unique_ptr<INetTransport> Server;
    std::unique_ptr<INetTransport> Client;
    FNetPeer ToServer = 0;
    FNetPeer ToClient = 0;
};

// Two bytes, low one first, so numbers up to 65535 survive: 1000 becomes E8 03.
std::vector<uint8> Packet(uint32 Number)
{
    return {static_cast<uint8>(Number & 0xFF), static_cast<uint8>(Number >> 8)};
}

// Undoes Packet. Data of another size gives 0xFFFFFFFF, which no two bytes can produce, so a
// truncated packet or an event without data shows up as a wrong number.
uint32 NumberOf(const std::vector<uint8>& Data)
{
    return Data.size() == 2 ? static_cast<uint32>(Data[0] | (Data[1] << 8)) : 0xFFFFFFFFu;
}

// Polls both ends until each has seen its Connected event.
bool ConnectLoopback(FLoopbackNetwork& Network, FPair& Pair)
{
    Pair.Server = Network.MakeTransport();
    Pair.Client = Network.MakeTransport();
    std::string Error;
    if (!Pair.Server->Listen({.BindAddress = "", .Port = 7000, .MaxConnections = 0}, Error) ||
        !Pair.Client->Connect("127.0.0.1", 7000, Pair.ToServer, Error))
    {
        return false;
    }
    bool bClient = false;
    // Connect returning true means no more than that the attempt has begun. The link is up once
    // both Connected events have come, and 100 frames of 10 ms give it one simulated second.
    for (int Frame = 0; Frame < 100 && (!bClient || Pair.ToClient == 0); ++Frame)
    {
        Network.Advance(0.01);
        // Both ends add to this one list, and the peer id tells their events apart: a Connected
        // for ToServer is the client's, another one the server's, and that one brings the id the
        // server sends to.
        std::vector<FNetTransportEvent> Events;
        Pair.Server->Poll(Events);
        Pair.Client->Poll(Events);
        for (const FNetTransportEvent& Event : Events)
        {
            if (Event.Type == EType::Connected && Event.Peer == Pair.ToServer)
            {
                bClient = true;
            }
            else if (Event.Type == EType::Connected)
            {
                Pair.ToClient = Event.Peer;
            }
        }
    }
    return bClient && Pair.ToClient != 0;
}

// Sends Count numbered packets client to server on Lane and returns what arrived, in order.
std::vector<uint32> Exchange(const FLoopbackConditions& Conditions, ENetLane Lane, uint32 Count)
{
    FLoopbackNetwork Network(Conditions);
    FPair Pair;
    if (!ConnectLoopback(Network, Pair))
    {
        // An empty result fails the callers' checks on how much arrived.
        return {};
    }
    std::vector<uint32> Arrived;
    // Moves the simulated clock, then drains the server. Time passes here by Advance alone, so a
    // run needs no real waiting and can repeat exactly.
    auto Collect = [&](double Seconds) {
        Network.Advance(Seconds);
        std::vector<FNetTransportEvent> Events;
        Pair.Server->Poll(Events);
        for (const FNetTransportEvent& Event : Events)
        {
            Arrived.push_back(NumberOf(Event.Data));
        }
    };
    for (uint32 Number = 0; Number < Count; ++Number)
    {
        Pair.Client->Send(Pair.ToServer, Lane, Packet(Number));
        Collect(0.005);
    }
    // Four more simulated seconds with nothing sent, so that delayed and resent packets still come
    // in; without them the tail of the run would be missing.
    for (int Frame = 0; Frame < 400; ++Frame)
    {
        Collect(0.01);
    }
    return Arrived;
}
} // namespace

TEST(LoopbackTransport, ReliablePacketsArriveOnceAndInOrderUnderAnyConditions)
{
    FLoopbackConditions Harsh;
    Harsh.LatencySeconds = 0.08;
    Harsh.JitterSeconds = 0.05;
    Harsh.LossChance = 0.3f;
    Harsh.DuplicateChance = 0.3f;
    Harsh.ReorderChance = 0.3f;
    Harsh.Seed = 7;
    const std::vector<uint32> Arrived = Exchange(Harsh, ENetLane::Reliable, 200);
    // Fatal, because the loop below indexes 200 entries.
    ASSERT_EQ(Arrived.size(), 200u);
    for (uint32 Number = 0; Number < 200; ++Number)
    {
        EXPECT_EQ(Arrived[Number], Number);
    }
}

TEST(LoopbackTransport, UnreliablePacketsAreLostRepeatedAndReorderedTheSameWayForTheSameSeed)
{
    FLoopbackConditions Lossy;
    Lossy.LatencySeconds = 0.05;
    // Packets go out 5 ms apart, so 40 ms of jitter is enough for a later one to overtake several
    // before it.
    Lossy.JitterSeconds = 0.04;
    Lossy.LossChance = 0.2f;
    Lossy.DuplicateChance = 0.1f;
    Lossy.ReorderChance = 0.1f;
    Lossy.Seed = 11;
    const std::vector<uint32> First = Exchange(Lossy, ENetLane::Unreliable, 300);
    // A second network built from the same conditions must give the identical list, repeats and
    // order included.
    EXPECT_EQ(First, Exchange(Lossy, ENetLane::Unreliable, 300));
    EXPECT_LT(First.size(), 300u);
    // Losing a fifth of 300 leaves about 240, and a tenth repeated adds some 24 to 30, so the
    // count belongs between these two bounds.
    EXPECT_GT(First.size(), 200u);
    // is_sorted accepts equal neighbours, so a repeat right behind its original would not satisfy
    // this; a packet has to arrive after a higher one.
    EXPECT_FALSE(std::is_sorted(First.begin(), First.end()));
    Lossy.Seed = 12;
    EXPECT_NE(First, Exchange(Lossy, ENetLane::Unreliable, 300));
}

TEST(LoopbackTransport, ConnectingWhereNobodyListensEndsInADisconnect)
{
    FLoopbackNetwork Network;
    auto Client = Network.MakeTransport();
    FNetPeer Peer = 0;
    std::string Error;
    // Succeeds although nobody listens: the refusal comes later, as an event from Poll, carrying
    // the id handed out here.
    ASSERT_TRUE(Client->Connect("127.0.0.1", 7100, Peer, Error));
    Network.Advance(0.01);
    std::vector<FNetTransportEvent> Events;
    Client->Poll(Events);
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].Type, EType::Disconnected);
    EXPECT_EQ(Events[0].Peer, Peer);
}

namespace
{
// A server listening on a free port of 127.0.0.1 and a client whose connect to it has started.
class FEnetPairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string Error;
        // Port 0 lets the system pick a free port, so GetListenPort has the answer once Listen has
        // run. A failed ASSERT in SetUp makes gtest skip the test body.
        ASSERT_TRUE(Server.Listen({.BindAddress = "127.0.0.1", .Port = 0, .MaxConnections = 0}, Error)) << Error;
        ASSERT_TRUE(Client.Connect("127.0.0.1", Server.GetListenPort(), ToServer, Error)) << Error;
    }

    FEnetTransport Server;
    FEnetTransport Client;
    FNetPeer ToServer = 0;
};
} // namespace

TEST(EnetTransport, BothChannelsAndADisconnectOverUdpOnTheLoopbackAddress)
{
    FEnetTransport Server;
    std::string Error;
    ASSERT_TRUE(Server.Listen({.BindAddress = "127.0.0.1", .Port = 0, .MaxConnections = 0}, Error)) << Error;
    const int32 Port = Server.GetListenPort();
    ASSERT_GT(Port, 0);
    auto Client = std::make_unique<FEnetTransport>();
    FNetPeer ToServer = 0;
    ASSERT_TRUE(Client->Connect("127.0.0.1", Port, ToServer, Error)) << Error;

    FNetPeer ToClient = 0;
    bool bClientConnected = false;
    std::vector<uint32> Reliable;
    std::vector<uint32> Unreliable;
    bool bSent = false;
    bool bServerSawLeave = false;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // One thread plays both ends, a step at a time: connect, 50 reliable packets and an unreliable
    // one, then the client's goodbye. The loop ends when the server sees the goodbye; the deadline
    // just bounds a failing run.
    while (std::chrono::steady_clock::now() < Deadline && !bServerSawLeave)
    {
        std::vector<FNetTransportEvent> Events;
        Server.Poll(Events);
        for (const FNetTransportEvent& Event : Events)
        {
            if (Event.Type == EType::Connected)
            {
                ToClient = Event.Peer;
                // rfind from position 0 is a starts-with test; the port after the colon is
                // whatever the system gave the client.
                EXPECT_EQ(Server.GetPeerAddress(Event.Peer).rfind("127.0.0.1:", 0), 0u);
            }
            else if (Event.Type == EType::Received)
            {
                (Event.Channel == ENetLane::Reliable ? Reliable : Unreliable).push_back(NumberOf(Event.Data));
            }
            else if (Event.Type == EType::Disconnected)
            {
                bServerSawLeave = Event.Peer == ToClient;
            }
        }
        if (Client)
        {
            std::vector<FNetTransportEvent> ClientEvents;
            Client->Poll(ClientEvents);
            for (const FNetTransportEvent& Event : ClientEvents)
            {
                bClientConnected = bClientConnected || (Event.Type == EType::Connected && Event.Peer == ToServer);
            }
            if (bClientConnected && !bSent)
            {
                for (uint32 Number = 0; Number < 50; ++Number)
                {
                    Client->Send(ToServer, ENetLane::Reliable, Packet(Number));
                }
                Client->Send(ToServer, ENetLane::Unreliable, Packet(1000));
                Client->Flush();
                bSent = true;
            }
            // The goodbye waits until the server has all 51 packets, so it cannot cut any of them
            // off. The condition stays true, so it is repeated each pass until the server reports
            // the leave.
            if (Reliable.size() == 50 && !Unreliable.empty())
            {
                Client->Disconnect(ToServer, true);
                Client->Flush();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(Reliable.size(), 50u);
    for (uint32 Number = 0; Number < 50; ++Number)
    {
        EXPECT_EQ(Reliable[Number], Number);
    }
    EXPECT_EQ(Unreliable, (std::vector<uint32>{1000}));
    EXPECT_TRUE(bServerSawLeave);
}

// Several clients on one machine, each sending from its own loopback address, reach the server as
// players from several addresses (its per-address limit counts them apart).
TEST(EnetTransport, AClientSendsFromTheLocalAddressItBound)
{
    FEnetTransport Server;
    std::string Error;
    ASSERT_TRUE(Server.Listen({.BindAddress = "127.0.0.1", .Port = 0, .MaxConnections = 0}, Error)) << Error;
    // On Linux the whole 127.x.x.x block is loopback, so these addresses need no setup.
    const char* const Sources[] = {"127.0.0.7", "127.0.0.42"};
    std::vector<std::unique_ptr<FEnetTransport>> Clients;
    for (const char* Source : Sources)
    {
        auto Client = std::make_unique<FEnetTransport>();
        FNetPeer ToServer = 0;
        // Has to come before Connect: a transport in use refuses to bind.
        ASSERT_TRUE(Client->BindLocalAddress(Source, Error)) << Error;
        ASSERT_TRUE(Client->Connect("127.0.0.1", Server.GetListenPort(), ToServer, Error)) << Error;
        Clients.push_back(std::move(Client));
    }
    std::vector<std::string> Seen;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Seen.size() < std::size(Sources) && std::chrono::steady_clock::now() < Deadline)
    {
        std::vector<FNetTransportEvent> Events;
        Server.Poll(Events);
        for (const FNetTransportEvent& Event : Events)
        {
            if (Event.Type == EType::Connected)
            {
                const std::string Address = Server.GetPeerAddress(Event.Peer);
                Seen.push_back(Address.substr(0, Address.find(':')));
            }
        }
        for (const auto& Client : Clients)
        {
            // The events do not matter, but without the poll the client would not take its part in
            // ENet's handshake.
            std::vector<FNetTransportEvent> Ignored;
            Client->Poll(Ignored);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Connections may come in either order. Sorted as text, the address ending in 42 goes before
    // the one ending in 7, because '4' is below '7'.
    std::sort(Seen.begin(), Seen.end());
    EXPECT_EQ(Seen, (std::vector<std::string>{"127.0.0.42", "127.0.0.7"}));
}

// What a client may not send from, and the error it gets: at the bind when the text is no address,
// at the connect when the address is not this machine's.
TEST(EnetTransport, ALocalAddressThatCannotBeUsedIsAClearError)
{
    struct FCase
    {
        const char* Address;
        // Whether the bind takes the address. It judges the text alone, so a well-formed address
        // of another machine passes here and fails at Connect.
        bool bBinds;
        const char* Error;
    };
    // The second case has the right shape, but 300 is above 255. In the last one :0 is the local
    // port, left to the system, and the text after the second colon is the system's own message
    // for the failed bind, in Linux's wording.
    const FCase Cases[] = {
        {"not-an-address", false, "\"not-an-address\" is no address to send from."},
        {"127.0.0.300", false, "\"127.0.0.300\" is no address to send from."},
        {"", false, "\"\" is no address to send from."},
        // TEST-NET-1: no machine of ours has it.
        {"192.0.2.1", true, "Couldn't open UDP 192.0.2.1:0: Cannot assign requested address."},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Address);
        FEnetTransport Client;
        std::string Error;
        FNetPeer ToServer = 0;
        const bool bBound = Client.BindLocalAddress(Case.Address, Error);
        EXPECT_EQ(bBound, Case.bBinds);
        // Connecting after a failed bind is skipped, so Error still holds the bind's message when
        // it is compared.
        if (bBound)
        {
            EXPECT_FALSE(Client.Connect("127.0.0.1", 7777, ToServer, Error));
        }
        EXPECT_EQ(Error, Case.Error);
    }

    FEnetTransport Connected;
    std::string Error;
    FNetPeer ToServer = 0;
    // Needs no listener on 7777: over UDP, starting to connect takes just an open socket.
    ASSERT_TRUE(Connected.Connect("127.0.0.1", 7777, ToServer, Error)) << Error;
    EXPECT_FALSE(Connected.BindLocalAddress("127.0.0.7", Error));
    EXPECT_EQ(Error, "This transport is in use already.");
}

// One end that stops polling for seconds (a map opening, a first shader compile on a software renderer)
// keeps its connection: ENet must not give up on it before the driver's own connection timeout.
TEST_F(FEnetPairTest, AConnectionOutlivesAnEndThatStallsForEightSeconds)
{

    FNetPeer ToClient = 0;
    bool bClientConnected = false;
    bool bDisconnected = false;
    std::vector<uint32> ClientGot;
    auto PollServer = [&] {
        std::vector<FNetTransportEvent> Events;
        Server.Poll(Events);
        for (const FNetTransportEvent& Event : Events)
        {
            ToClient = Event.Type == EType::Connected ? Event.Peer : ToClient;
            // Both lambdas set the same flag, so a drop noticed at either end fails the test.
            bDisconnected = bDisconnected || Event.Type == EType::Disconnected;
        }
    };
    auto PollClient = [&] {
        std::vector<FNetTransportEvent> Events;
        Client.Poll(Events);
        for (const FNetTransportEvent& Event : Events)
        {
            bClientConnected = bClientConnected || Event.Type == EType::Connected;
            bDisconnected = bDisconnected || Event.Type == EType::Disconnected;
            if (Event.Type == EType::Received)
            {
                ClientGot.push_back(NumberOf(Event.Data));
            }
        }
    };
    const auto Start = std::chrono::steady_clock::now();
    while ((!bClientConnected || ToClient == 0) && std::chrono::steady_clock::now() - Start < std::chrono::seconds(5))
    {
        PollServer();
        PollClient();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(bClientConnected && ToClient != 0);
    // A player's link: its hello was heard (else a silent peer would be let go at once).
    Server.ConfirmPeer(ToClient);

    // The client is silent for eight seconds while the server keeps sending it reliable packets.
    const auto StallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    // PollClient is left out, so nothing acknowledges what is sent, and unacknowledged reliable
    // packets are what make ENet give up on a peer. One goes out about every 50 ms, some 160 in
    // all.
    for (uint32 Number = 0; std::chrono::steady_clock::now() < StallEnd; ++Number)
    {
        Server.Send(ToClient, ENetLane::Reliable, Packet(Number));
        Server.Flush();
        PollServer();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto ResumeEnd = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < ResumeEnd && ClientGot.empty())
    {
        PollServer();
        PollClient();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(bDisconnected);
    ASSERT_FALSE(ClientGot.empty());
    // Number 0 was sent at the start of the stall, so nothing from its beginning was lost or
    // overtaken.
    EXPECT_EQ(ClientGot.front(), 0u);
}

TEST(LoopbackTransport, AReliablePacketLostOnOneStreamHoldsUpOnlyThatStreamAndTheGoodbyeComesLast)
{
    FLoopbackNetwork Network(FLoopbackConditions{.LatencySeconds = 0.05});
    FPair Pair;
    ASSERT_TRUE(ConnectLoopback(Network, Pair));
    // Returning true drops the packet. The expected list still has packet 1, so dropping it here
    // delays it and does not remove it.
    Network.Lose = [](int32, int32, ENetLane, uint8, std::span<const uint8> Data) {
        return NumberOf(std::vector<uint8>(Data.begin(), Data.end())) == 1;
    };
    // (stream, number): 1 is lost and resent; 3 waits behind it on its stream, 2 does not.
    const std::pair<uint8, uint32> Sent[] = {{1, 1}, {2, 2}, {1, 3}, {0, 4}};
    for (const auto& [Stream, Number] : Sent)
    {
        Pair.Client->SendOn(Pair.ToServer, ENetLane::Reliable, Stream, Packet(Number));
    }
    // Asked for at once, while packet 1 is still missing: the goodbye has to wait for the resend
    // and for 3 behind it.
    Pair.Client->Disconnect(Pair.ToServer, true);
    std::vector<std::string> Arrived;
    for (int Frame = 0; Frame < 100; ++Frame)
    {
        Network.Advance(0.01);
        std::vector<FNetTransportEvent> Events;
        Pair.Server->Poll(Events);
        for (const FNetTransportEvent& Event : Events)
        {
            Arrived.push_back(Event.Type == EType::Disconnected
                                  ? "goodbye"
                                  : std::to_string(NumberOf(Event.Data)) + " on " + std::to_string(Event.Stream));
        }
    }
    // 2 and 4 come first, in sending order, as their streams have no gap. The resend of 1 then
    // releases 3, and the goodbye closes the list.
    EXPECT_EQ(Arrived, (std::vector<std::string>{"2 on 2", "4 on 0", "1 on 1", "3 on 1", "goodbye"}));
}

TEST_F(FEnetPairTest, EveryReliableStreamKeepsItsOwnOrderOverUdp)
{
    constexpr uint32 PerStream = 20;
    std::vector<std::vector<uint32>> Received(NetReliableStreams);
    std::vector<uint32> Unreliable;
    size_t Total = 0;
    bool bSent = false;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Total counts reliable packets alone, so the unreliable one is not waited for.
    while (std::chrono::steady_clock::now() < Deadline && Total < PerStream * NetReliableStreams)
    {
        std::vector<FNetTransportEvent> Events;
        Server.Poll(Events);
        Client.Poll(Events);
        for (const FNetTransportEvent& Event : Events)
        {
            if (Event.Type == EType::Connected && Event.Peer == ToServer && !bSent)
            {
                // Interleaved: stream after stream, a number each, and an unreliable one among them.
                for (uint32 Number = 0; Number < PerStream * NetReliableStreams; ++Number)
                {
                    // Number modulo the stream count picks the stream, so stream 1 gets 1, then 1
                    // + NetReliableStreams, and so on.
                    Client.SendOn(ToServer, ENetLane::Reliable, static_cast<uint8>(Number % NetReliableStreams),
                                  Packet(Number));
                }
                // An unreliable packet has no stream: the 3 given here must arrive as 0.
                Client.SendOn(ToServer, ENetLane::Unreliable, 3, Packet(1000));
                Client.Flush();
                bSent = true;
            }
            else if (Event.Type == EType::Received && Event.Channel == ENetLane::Reliable)
            {
                // Fatal, because Stream indexes Received on the next line.
                ASSERT_LT(Event.Stream, NetReliableStreams);
                Received[Event.Stream].push_back(NumberOf(Event.Data));
                ++Total;
            }
            else if (Event.Type == EType::Received)
            {
                EXPECT_EQ(Event.Stream, 0);
                Unreliable.push_back(NumberOf(Event.Data));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (uint8 Stream = 0; Stream < NetReliableStreams; ++Stream)
    {
        std::vector<uint32> Expected;
        // The same split as the sender's: start at the stream's number and step by the stream
        // count, which gives 20 numbers.
        for (uint32 Number = Stream; Number < PerStream * NetReliableStreams; Number += NetReliableStreams)
        {
            Expected.push_back(Number);
        }
        EXPECT_EQ(Received[Stream], Expected) << "stream " << int(Stream);
    }
}
