// Packets are outside input. A recorded session's packets, cut, flipped and
// spliced from a seeded stream, go to a live server and client: neither side
// breaks, faults are counted, and the server still takes new players. A peer
// that keeps sending faulty packets is dropped; an argument over its wire
// limit never reaches its handler; a connection that never says hello gives
// its slot back within seconds, and one that stops reading is dropped before
// what it leaves unacknowledged grows past a bound.
#include "NetTestActors.h"
#include "TestProject.h"

#include "Framework/Engine.h"
#include "Framework/NetGame.h"
#include "Framework/PlayerState.h"

#include "Net/NetConnection.h"

#include "Core/Log.h"
#include "Core/NetworkVersion.h"
#include "Core/RandomStream.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// One packet as it crossed the wire. The direction and the lane are kept with the bytes, so that a
// mutated copy can be handed to the side that received the original, on the lane it came by.
struct FRecordedPacket
{
    bool bToServer = false;
    ENetLane Lane = ENetLane::Reliable;
    std::vector<uint8> Data;
};

// A session that exercises every message: join, actors with references, components and movement,
// calls both ways, destruction.
struct FScriptedSession
{
    // Owned and Other live in the server world this harness runs, so the raw pointers below are
    // good only while it exists and the actors are not destroyed.
    std::unique_ptr<FNetTestHarness> Harness;
    ANetTestActor* Owned = nullptr;
    ANetTestActor* Other = nullptr;

    // Returns false when the client does not join or never gets its copy of Other. Friend and
    // Status are set before the first step after the spawn, so they are there when the actor is
    // first replicated.
    bool Start()
    {
        Harness = std::make_unique<FNetTestHarness>(NetTestOptions());
        Harness->AddClient("?Name=Ann?Ticket=abc");
        if (!Harness->StepUntilJoined())
        {
            return false;
        }
        FActorSpawnParameters Params;
        Params.Owner = Harness->ServerControllerOf(0);
        Owned = Harness->ServerWorld()->SpawnActor<ANetTestActor>(FTransform::Identity, Params);
        Other = Harness->ServerWorld()->SpawnActor<ANetTestActor>(FTransform::Identity);
        Owned->Friend = Other;
        Owned->Status = FNetTestStatus{3, "forge", 800.0f};
        // Only Other's arrival is waited for, which is why Play still checks the client's copy of
        // Owned for null before calling on it.
        return Harness->StepUntil([&] { return Copy(Other) != nullptr; });
    }

    ANetTestActor* Copy(const AActor* Actor) const { return ClientCopy<ANetTestActor>(*Harness, 0, Actor); }

    // Needs both actors alive and client 0 joined. The property changes are stepped first, then
    // calls go out from both sides, and the last steps let them cross.
    void Play()
    {
        Owned->Health = 5.0f;
        Owned->Pulse = 3;
        Other->Everyone = 9;
        Owned->Battery->Charge = 4;
        Owned->SetActorLocation(FVector(120.5, -3.0, 88.0));
        Harness->Step(2);
        if (ANetTestActor* Mine = Copy(Owned))
        {
            Mine->ServerPoke(1);
            Mine->ServerText("hello");
            Mine->ServerTouch(Copy(Other));
            Mine->Battery->ServerDrain(2);
        }
        Owned->ClientPoke(3);
        Owned->MulticastPoke(4);
        Harness->ClientController(0)->SetName("Bob");
        Harness->Step(3);
    }
};

