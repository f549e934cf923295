#include "HostileSender.h"

#include <enet/enet.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace
{
using FClock = std::chrono::steady_clock;

double SecondsSince(FClock::time_point Start)
{
    return std::chrono::duration<double>(FClock::now() - Start).count();
}

sockaddr_in ServerAddress(int Port)
{
    sockaddr_in To{};
    To.sin_family = AF_INET;
    To.sin_port = htons(static_cast<uint16_t>(Port));
    To.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return To;
}

// Random bytes, 1 to 64 of them, from a fixed seed: the same garbage every run.
std::vector<std::vector<uint8_t>> MakeGarbage()
{
    std::mt19937 Random(20240);
    std::vector<std::vector<uint8_t>> Pool(512);
    for (std::vector<uint8_t>& Datagram : Pool)
    {
        Datagram.resize(1 + Random() % 64);
        for (uint8_t& Byte : Datagram)
        {
            Byte = static_cast<uint8_t>(Random());
        }
    }
    return Pool;
}
} // namespace

FHostileSender::FHostileSender(int InPort, const FHostilePlan& InPlan) : Port(InPort), Plan(InPlan)
{
    Thread = std::thread([this] {
        if (Plan.Kind == EHostileTraffic::HalfOpenConnects)
        {
            SendHalfOpenConnects();
        }
        else if (Plan.Kind == EHostileTraffic::SilentHandshakes)
        {
            HoldSilentHandshakes();
        }
        else
        {
            SendDatagrams();
        }
    });
}

FHostileSender::~FHostileSender()
{
    bStop = true;
    Thread.join();
}

std::string FHostileSender::GetError() const
{
    return bFailed ? Error : std::string();
}

void FHostileSender::SendDatagrams()
{
    const int Socket = socket(AF_INET, SOCK_DGRAM, 0);
    if (Socket < 0)
    {
        Error = "no UDP socket";
        bFailed = true;
        return;
    }
    const sockaddr_in To = ServerAddress(Port);
    const std::vector<std::vector<uint8_t>> Garbage = MakeGarbage();
    const bool bEmpty = Plan.Kind == EHostileTraffic::EmptyDatagrams;
    const uint64_t Total = static_cast<uint64_t>(Plan.PerSecond * Plan.Seconds);
    const auto Start = FClock::now();
    for (double Elapsed = 0.0; !TimeIsUp(Elapsed) && Sent < Total; Elapsed = SecondsSince(Start))
    {
        const uint64_t Due = std::min(Total, static_cast<uint64_t>(Elapsed * Plan.PerSecond));
        for (uint64_t Next = Sent; Next < Due; ++Next)
        {
            const std::vector<uint8_t>& Datagram = Garbage[Next % Garbage.size()];
            sendto(Socket, bEmpty ? nullptr : Datagram.data(), bEmpty ? 0 : Datagram.size(), 0,
                   reinterpret_cast<const sockaddr*>(&To), sizeof(To));
        }
        Sent = std::max<uint64_t>(Sent, Due);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    close(Socket);
}

void FHostileSender::SendHalfOpenConnects()
{
    ENetAddress From{};
    ENetAddress To{};
    if (enet_initialize() != 0 || enet_address_set_host_ip(&From, "127.0.0.2") != 0 ||
        enet_address_set_host_ip(&To, "127.0.0.1") != 0)
    {
        Error = "ENet could not start";
        bFailed = true;
        return;
    }
    To.port = static_cast<enet_uint16>(Port);
    ENetHost* Host = enet_host_create(&From, static_cast<size_t>(Plan.Requests), 2, 0, 0);
    if (!Host)
    {
        Error = "no ENet host on 127.0.0.2";
        bFailed = true;
        enet_deinitialize();
        return;
    }
    if (!Plan.bPlainEnet)
    {
        Host->checksum = enet_crc32;
    }
    // Only ever flushed, never serviced: the server's answers go unread, so no handshake finishes.
    const auto Start = FClock::now();
    double NextRefresh = 0.0;
    for (double Elapsed = 0.0; !TimeIsUp(Elapsed); Elapsed = SecondsSince(Start))
    {
        if (Elapsed >= NextRefresh)
        {
            for (ENetPeer* Peer = Host->peers; Peer < Host->peers + Host->peerCount; ++Peer)
            {
                enet_peer_reset(Peer);
            }
            for (int Request = 0; Request < Plan.Requests; ++Request)
            {
                Sent += enet_host_connect(Host, &To, 2, 0) ? 1 : 0;
            }
            enet_host_flush(Host);
            NextRefresh += Plan.RefreshSeconds;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    enet_host_destroy(Host);
    enet_deinitialize();
}

void FHostileSender::HoldSilentHandshakes()
{
    ENetAddress To{};
    if (enet_initialize() != 0 || enet_address_set_host_ip(&To, "127.0.0.1") != 0)
    {
        Error = "ENet could not start";
        bFailed = true;
        return;
    }
    To.port = static_cast<enet_uint16>(Port);
    std::vector<ENetHost*> Hosts;
    for (int Address = 0; Address < Plan.Addresses; ++Address)
    {
        ENetAddress From{};
        const std::string Ip = "127.0.0." + std::to_string(2 + Address);
        ENetHost* Host = enet_address_set_host_ip(&From, Ip.c_str()) == 0
                             ? enet_host_create(&From, static_cast<size_t>(Plan.Requests), 2, 0, 0)
                             : nullptr;
        if (!Host)
        {
            Error = "no ENet host on " + Ip;
            bFailed = true;
            break;
        }
        if (!Plan.bPlainEnet)
        {
            Host->checksum = enet_crc32;
        }
        Hosts.push_back(Host);
    }
    // Serviced, so that every handshake finishes; nothing is ever sent on the links.
    const auto Start = FClock::now();
    double NextRefresh = 0.0;
    for (double Elapsed = 0.0; !bFailed && !TimeIsUp(Elapsed); Elapsed = SecondsSince(Start))
    {
        for (ENetHost* Host : Hosts)
        {
            if (Elapsed >= NextRefresh)
            {
                for (ENetPeer* Peer = Host->peers; Peer < Host->peers + Host->peerCount; ++Peer)
                {
                    enet_peer_reset(Peer);
                }
                for (int Request = 0; Request < Plan.Requests; ++Request)
                {
                    Sent += enet_host_connect(Host, &To, 2, 0) ? 1 : 0;
                }
            }
            ENetEvent Event;
            while (enet_host_service(Host, &Event, 0) > 0)
            {
                if (Event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    enet_packet_destroy(Event.packet);
                }
            }
        }
        if (Elapsed >= NextRefresh)
        {
            NextRefresh += Plan.RefreshSeconds;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (ENetHost* Host : Hosts)
    {
        enet_host_destroy(Host);
    }
    enet_deinitialize();
}
