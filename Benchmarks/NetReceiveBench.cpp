// How fast a listening ENet transport drains hostile datagrams: a batch of
// garbage (random bytes naming no peer), empty datagrams or connect requests
// beyond the per-address allowance waits on the socket, and one poll reads it
// all. The time per datagram sets the flood a server survives within its
// receive budget. Everything goes to 127.0.0.1 only.
#include "Net/EnetTransport.h"

#include "Core/RandomStream.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace
{
// Well inside the socket's receive buffer, so that nothing is dropped before the poll.
constexpr int32 BatchSize = 200;

enum class EDatagram
{
    Garbage,
    Empty,
    ConnectRequest,
};

std::vector<uint8> MakeDatagram(EDatagram Kind, FRandomStream& Random, uint32 Serial)
{
    if (Kind == EDatagram::Empty)
    {
        return {};
    }
    if (Kind == EDatagram::ConnectRequest)
    {
        // No peer, a sent time, a check, then a connect command asking for no channels: the limiter
        // and the handshake pool see each, and ENet drops the few they let through at the wrong check.
        std::vector<uint8> Bytes(56, 0);
        Bytes[0] = 0x8F;
        Bytes[1] = 0xFF;
        Bytes[8] = 0x82;
        Bytes[9] = 0xFF;
        Bytes[11] = 1;
        Bytes[48] = static_cast<uint8>(Serial);
        Bytes[49] = static_cast<uint8>(Serial >> 8);
        return Bytes;
    }
    std::vector<uint8> Bytes(static_cast<size_t>(Random.RandRange(2, 60)));
    for (uint8& Byte : Bytes)
    {
        Byte = static_cast<uint8>(Random.RandRange(0, 255));
    }
    // A peer id past the host's peers: garbage, never a connect.
    Bytes[0] = 0x0E;
    return Bytes;
}

void DrainDatagrams(benchmark::State& State, EDatagram Kind)
{
    FEnetTransport Server;
    std::string Error;
    if (!Server.Listen({.BindAddress = "127.0.0.1", .Port = 0, .MaxConnections = 24}, Error))
    {
        State.SkipWithError(Error.c_str());
        return;
    }
    const int Socket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in To{};
    To.sin_family = AF_INET;
    To.sin_port = htons(static_cast<uint16_t>(Server.GetListenPort()));
    To.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FRandomStream Random(5);
    std::vector<std::vector<uint8>> Batch;
    for (int32 Index = 0; Index < BatchSize; ++Index)
    {
        Batch.push_back(MakeDatagram(Kind, Random, static_cast<uint32>(Index)));
    }
    std::vector<FNetTransportEvent> Events;
    for (auto _ : State)
    {
        State.PauseTiming();
        for (const std::vector<uint8>& Datagram : Batch)
        {
            sendto(Socket, Datagram.data(), Datagram.size(), 0, reinterpret_cast<const sockaddr*>(&To), sizeof(To));
        }
        State.ResumeTiming();
        Server.Poll(Events);
        benchmark::DoNotOptimize(Events.data());
    }
    close(Socket);
    State.SetItemsProcessed(State.iterations() * BatchSize);
}
} // namespace

static void BM_DrainGarbage(benchmark::State& State)
{
    DrainDatagrams(State, EDatagram::Garbage);
}
BENCHMARK(BM_DrainGarbage)->Unit(benchmark::kMicrosecond);

static void BM_DrainEmptyDatagrams(benchmark::State& State)
{
    DrainDatagrams(State, EDatagram::Empty);
}
BENCHMARK(BM_DrainEmptyDatagrams)->Unit(benchmark::kMicrosecond);

// After the first few, the per-address limiter turns every one away before ENet parses it.
static void BM_DrainConnectRequests(benchmark::State& State)
{
    DrainDatagrams(State, EDatagram::ConnectRequest);
}
BENCHMARK(BM_DrainConnectRequests)->Unit(benchmark::kMicrosecond);
