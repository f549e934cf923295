// UNetDriver: a world's network. A server driver listens, shakes hands with
// each client (network version, join options), hands logins to the game
// through its hooks, and at the end of every frame sends each connection the
// actors relevant to it: new ones whole, then only what changed, at each
// actor's net update frequency, and their destruction. A client driver
// connects, asks the game to open the server's map when welcomed, and applies
// what arrives. Remote calls go through the driver of the caller's world.
//
// The core ticker ticks drivers once per frame after the worlds: first what
// arrived is handled, then what is due goes out. A server driver belongs to
// its world; a client driver to the game instance (it exists before the
// client's world). Destroying a driver closes its connections with a notice.
// Game thread only.
#pragma once
#include "Net/NetConnection.h"
#include "Net/NetTransport.h"
#include "Net/NetTypes.h"

#include "Object/Object.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class AActor;
class FNetClientReplicator;
class FNetConnectionTable;
class FNetServerReplicator;
class UWorld;
struct FNetDriverCore;

// How a server driver asks the game about joining players.
struct FNetServerHooks
{
    // After the version check: a non-empty answer refuses the client with that reason.
    std::function<std::string(UNetConnection& Connection)> PreLogin;
    // The client has loaded the map: log the player in (set the connection's owning actor);
    // a non-empty answer refuses it.
    std::function<std::string(UNetConnection& Connection)> Join;
    // The connection ended, for whatever reason (left, lost, kicked, refused after joining).
    std::function<void(UNetConnection& Connection)> ConnectionClosed;
    // The player's name for the join and leave lines, fit for a log; empty leaves the address alone.
    std::function<std::string(const UNetConnection& Connection)> PlayerName;
};

// How a client driver asks the game to follow the server.
struct FNetClientHooks
{
    // Open the server's map as this client's world (and SetWorld it); false with a reason.
    std::function<bool(UNetDriver& Driver, const std::string& MapName, std::string& OutError)> Welcomed;
    // The connection ended: refused, kicked, lost or timed out, with the reason.
    std::function<void(UNetDriver& Driver, const std::string& Reason)> Closed;
};

class UNetDriver : public UObject
{
    VN_CLASS(UNetDriver, UObject)
public:
    // Without a sign of life for this long a connection is closed.
    static constexpr double ConnectionTimeoutSeconds = 15.0;
    // Hello, welcome and join must be done within this time.
    static constexpr double HandshakeTimeoutSeconds = 10.0;
    // Server: a new connection says hello at once; one that does not gives its slot back soon.
    static constexpr double HelloTimeoutSeconds = 3.0;

    UNetDriver();
    ~UNetDriver() override;

    // Malformed packets a connection may send before it is closed; each adds one, and the count
    // drains by one a second.
    float MalformedPacketLimit = 8.0f;
    // Server: a client that leaves this many bytes unacknowledged (it stopped reading, or reads
    // far slower than it is sent) is dropped, so it cannot grow the server's memory.
    uint64 MaxUnacknowledgedBytes = 4 * 1024 * 1024;
    // Server: bytes a second a client is sent at most unless its connection sets its own NetSpeed
    // (0: no limit). Actor updates that do not fit wait, the most urgent first.
    int32 MaxClientRate = 15000;

    // Server: listens for World (which should own this driver) and sets itself as its driver.
    bool InitListen(UWorld& World, std::unique_ptr<INetTransport> Transport, const FNetListenSettings& Settings,
                    FNetServerHooks Hooks, std::string& OutError);
    // Client: starts connecting; Options are the join options sent with the hello.
    bool InitConnect(std::unique_ptr<INetTransport> Transport, const std::string& Host, int32 Port,
                     const std::string& Options, FNetClientHooks Hooks, std::string& OutError);

    bool IsServer() const;
    UWorld* GetWorld() const override;
    // Client: the world made for the server's map.
    void SetWorld(UWorld* World);
    int32 GetListenPort() const;

    const std::vector<UNetConnection*>& GetClientConnections() const;
    UNetConnection* GetServerConnection() const;
    // Server: the connection whose player owns Actor (through its owner chain); null for none.
    UNetConnection* FindOwningConnection(const AActor* Actor) const;

    // Handles what arrived, then sends what is due.
    void Tick(float DeltaSeconds);
    // Between frames: returns after Seconds while the transport takes in what arrives.
    void WaitForTraffic(double Seconds);
    // Closes every connection with Reason; the driver then does nothing more.
    void Shutdown(const std::string& Reason);
    bool IsShutDown() const;
    // The driver's clock: seconds of ticks so far.
    double GetTime() const;

    FNetId GetNetId(const AActor* Actor) const;
    AActor* FindActor(FNetId Id) const;

    // Handles one packet as if it had arrived from Connection (tests and fuzzing).
    // The reliable stream an actor's messages travel on, by its net id: losses on other streams
    // do not hold them up.
    static uint8 GetReliableStream(FNetId Id);
    void ReceivePacket(UNetConnection& Connection, ENetLane Channel, std::span<const uint8> Data, uint8 Stream = 0);
    // Queues a remote call (see Net/NetReplication.h); used by VNNet::SendCall.
    void SendCall(UObject* Target, const struct FNetFunction& Function, const void* Arguments);

    // The driver's parts, for its own source files: its connections, and the two sides of
    // replication (a driver uses the one of its side).
    FNetConnectionTable& ConnectionTable() const { return *Connections; }
    FNetServerReplicator& ServerReplicator() const { return *ServerSide; }
    FNetClientReplicator& ClientReplicator() const { return *ClientSide; }
    // The driver's own settings and links: transport, hooks, world, clock.
    FNetDriverCore& Core() const { return *DriverCore; }

protected:
    void BeginDestroy() override;

private:
    std::unique_ptr<FNetDriverCore> DriverCore;
    std::unique_ptr<FNetConnectionTable> Connections;
    std::unique_ptr<FNetServerReplicator> ServerSide;
    std::unique_ptr<FNetClientReplicator> ClientSide;
};

namespace VNNet
{
// The net driver of the object's world; null in an offline world.
UNetDriver* GetNetDriver(const UObject* WorldContext);
} // namespace VNNet
