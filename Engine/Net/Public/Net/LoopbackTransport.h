// An in-process network for tests: transports made by one FLoopbackNetwork
// reach each other by port, with simulated latency, jitter, loss, duplication
// and reordering drawn from a seeded stream, so a run repeats exactly. Time is
// the network's own: the test advances it (normally by the frame's fixed
// delta). Reliable packets are never lost or repeated and keep their order on
// their stream; a "lost" reliable packet arrives later instead, as a resend
// would, and holds up only the later packets of its own stream. The reliable
// packets a transport sends one peer between two flushes travel as one
// datagram: one delay and one chance of loss for them all.
#pragma once
#include "Net/NetTransport.h"

#include "Core/RandomStream.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

struct FLoopbackConditions
{
    double LatencySeconds = 0.0;
    // Up to this much extra delay per packet.
    double JitterSeconds = 0.0;
    // Chances per unreliable packet (a lost reliable one is delayed by a resend).
    float LossChance = 0.0f;
    float DuplicateChance = 0.0f;
    // Chance that an unreliable packet is held back behind later ones.
    float ReorderChance = 0.0f;
    int32 Seed = 1;
};

class FLoopbackTransport;

class FLoopbackNetwork
{
public:
    explicit FLoopbackNetwork(const FLoopbackConditions& InConditions = {});
    ~FLoopbackNetwork();
    FLoopbackNetwork(const FLoopbackNetwork&) = delete;
    FLoopbackNetwork& operator=(const FLoopbackNetwork&) = delete;

    std::unique_ptr<INetTransport> MakeTransport();
    FNetTransportFactory MakeFactory();

    void Advance(double Seconds);
    double Now() const { return Time; }
    FLoopbackConditions& Conditions() { return Settings; }

    // Bytes handed to the network so far, per channel, from every transport.
    uint64 GetBytesSent(ENetLane Channel) const { return BytesSent[static_cast<int>(Channel)]; }
    // Sees every data packet as it is sent (before any loss), for tests that record traffic.
    std::function<void(int32 FromPort, int32 ToPort, ENetLane Channel, std::span<const uint8> Data)> Tap;
    // Lets a test lose the data packets it picks, besides the seeded chances (a reliable one then
    // comes after a resend).
    std::function<bool(int32 FromPort, int32 ToPort, ENetLane Channel, uint8 Stream, std::span<const uint8> Data)>
        Lose;

private:
    friend class FLoopbackTransport;
    struct FInFlight
    {
        double DeliverAt = 0.0;
        uint64 Order = 0;
        int32 FromPort = 0;
        int32 ToPort = 0;
        // What travels: a connect request or answer, data or a disconnect.
        uint8 Kind = 0;
        ENetLane Channel = ENetLane::Reliable;
        uint8 Stream = 0;
        std::vector<uint8> Data;
    };

    // Where a packet goes, on which lane and stream, and whether it comes late as after a loss.
    struct FRoute
    {
        int32 FromPort = 0;
        int32 ToPort = 0;
        ENetLane Channel = ENetLane::Reliable;
        uint8 Stream = 0;
        bool bLost = false;
        // A goodbye after pending sends: it follows every stream's packets.
        bool bAfterEveryStream = false;
        // Reliable data, sharing the datagram of the packets sent to the same peer since the last flush.
        bool bInDatagram = false;
    };
    // Reliable packets from one port to another keep the order they were sent in unless one is
    // lost; a lost one holds up its own stream's later packets only.
    struct FReliableOrder
    {
        double LastInOrder = 0.0;
        std::array<double, NetReliableStreams> LastOnStream{};
    };
    // All the network keeps of one direction between two ports, found with one lookup per packet.
    struct FLink
    {
        FReliableOrder Order;
        // The datagram being filled since the sender's last flush: when it arrives, whether it is lost.
        bool bDatagramOpen = false;
        double DatagramAt = 0.0;
        bool bDatagramLost = false;
        // Data bytes sent that the receiver has not polled yet.
        uint64 Unread = 0;
    };

    int32 Register(FLoopbackTransport* Transport, int32 WantedPort);
    void Unregister(int32 Port);
    FLoopbackTransport* Find(int32 Port) const;
    FLink& LinkOf(int32 FromPort, int32 ToPort);
    // Delivery time of a packet from one port to another, honouring each reliable stream's order.
    double ScheduleTime(const FRoute& Route);
    void Post(FInFlight Item);
    // A flush from this port: what it sends next goes in new datagrams.
    void CloseDatagrams(int32 FromPort);
    void DeliverDue();

    FLoopbackConditions Settings;
    FRandomStream Random;
    double Time = 0.0;
    uint64 NextOrder = 0;
    int32 NextEphemeralPort = 50000;
    std::map<int32, FLoopbackTransport*> Endpoints;
    // By sending port in the high half of the key, receiving port in the low half.
    std::unordered_map<uint64, FLink> Links;
    // The links with a datagram open (the map keeps its nodes in place).
    std::vector<std::pair<int32, FLink*>> OpenDatagrams;
    std::vector<FInFlight> InFlight;
    void NoteRead(int32 FromPort, int32 ToPort, size_t Bytes);
    uint64 UnreadBytes(int32 FromPort, int32 ToPort) const;
    void ForgetUnread(int32 FromPort, int32 ToPort);
    uint64 BytesSent[2] = {0, 0};
};
