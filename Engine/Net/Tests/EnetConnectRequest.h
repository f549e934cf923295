// A real ENet connect request, caught from an FEnetTransport client that
// connects to a plain socket, for tests that need the exact bytes: the
// limiter's recognition of them, and half-open handshakes (the request
// replayed, never answered). All on 127.0.0.1.
#pragma once
#include "UdpTestSocket.h"

#include "Net/EnetTransport.h"

#include <enet/enet.h>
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

// The datagram with its check made again, as a sender for no peer makes it (the connect id in
// its place is 0): what a changed request needs for the host to take it.
inline std::vector<uint8> WithCheck(std::vector<uint8> Datagram)
{
    const size_t At = sizeof(ENetProtocolHeader);
    if (Datagram.size() < At + sizeof(enet_uint32))
    {
        return Datagram;
    }
    const enet_uint32 Zero = 0;
    std::memcpy(Datagram.data() + At, &Zero, sizeof(Zero));
    ENetBuffer Whole;
    Whole.data = Datagram.data();
    Whole.dataLength = Datagram.size();
    const enet_uint32 Check = enet_crc32(&Whole, 1);
    std::memcpy(Datagram.data() + At, &Check, sizeof(Check));
    return Datagram;
}

// The same request as another connection would send it: ENet tells connections apart by this id.
inline std::vector<uint8> WithConnectId(std::vector<uint8> Request, uint32 ConnectId)
{
    const size_t At = sizeof(ENetProtocolHeader) + sizeof(enet_uint32) + offsetof(ENetProtocolConnect, connectID);
    if (Request.size() >= At + sizeof(ConnectId))
    {
        std::memcpy(Request.data() + At, &ConnectId, sizeof(ConnectId));
    }
    return WithCheck(std::move(Request));
}
