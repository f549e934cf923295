// What an FEnetTransport keeps about its ENet host: the host, its peers under
// the transport's own ids, the peers it is letting go, the events taken in
// while waiting between frames, and for a listening host the connect-request
// limiter and the pool of peers still shaking hands. Owned by the transport;
// the receive loop (EnetTransportReceive.cpp) and the rest of the transport
// share it.
#pragma once
#include "EnetConnectLimiter.h"
#include "EnetHandshakePool.h"

#include "Net/NetTransport.h"

#include <enet/enet.h>

#include <chrono>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

using FReceiveClock = std::chrono::steady_clock;

struct FEnetHostState
{
    // ENet gives up on a peer that leaves its reliable packets unanswered for the driver's own connection
    // timeout: a frame that stalls for seconds (a map opening, a software renderer's first shader
    // compile) must not drop the players on either end.
    static constexpr enet_uint32 PeerTimeoutMinimumMs = 15000;
    static constexpr enet_uint32 PeerTimeoutMaximumMs = 15000;
    // A peer that has not answered ENet's handshake, or is being let go and does not answer,
    // is dropped after about this long: ENet checks at its resends, so it may take up to twice.
    static constexpr enet_uint32 HandshakeTimeoutMs = 2000;
    // Events taken in between frames wait for the next poll; beyond these the socket waits too.
    static constexpr size_t MaxHeldEvents = 4096;
    static constexpr size_t MaxHeldBytes = 4 * 1024 * 1024;
    // Between frames, a read that found fewer datagrams than this waits this long before the next.
    static constexpr enet_uint32 BusyReadDatagrams = 64;
    static constexpr std::chrono::microseconds GatherBetweenReads{2000};
    // What our disconnects carry: the peer let the link go on purpose. ENet's own (a time-out) carry 0,
    // and so does an end that is not ours. A goodbye that comes in the same read as the packets sent
    // just before it makes ENet drop those packets (a close notice among them), so the goodbye itself
    // must say the leave was clean.
    static constexpr enet_uint32 GoodbyeData = 0x45594247; // "GBYE"

    ENetHost* Host = nullptr;
    bool bListening = false;
    // A client's chosen source address (port 0: any free one); host ENET_HOST_ANY when none was chosen.
    ENetAddress LocalAddress{ENET_HOST_ANY, 0};
    FNetPeer NextPeer = 1;
    std::unordered_map<FNetPeer, ENetPeer*> Peers;
    // Peers this side disconnected: their later disconnect events are not news.
    std::set<FNetPeer> Leaving;
    FEnetConnectLimiter ConnectLimiter;
    FEnetHandshakePool Handshakes;
    // Disconnected events of peers the pool let go, for the next report.
    std::vector<FNetTransportEvent> LetGo;
    // Taken in while waiting between frames: the next poll reports them first.
    std::vector<FNetTransportEvent> Held;
    size_t HeldBytes = 0;

    FNetPeer Adopt(ENetPeer* Peer);
    // The ENet channel of a lane's stream.
    static enet_uint8 ChannelOf(ENetLane Channel, uint8 Stream);
    static FNetPeer IdOf(const ENetPeer* Peer);
    bool MakeHost(const ENetAddress* Address, size_t PeerCount, std::string& OutError);

    // Connect requests beyond the limiter's allowance are dropped before ENet sees them.
    void InstallConnectFilter();
    // Turns one ENet event into the transport's (or drops it).
    void Report(ENetEvent& Event, std::vector<FNetTransportEvent>& OutEvents);
    // Services the host until the socket is empty or Deadline passes.
    void Receive(FReceiveClock::time_point Deadline, std::vector<FNetTransportEvent>& OutEvents);
    // Whether a datagram waits on the socket (ENet stops reading at an empty one).
    bool SocketHasData() const;
    // Blocks until a datagram waits or Timeout passes; a signal ends the wait early.
    bool WaitForDatagram(FReceiveClock::duration Timeout, bool& bOutInterrupted) const;
    bool HasRoomForHeldEvents() const;
    // Peers ENet took on but the transport has not yet adopted get the short handshake time-out.
    void ShortenHandshakeTimeouts();
    // A connect request is let in: the oldest peer still shaking hands makes room when it would not fit.
    void MakeRoomForConnect(double Now);
    // Peers still shaking hands that have sent nothing for long go.
    void DropSilentPeers(double Now);
    // Lets a peer still shaking hands go at once; the driver hears of it when it knew the peer.
    void LetPeerGo(ENetPeer* Peer);
};

// Every datagram either side sends carries a check keyed by its connection's random id (ENet's
// connect id, chosen by the connecting side and exchanged in ENet's handshake): a datagram forged
// by someone who does not see the traffic is dropped before it reaches the connection.
void UseConnectionChecks(ENetHost& Host);
// A fresh, unpredictable seed for the connect id of the host's next connection.
void SeedConnectIds(ENetHost& Host);