// Packet is taken by value, so the recorded bytes stay as they were for later rounds. Every choice
// is drawn from Random and none from elsewhere. Others must not be empty, since the last kind of
// edit picks from it; an empty Packet comes back unchanged.
std::vector<uint8> Mutate(std::vector<uint8> Packet, const std::vector<FRecordedPacket>& Others, FRandomStream& Random)
{
    const int32 Edits = Random.RandRange(1, 3);
    for (int32 Edit = 0; Edit < Edits && !Packet.empty(); ++Edit)
    {
        // Size and At are taken again for each edit because the one before may have changed the
        // length. The loop stops on an empty packet, so Size is at least 1 and At is an index
        // inside it.
        const int32 Size = static_cast<int32>(Packet.size());
        const int32 At = Random.RandHelper(Size);
        switch (Random.RandRange(0, 6))
        {
        case 0:
            // Flips a single bit: with 3 drawn the mask is 0x08, and 0x0B becomes 0x03.
            Packet[At] ^= static_cast<uint8>(1 << Random.RandHelper(8));
            break;
        case 1:
            // Keeps the first At bytes. With At at 0 nothing is left, and the loop ends whatever
            // number of edits was drawn.
            Packet.resize(static_cast<size_t>(At));
            break;
        case 2:
            Packet[At] = static_cast<uint8>(Random.RandHelper(256));
            break;
        case 3:
            Packet.insert(Packet.begin() + At, static_cast<size_t>(Random.RandRange(1, 8)),
                          static_cast<uint8>(Random.RandHelper(256)));
            break;
        case 4:
        {
            // The slice must end inside the packet: with Size 10 and At 6 the length is 1 to 4, so
            // it reaches byte 10 at the most.
            const int32 Length = Random.RandRange(1, std::max(1, Size - At));
            // Copied out first, because a vector may not be given a range of its own elements to
            // insert: the insertion moves them.
            std::vector<uint8> Slice(Packet.begin() + At, Packet.begin() + At + Length);
            Packet.insert(Packet.begin() + Random.RandHelper(Size), Slice.begin(), Slice.end());
            break;
        }
        case 5:
            // Both values have the top bit set, with which a variable-length number says that
            // another byte follows, so a number hit here runs on into the bytes behind it.
            Packet[At] = Random.RandHelper(2) == 0 ? 0xFF : 0x80;
            break;
        default:
        {
            // Appends a whole recorded packet, which may have gone in the other direction or on
            // another lane.
            const size_t Pick = static_cast<size_t>(Random.RandHelper(static_cast<int32>(Others.size())));
            const std::vector<uint8>& Tail = Others[Pick].Data;
            Packet.insert(Packet.end(), Tail.begin(), Tail.end());
            break;
        }
        }
    }
    return Packet;
}

// Sets up the same actors as FScriptedSession::Start without calling it, since Start makes the
// harness and adds the client in one go and leaves no moment for the tap. An empty result means
// that the client did not join.
std::vector<FRecordedPacket> RecordSession()
{
    std::vector<FRecordedPacket> Recorded;
    FScriptedSession Session;
    int32 ClientPort = 0;
    // The tap goes on before the client connects, so the handshake is in the record too.
    Session.Harness = std::make_unique<FNetTestHarness>(NetTestOptions());
    Session.Harness->Network().Tap = [&](int32 From, int32 To, ENetLane Lane, std::span<const uint8> Data) {
        // The first sender to the server's port is taken for the client, and its port then selects
        // the traffic of both directions.
        if (To == 7777 && ClientPort == 0)
        {
            ClientPort = From;
        }
        if ((To == 7777 && From == ClientPort) || (From == 7777 && To == ClientPort))
        {
            Recorded.push_back(FRecordedPacket{To == 7777, Lane, std::vector<uint8>(Data.begin(), Data.end())});
        }
    };
    Session.Harness->AddClient("?Name=Ann?Ticket=abc");
    if (!Session.Harness->StepUntilJoined())
    {
        return {};
    }
    FActorSpawnParameters Params;
    Params.Owner = Session.Harness->ServerControllerOf(0);
    Session.Owned = Session.Harness->ServerWorld()->SpawnActor<ANetTestActor>(FTransform::Identity, Params);
    Session.Other = Session.Harness->ServerWorld()->SpawnActor<ANetTestActor>(FTransform::Identity);
    Session.Owned->Friend = Session.Other;
    Session.Owned->Status = FNetTestStatus{3, "forge", 800.0f};
    // The spawned actors go out before Play changes them, so the record holds openings as well as
    // later updates.
    Session.Harness->Step(3);
    Session.Play();
    Session.Other->Destroy();
    Session.Harness->Step(3);
    Session.Harness->Network().Tap = nullptr;
    return Recorded;
}
} // namespace

