// How a host logs a client that goes, over real ENet on 127.0.0.1. The host is
// in a slow frame while the client goes: everything the client sent last
// (its close notice, ENet's goodbye) is read in one go, and ENet then drops
// the packets that came with the goodbye.
#include "EnetHostState.h"

#include "Net/EnetTransport.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"

#include "World/World.h"

#include "Core/Log.h"

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
// Ticks Tick every few milliseconds until Done, for at most Seconds.
bool TickUntil(const std::function<bool()>& Done, const std::function<void()>& Tick, double Seconds = 3.0)
{
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
    while (!Done() && std::chrono::steady_clock::now() < Deadline)
    {
        Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Done();
}

// A client end that is not a driver: a bare ENet host, gone with or without our goodbye.
struct FBareEnetClient
{
    ENetHost* Host = nullptr;
    ENetPeer* Peer = nullptr;

    explicit FBareEnetClient(int32 Port)
    {
        ENetAddress Address{};
        enet_address_set_host_ip(&Address, "127.0.0.1");
        Address.port = static_cast<enet_uint16>(Port);
        Host = enet_host_create(nullptr, 1, 1 + NetReliableStreams, 0, 0);
        if (Host)
        {
            UseConnectionChecks(*Host); // as every game's host does
        }
        Peer = Host ? enet_host_connect(Host, &Address, 1 + NetReliableStreams, 0) : nullptr;
    }
    ~FBareEnetClient()
    {
        if (Host)
        {
            enet_host_destroy(Host);
        }
    }
    FBareEnetClient(const FBareEnetClient&) = delete;
    FBareEnetClient& operator=(const FBareEnetClient&) = delete;

    void Service()
    {
        ENetEvent Event;
        while (Host && enet_host_service(Host, &Event, 0) > 0)
        {
            if (Event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                enet_packet_destroy(Event.packet);
            }
        }
    }
    void DropWith(enet_uint32 Data)
    {
        enet_peer_disconnect_now(Peer, Data);
        enet_host_flush(Host);
    }
};

class FNetLeaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = UWorld::CreateWorld("LeaveTest", ENetMode::DedicatedServer, nullptr);
        Server = NewObject<UNetDriver>(World);
        std::string Error;
        ASSERT_TRUE(Server->InitListen(*World, std::make_unique<FEnetTransport>(),
                                       {.BindAddress = "127.0.0.1", .Port = 0, .MaxConnections = 0}, FNetServerHooks(),
                                       Error))
            << Error;
    }
    void TearDown() override { World->DestroyWorld(); }

    void TickServer() { Server->Tick(0.005f); }
    bool HasConnection(ENetConnectionState State) const
    {
        const auto& Connections = Server->GetClientConnections();
        return !Connections.empty() && Connections.front()->GetState() == State;
    }
    // The server's line for the one client, once its connection has closed.
    std::string LeaveLine(const FLogCapture& Capture)
    {
        TickUntil([&] { return Capture.ContainsFragment("LogNet", " left: "); }, [&] { TickServer(); });
        for (const FLogLine& Line : Capture.Lines())
        {
            if (Line.Category == "LogNet" && Line.Message.find(" left: ") != std::string::npos)
            {
                return Line.Message.substr(Line.Message.find(" left: ") + 1);
            }
        }
        return "(no leave line)";
    }

    UWorld* World = nullptr;
    UNetDriver* Server = nullptr;
};
} // namespace

TEST_F(FNetLeaveTest, AClientThatQuitsWhileTheHostIsInASlowFrameLeftAndDidNotGetLost)
{
    auto* Client = NewObject<UNetDriver>();
    std::string Error;
    ASSERT_TRUE(Client->InitConnect(std::make_unique<FEnetTransport>(), "127.0.0.1", Server->GetListenPort(), "?Name=Ann",
                                    FNetClientHooks(), Error))
        << Error;
    ASSERT_TRUE(TickUntil([&] { return HasConnection(ENetConnectionState::Welcomed); }, [&] {
        Client->Tick(0.005f);
        TickServer();
    }));

    FLogCapture Capture;
    // Its close notice goes out, then it waits a moment for the host's answer that does not come.
    Client->DestroyObject();
    EXPECT_EQ(LeaveLine(Capture), "left: The player left.");
}

// What the disconnect carries decides: 0 is what the host hears of a link that timed out (or of an end
// that is not one of ours), our goodbye a deliberate leave.
TEST_F(FNetLeaveTest, AnEndThatGoesWithoutOurGoodbyeIsLostAndOneWithItLeft)
{
    const struct
    {
        enet_uint32 Data;
        const char* Line;
    } Cases[] = {
        {0, "left: The connection was lost."},
        {FEnetHostState::GoodbyeData, "left: The player left."},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Line);
        FBareEnetClient Bare(Server->GetListenPort());
        ASSERT_NE(Bare.Peer, nullptr);
        ASSERT_TRUE(TickUntil([&] { return HasConnection(ENetConnectionState::Pending); }, [&] {
            Bare.Service();
            TickServer();
        }));
        FLogCapture Capture;
        Bare.DropWith(Case.Data);
        EXPECT_EQ(LeaveLine(Capture), Case.Line);
        // The closed connection goes before the next case's comes.
        TickUntil([&] { return Server->GetClientConnections().empty(); }, [&] { TickServer(); });
    }
}
