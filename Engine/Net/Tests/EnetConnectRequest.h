// A real ENet connect request, caught from an FEnetTransport client that
// connects to a plain socket, for tests that need the exact bytes: the
// limiter's recognition of them, and half-open handshakes (the request
// replayed, never answered). All on 127.0.0.1.
#pragma once
#include "UdpTestSocket.h"

#include "Net/EnetTransport.h"

#include <enet/protocol.h>

#include <cstring>

// The client's first datagram; empty when none came.
inline std::vector<uint8> CaptureEnetConnectRequest()
{
    FUdpTestSocket Catcher;
    FEnetTransport Client;
    FNetPeer Peer = 0;
    std::string Error;
    if (!Client.Connect("127.0.0.1", Catcher.GetPort(), Peer, Error))
    {
        return {};
    }
    std::vector<FNetTransportEvent> Events;
    Client.Poll(Events);
    return Catcher.Receive(1000).value_or(std::vector<uint8>{});
}

// The same request as another connection would send it: ENet tells connections apart by this id.
inline std::vector<uint8> WithConnectId(std::vector<uint8> Request, uint32 ConnectId)
{
    const size_t At = sizeof(ENetProtocolHeader) + offsetof(ENetProtocolConnect, connectID);
    if (Request.size() >= At + sizeof(ConnectId))
    {
        std::memcpy(Request.data() + At, &ConnectId, sizeof(ConnectId));
    }
    return Request;
}