TEST(NetPacketHardening, RandomlyMutatedPacketsNeverBreakEitherSide)
{
    const std::vector<FRecordedPacket> Recorded = RecordSession();
    // Also catches the empty record of a failed join, from which nothing could be picked below.
    ASSERT_GT(Recorded.size(), 10u);
    ASSERT_TRUE(std::any_of(Recorded.begin(), Recorded.end(), [](const FRecordedPacket& P) { return P.bToServer; }));
    uint64 Fed = 0;
    uint64 Malformed = 0;
    for (int32 Seed = 1; Seed <= 4; ++Seed)
    {
        SCOPED_TRACE(Seed);
        FScriptedSession Session;
        ASSERT_TRUE(Session.Start());
        FNetTestHarness& Harness = *Session.Harness;
        UNetDriver* Server = Harness.ServerDriver();
        // Set out of reach for this run, so that the count of faulty packets does not close the
        // connection. The next test covers the limit itself.
        Server->MalformedPacketLimit = 1.0e9f;
        // A mutation may close a connection for good (it became a valid close): a new player then
        // takes the place of the old one.
        TWeakObjectPtr<UNetConnection> FromClient;
        UNetDriver* Client = nullptr;
        // The last count read from the server's side of the connection. It is kept apart because
        // the connection object may be gone by the time the count is added up.
        uint64 ServerMalformed = 0;
        // Call this right after the client at Index has joined: its connection is then the last in
        // the server's list. Each client has its own driver, so the limit has to be raised again
        // for each.
        auto Adopt = [&](int32 Index) {
            Client = Harness.ClientDriver(Index);
            Client->MalformedPacketLimit = 1.0e9f;
            FromClient = Server->GetClientConnections().back();
        };
        Adopt(0);
        FRandomStream Random(Seed);
        for (int32 Round = 0; Round < 400; ++Round)
        {
            // The weak pointer is tested before it is followed, since the last packet or step may
            // have removed the connection.
            if (!FromClient.IsValid() || !FromClient->IsOpen() || Client->IsShutDown())
            {
                // The counts of the old pair are added before Adopt replaces both sides, and
                // ServerMalformed goes back to 0 so that they are not added twice.
                Malformed += ServerMalformed + Client->GetServerConnection()->GetStats().MalformedPackets;
                ServerMalformed = 0;
                const int32 Next = Harness.AddClient("?Name=Next");
                ASSERT_TRUE(Harness.StepUntil([&] { return Harness.ClientController(Next) != nullptr; }));
                Adopt(Next);
            }
            const size_t Pick = static_cast<size_t>(Random.RandHelper(static_cast<int32>(Recorded.size())));
            const FRecordedPacket& Source = Recorded[Pick];
            const std::vector<uint8> Packet = Mutate(Source.Data, Recorded, Random);
            if (Source.bToServer)
            {
                Server->ReceivePacket(*FromClient, Source.Lane, Packet);
                // The packet just received may have ended the connection; the count from the round
                // before then stands.
                ServerMalformed = FromClient.IsValid() ? FromClient->GetStats().MalformedPackets : ServerMalformed;
            }
            else
            {
                Client->ReceivePacket(*Client->GetServerConnection(), Source.Lane, Packet);
            }
            ++Fed;
            // Steps after rounds 7, 15 and so on up to 399, 50 times a seed, so eight packets in a
            // row arrive between two steps.
            if (Round % 8 == 7)
            {
                Harness.Step();
            }
        }
        Malformed += ServerMalformed + Client->GetServerConnection()->GetStats().MalformedPackets;
        // The server still plays: a new player joins and sees what is there.
        const int32 Fresh = Harness.AddClient("?Name=Fresh");
        ASSERT_TRUE(Harness.StepUntil([&] { return Harness.ClientController(Fresh) != nullptr; }));
        EXPECT_TRUE(
            Harness.StepUntil([&] { return ClientCopy<ANetTestActor>(Harness, Fresh, Session.Owned) != nullptr; }));
    }
    // Four seeds of 400 rounds feed 1600 packets when no assertion ends the run early.
    EXPECT_GE(Fed, 1000u);
    // Shows that the mutations do damage: of 1600 packets, more than 400 must have been counted as
    // faulty, or the run mostly fed packets that still read well.
    EXPECT_GT(Malformed, Fed / 4);
}

TEST(NetPacketHardening, APeerThatKeepsSendingFaultyPacketsIsDropped)
{
    FNetTestHarness Harness(NetTestOptions());
    Harness.AddClient("?Name=Ann");
    ASSERT_TRUE(Harness.StepUntilJoined());
    UNetDriver* Server = Harness.ServerDriver();
    UNetConnection* FromClient = Server->GetClientConnections().front();
    // Reused for every send, so the only thing that differs between the tolerated case and the
    // dropped one is how often it comes.
    const std::vector<uint8> Garbage = {0x0B, 0x05, 0x01, 0x02};
    Server->ReceivePacket(*FromClient, ENetLane::Reliable, Garbage);
    Harness.Step();
    EXPECT_TRUE(FromClient->IsOpen()) << "one faulty packet is only dropped";
    // Twelve more with no step between them, 13 in all, have to pass the driver's limit, which
    // this test leaves as it is.
    for (int32 Packet = 0; Packet < 12; ++Packet)
    {
        Server->ReceivePacket(*FromClient, ENetLane::Reliable, Garbage);
    }
    EXPECT_TRUE(Harness.StepUntil([&] {
        // The client may have no world while it travels, so the pointer is checked before the
        // map's name is read.
        const UWorld* World = Harness.Client(0).World;
        return World && World->GetMapName() == VNTestProject::TitleMap;
    }));
    EXPECT_EQ(Harness.Client(0).LastTravelFailure, "Too many malformed packets.");
    EXPECT_EQ(Harness.ServerGameMode()->GetNumPlayers(), 0);
}

