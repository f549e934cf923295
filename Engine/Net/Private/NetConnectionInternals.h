// The driver's own state for one connection: its handshake and close, the
// packets being filled this frame, the server's channels and bandwidth
// budget for it. Each UNetConnection owns one.
#pragma once
#include "Net/NetConnection.h"
#include "Net/NetValueCodec.h"

#include "NetProtocol.h"
#include "NetSentState.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>


// A reliable stream's packet being filled, and the sequence number of its last message.
struct FReliablePacket
{
    FNetWriter Data;
    uint64 LastSequence = 0;
};

// A close the peer sent on stream 0 while what it sent before on other streams may still come.
struct FRemoteClose
{
    std::string Reason;
    uint64 AwaitedStreams = 0;
    // It takes effect by then whatever has come: a resend takes far less.
    double Until = 0.0;
};

struct FConnectionInternals
{
    UNetDriver* Driver = nullptr;
    ENetConnectionState State = ENetConnectionState::Pending;
    FNetPeer Peer = 0;
    std::string RemoteAddress;
    std::string RequestOptions;
    uint32 RemoteNetworkVersion = 0;
    std::string CloseReason;
    ENetCloseCause CloseCause = ENetCloseCause::Local;
    bool bWasOpen = false;
    double AverageRtt = 0.0;
    double LastReceiveTime = 0.0;
    double StateSince = 0.0;
    float MalformedScore = 0.0f;
    bool bClosedNotified = false;
    bool bHadOwningActor = false;
    FNetConnectionStats Stats;
    // Packets being filled this frame, one per reliable stream, and the count of reliable
    // messages queued so far (each message's sequence number).
    std::array<FReliablePacket, NetReliableStreams> ReliablePackets;
    uint64 ReliableSequence = 0;
    FNetWriter UnreliablePacket;
    // Reliable streams but 0 this side has sent on: its close ends each of them.
    uint64 UsedStreams = 0;
    // The peer's streams that have ended, and its close, held until the streams it named have.
    uint64 EndedStreams = 0;
    std::optional<FRemoteClose> RemoteClose;
    // Server: the actors open on this connection.
    FChannelTable Channels;
    // Server: the replication pass that last walked it and its time, whether it then held every
    // actor relevant to all connections, and those of their channels an update still waits for
    // (deferred, or not yet brought to the latest version), by slot and id.
    uint64 WalkedPass = 0;
    double WalkedTime = 0.0;
    bool bHoldsAllAlways = false;
    std::vector<std::pair<uint32, FNetId>> AlwaysWaiting;
    // Server: what the connection may still send (it refills at its rate), the bytes it had sent
    // when last counted, and when openings put off for bandwidth began to wait.
    double Allowance = 0.0;
    double AllowanceTime = -1.0;
    uint64 CountedOut = 0;
    std::unordered_map<FNetId, double> OpenWaitingSince;
};
