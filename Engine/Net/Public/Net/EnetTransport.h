// ENet over UDP: channel 0 reliable and ordered, channel 1 unreliable and
// unsequenced. Servers take up to MaxPeers connections. Polled on the game
// thread; ENet itself runs no threads.
#pragma once
#include "Net/NetTransport.h"

#include <memory>

class FEnetTransport : public INetTransport
{
public:
    static constexpr int32 MaxPeers = 128;

    FEnetTransport();
    // Disconnects every peer at once and flushes that notice.
    ~FEnetTransport() override;

    bool Listen(const std::string& BindAddress, int32 Port, std::string& OutError) override;
    bool Connect(const std::string& Host, int32 Port, FNetPeer& OutPeer, std::string& OutError) override;
    void Send(FNetPeer Peer, ENetLane Channel, std::span<const uint8> Data) override;
    void Disconnect(FNetPeer Peer, bool bAfterPendingSends) override;
    void Poll(std::vector<FNetTransportEvent>& OutEvents) override;
    void Flush() override;
    std::string GetPeerAddress(FNetPeer Peer) const override;
    int32 GetListenPort() const override;

private:
    struct FState;
    std::unique_ptr<FState> State;
};