// Takes a packet the client really sent and changes only the length in it, so that the length is
// the one thing that can be refused.
TEST(NetPacketHardening, AnArgumentOverItsWireLimitIsRefusedUnread)
{
    FNetTestHarness Harness(NetTestOptions());
    Harness.AddClient("?Name=Ann");
    ASSERT_TRUE(Harness.StepUntilJoined());
    ANetTestActor* Actor = nullptr;
    ANetTestActor* Copy = SpawnOwnedTestActor(Harness, 0, Actor);
    ASSERT_NE(Copy, nullptr);

    // The longest text the wire allows, as the client sends it.
    std::vector<uint8> Sent;
    // A text of the full limit makes its packet larger than the limit, which tells it from the
    // client's smaller traffic.
    Harness.Network().Tap = [&](int32, int32 To, ENetLane, std::span<const uint8> Data) {
        if (To == 7777 && Data.size() > VNNetLimits::DefaultMaxStringBytes)
        {
            Sent.assign(Data.begin(), Data.end());
        }
    };
    ClientCopy<ANetTestActor>(Harness, 0, Actor)->ServerText(std::string(VNNetLimits::DefaultMaxStringBytes, 'c'));
    Harness.Step(3);
    Harness.Network().Tap = nullptr;
    // A text of exactly the limit still passes; the refusal starts one byte above it.
    ASSERT_EQ(Actor->TextLengths, (std::vector<size_t>{VNNetLimits::DefaultMaxStringBytes}));

    // The same packet claiming one byte more than the limit: the handler never sees it.
    const std::vector<uint8> Length = {0x80, 0x80, 0x01, 'c', 'c'};
    // The length is written in groups of seven bits, lowest first: 0x80 0x80 0x01 is 1 * 128 * 128
    // = 16384. With the first byte at 0x81 it reads 16385. The two letters behind it tie the match
    // to the start of the text.
    auto Found = std::search(Sent.begin(), Sent.end(), Length.begin(), Length.end());
    ASSERT_NE(Found, Sent.end());
    *Found = 0x81;
    UNetConnection* FromClient = Harness.ServerDriver()->GetClientConnections().front();
    const uint64 Before = FromClient->GetStats().MalformedPackets;
    Harness.ServerDriver()->ReceivePacket(*FromClient, ENetLane::Reliable, Sent);
    // Read with no step in between: the packet is judged inside ReceivePacket. The one entry is
    // that of the text accepted before.
    EXPECT_EQ(Actor->TextLengths.size(), 1u);
    EXPECT_EQ(FromClient->GetStats().MalformedPackets, Before + 1);
}

TEST(NetPacketHardening, AConnectionThatNeverSaysHelloIsClosedWithinSeconds)
{
    FNetTestHarness Harness(NetTestOptions());
    std::unique_ptr<INetTransport> Silent = Harness.Network().MakeTransport();
    FNetPeer ToServer = 0;
    std::string Error;
    ASSERT_TRUE(Silent->Connect("127.0.0.1", VNNetGame::DefaultPort, ToServer, Error)) << Error;
    UNetDriver* Server = Harness.ServerDriver();
    ASSERT_TRUE(Harness.StepUntil([&] { return Server->GetClientConnections().size() == 1; }));
    // Held weakly, because the server may free the connection once it has closed it.
    const TWeakObjectPtr<UNetConnection> Quiet(Server->GetClientConnections().front());

    const auto FramesFor = [&](double Seconds) { return static_cast<int32>(Seconds / Harness.GetFixedDelta()); };
    // Stops two frames short of the timeout, and the four frames below go past it, so the test
    // does not depend on the exact frame of the close.
    Harness.Step(FramesFor(UNetDriver::HelloTimeoutSeconds) - 2);
    ASSERT_TRUE(Quiet.Get());
    EXPECT_EQ(Quiet->GetState(), ENetConnectionState::Pending);
    Harness.Step(4);
    EXPECT_TRUE(!Quiet.Get() || Quiet->IsClosed()) << "a welcomed player has longer, for loading the map";
    EXPECT_TRUE(Harness.StepUntil([&] { return Server->GetClientConnections().empty(); }));
}

