// The link under a net driver: peers that connect and disconnect, and packets
// on two channels. The reliable channel delivers every packet once, in the
// order sent on its stream: it has NetReliableStreams ordered streams, and a
// packet lost and resent holds up only the later ones of its own stream. The
// unreliable channel may lose, repeat or reorder packets. Two
// implementations: ENet over UDP for real play and an in-process loopback for
// tests. A transport is polled from the game thread; it has no threads of
// its own that call back.
#pragma once
#include "Core/CoreTypes.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

using FNetPeer = uint32;

enum class ENetLane : uint8
{
    Reliable,
    Unreliable,
};

// Ordered streams of the reliable channel; both ends of a link have the same number.
constexpr uint8 NetReliableStreams = 5;

struct FNetTransportEvent
{
    enum class EType : uint8
    {
        // A peer finished connecting (on a server: a new client; on a client: the server).
        Connected,
        // The other side went away, or the link was lost. Not reported for the transport's own
        // Disconnect calls.
        Disconnected,
        Received,
    };
    EType Type = EType::Received;
    FNetPeer Peer = 0;
    ENetLane Channel = ENetLane::Reliable;
    // The reliable stream it came on (0 for unreliable packets).
    uint8 Stream = 0;
    // Disconnected: the other side let the link go on purpose (its transport's Disconnect, or its
    // transport closing), rather than the link going without a word.
    bool bGoodbye = false;
    std::vector<uint8> Data;
};

// Where a server listens, and for how many.
struct FNetListenSettings
{
    // Empty: every address.
    std::string BindAddress;
    // 0 picks a free port.
    int32 Port = 0;
    // Connections at once past their hello; 0 leaves it to the transport. Peers still shaking hands
    // have a pool of their own besides.
    int32 MaxConnections = 0;
    // Connections past their hello from one IP address; 0: no limit of its own.
    int32 MaxConnectionsPerAddress = 0;
};

class INetTransport
{
public:
    virtual ~INetTransport() = default;

    // Server: accepts peers as Settings say.
    virtual bool Listen(const FNetListenSettings& Settings, std::string& OutError) = 0;
    // Client, before Connect: the local address its packets leave from (one of this machine's), so a
    // test or an operator can pick the source a server sees. Without it: whatever the system picks.
    // A transport with no addresses of its own refuses it.
    virtual bool BindLocalAddress(const std::string& Address, std::string& OutError);
    // Client: starts connecting; Connected or Disconnected follows later.
    virtual bool Connect(const std::string& Host, int32 Port, FNetPeer& OutPeer, std::string& OutError) = 0;
    // Stream (below NetReliableStreams) picks the reliable channel's ordered stream; unreliable
    // packets ignore it.
    virtual void SendOn(FNetPeer Peer, ENetLane Channel, uint8 Stream, std::span<const uint8> Data) = 0;
    void Send(FNetPeer Peer, ENetLane Channel, std::span<const uint8> Data) { SendOn(Peer, Channel, 0, Data); }
    // bAfterPendingSends lets the packets already sent arrive first.
    virtual void Disconnect(FNetPeer Peer, bool bAfterPendingSends) = 0;
    // Server: the peer said a valid hello, so it is a player's game: it leaves the pool of peers
    // still shaking hands (which the transport may let go to make room). Loopback: nothing.
    virtual void ConfirmPeer(FNetPeer Peer);
    // Appends what happened since the last poll.
    virtual void Poll(std::vector<FNetTransportEvent>& OutEvents) = 0;
    // Pushes queued packets out now.
    virtual void Flush() = 0;
    // Between frames: returns after Seconds (sooner only for a signal), taking in what arrives
    // meanwhile for the next Poll to report. This one just sleeps.
    virtual void WaitForTraffic(double Seconds);
    // Bytes sent to Peer that it has not acknowledged (or taken in) yet: what the link holds for a
    // peer that stops reading. 0 when the transport cannot tell.
    virtual uint64 GetUnacknowledgedBytes(FNetPeer Peer) const;
    // "host:port" of the peer.
    virtual std::string GetPeerAddress(FNetPeer Peer) const = 0;
    // The port a listening transport is bound to.
    virtual int32 GetListenPort() const = 0;
};

using FNetTransportFactory = std::function<std::unique_ptr<INetTransport>()>;

namespace VNNetTransport
{
// New transports come from the factory: ENet unless a test installed its own.
std::unique_ptr<INetTransport> Make();
void SetFactory(FNetTransportFactory Factory);
// Back to ENet.
void ResetFactory();
} // namespace VNNetTransport
