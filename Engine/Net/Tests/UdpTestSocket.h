// A plain UDP socket on the loopback for transport tests: it plays the
// stranger that sends what no ENet peer would (empty datagrams, replayed
// connect requests that are never answered) and catches what a transport
// sends it. It sends from 127.0.0.1, or another loopback address it is given
// (a stranger of its own address), and only ever to 127.0.0.1. Closed when it goes.
#pragma once
#include "Core/CoreTypes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <span>
#include <vector>

class FUdpTestSocket
{
public:
    // LastByte picks the loopback address it sends from: 127.0.0.<LastByte>.
    explicit FUdpTestSocket(uint8 LastByte = 1)
    {
        Socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in Address = LoopbackAddress(0);
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + LastByte);
        bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address));
    }
    ~FUdpTestSocket() { close(Socket); }
    FUdpTestSocket(const FUdpTestSocket&) = delete;
    FUdpTestSocket& operator=(const FUdpTestSocket&) = delete;

    int32 GetPort() const
    {
        sockaddr_in Bound{};
        socklen_t Size = sizeof(Bound);
        getsockname(Socket, reinterpret_cast<sockaddr*>(&Bound), &Size);
        return ntohs(Bound.sin_port);
    }

    void SendTo(int32 Port, std::span<const uint8> Data) const
    {
        const sockaddr_in To = LoopbackAddress(Port);
        sendto(Socket, Data.data(), Data.size(), 0, reinterpret_cast<const sockaddr*>(&To), sizeof(To));
    }

    // The next datagram that arrives within TimeoutMs; nullopt when none does.
    std::optional<std::vector<uint8>> Receive(int TimeoutMs) const
    {
        pollfd Waiting{Socket, POLLIN, 0};
        if (poll(&Waiting, 1, TimeoutMs) <= 0)
        {
            return std::nullopt;
        }
        std::vector<uint8> Data(2048);
        const ssize_t Size = recv(Socket, Data.data(), Data.size(), 0);
        if (Size < 0)
        {
            return std::nullopt;
        }
        Data.resize(static_cast<size_t>(Size));
        return Data;
    }

private:
    static sockaddr_in LoopbackAddress(int32 Port)
    {
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_port = htons(static_cast<uint16_t>(Port));
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return Address;
    }

    int Socket = -1;
};
