// ENet over UDP: channel 0 reliable and ordered (reliable stream 0), channel 1
// unreliable and unsequenced, channels 2 on the other reliable streams.
// Polled on the game thread; ENet itself runs no threads.
// A listening host expects hostile traffic: it has room for the connections
// it was given (DefaultMaxPeers without a number) and a pool of its own for
// peers that have not said their hello, the oldest of which makes room for a
// new one; connect requests are rate-limited per address; a peer that does
// not finish ENet's handshake, or says nothing, is dropped within seconds;
// every datagram carries a check keyed by its connection's random id, so a
// forged one (a disconnect, commands behind a player's header) is dropped; and
// every poll reads the socket until it is empty or the receive budget is
// spent, so neither empty datagrams nor a flood of garbage starve it. Between
// frames it keeps reading (WaitForTraffic), so a flood does not overflow the
// socket's buffer while the game sleeps.
#pragma once
#include "Net/NetTransport.h"

#include <memory>

struct FEnetHostState;

class FEnetTransport : public INetTransport
{
public:
    static constexpr int32 DefaultMaxPeers = 128;
    // Real time one poll may spend reading datagrams; what is left waits for the next poll.
    static constexpr double ReceiveBudgetSeconds = 0.004;

    FEnetTransport();
    // Disconnects every peer at once and flushes that notice.
    ~FEnetTransport() override;

    bool Listen(const FNetListenSettings& Settings, std::string& OutError) override;
    bool BindLocalAddress(const std::string& Address, std::string& OutError) override;
    bool Connect(const std::string& Host, int32 Port, FNetPeer& OutPeer, std::string& OutError) override;
    void SendOn(FNetPeer Peer, ENetLane Channel, uint8 Stream, std::span<const uint8> Data) override;
    void Disconnect(FNetPeer Peer, bool bAfterPendingSends) override;
    void ConfirmPeer(FNetPeer Peer) override;
    void Poll(std::vector<FNetTransportEvent>& OutEvents) override;
    void Flush() override;
    void WaitForTraffic(double Seconds) override;
    std::string GetPeerAddress(FNetPeer Peer) const override;
    int32 GetListenPort() const override;
    uint64 GetUnacknowledgedBytes(FNetPeer Peer) const override;

private:
    std::unique_ptr<FEnetHostState> State;
};