namespace
{
// One reliable message as the wire frames it: step from the sequence number before, type, length,
// payload.
void AppendRawMessage(FNetWriter& Packet, uint8 Type, const FNetWriter& Payload)
{
    // A step of 1 means the message right after the one before, so several messages appended to
    // one packet follow each other without a gap.
    Packet.WriteVarUInt(1);
    Packet.WriteByte(Type);
    Packet.WriteVarUInt(Payload.Num());
    Packet.WriteBytes(Payload.GetData().data(), Payload.Num());
}
} // namespace

TEST(NetPacketHardening, AClientThatStopsReadingIsDroppedOnceItsBacklogPassesTheBound)
{
    FNetTestHarness Harness(NetTestOptions());
    Harness.AddClient("?Name=Reader");
    ASSERT_TRUE(Harness.StepUntilJoined());
    UNetDriver* Server = Harness.ServerDriver();
    // At about 16 KB a frame, a client that acknowledges nothing reaches 256 KB after some 16
    // frames.
    Server->MaxUnacknowledgedBytes = 256 * 1024;
    // No rate limit: the backlog bound must hold where nothing else slows the sending.
    Server->MaxClientRate = 0;

    // Joins properly, then only ever sends pings (so it never times out) and reads nothing.
    std::unique_ptr<INetTransport> Stalled = Harness.Network().MakeTransport();
    FNetPeer ToServer = 0;
    std::string Error;
    ASSERT_TRUE(Stalled->Connect("127.0.0.1", VNNetGame::DefaultPort, ToServer, Error)) << Error;
    std::vector<FNetTransportEvent> Events;
    ASSERT_TRUE(Harness.StepUntil([&] {
        // Stalled is polled only here, until the server has its connection; from then on nothing
        // it is sent gets read.
        Stalled->Poll(Events);
        return Server->GetClientConnections().size() == 2;
    }));
    FNetWriter Hello;
    Hello.WriteUInt32(0x54454E56);
    // The wire protocol's version.
    Hello.WriteUInt16(4);
    Hello.WriteUInt32(FNetworkVersion::GetLocalNetworkVersion());
    Hello.WriteString("?Name=Stalled");
    FNetWriter Join;
    FNetWriter Packet;
    // Hello is appended before Join, and the one reliable packet carries them in that order. Join
    // has no payload, so its length is 0.
    AppendRawMessage(Packet, 1, Hello);
    AppendRawMessage(Packet, 3, Join);
    Stalled->Send(ToServer, ENetLane::Reliable, Packet.GetData());
    // The newest connection is the last in the list; the one before it belongs to the client that
    // reads.
    const TWeakObjectPtr<UNetConnection> FromStalled(Server->GetClientConnections().back());
    ASSERT_TRUE(Harness.StepUntil([&] { return FromStalled->IsOpen(); }));

    // An always relevant actor whose text changes every frame: about 16 KB a frame to each client.
    auto* Chatty = Harness.ServerWorld()->SpawnActor<ANetTestActor>();
    Chatty->bAlwaysRelevant = true;
    FNetWriter Ping;
    Ping.WriteDouble(0.0);
    FNetWriter PingPacket;
    AppendRawMessage(PingPacket, 5, Ping);
    FLogCapture Log;
    int32 Frame = 0;
    // The condition does the work of each frame as well: it changes the text, sends the ping and
    // then looks whether the connection is gone.
    const bool bDropped = Harness.StepUntil([&] {
        // The letter moves on with each frame, so the text always differs from the last one and
        // has to be sent again in full.
        Chatty->Status.Title = std::string(16 * 1024, static_cast<char>('a' + Frame++ % 26));
        Stalled->Send(ToServer, ENetLane::Reliable, PingPacket.GetData());
        return !FromStalled.Get() || FromStalled->IsClosed();
    });
    ASSERT_TRUE(bDropped);
    EXPECT_TRUE(Log.ContainsFragment("LogNet", "still unacknowledged"));
    // The client that reads keeps up under the same traffic.
    Harness.Step(5);
    // Only the reading client is left, which shows that the bound is applied to each connection by
    // itself.
    ASSERT_EQ(Server->GetClientConnections().size(), 1u);
    EXPECT_TRUE(Server->GetClientConnections().front()->IsOpen());
    EXPECT_TRUE(Harness.Client(0).LastTravelFailure.empty());
}
