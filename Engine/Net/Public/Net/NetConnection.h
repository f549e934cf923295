// UNetConnection: one link between a server and a client, owned by its net
// driver. On the server there is one per client (the player's controller is
// its owning actor); on a client one, to the server. It keeps what it has
// sent of each actor, so that only changes follow, and the queue of messages
// going out at the end of the frame.
#pragma once
#include "Net/NetTransport.h"

#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include "Core/Vector.h"

#include <functional>
#include <memory>
#include <string>

class AActor;
class UNetDriver;
struct FConnectionInternals;

enum class ENetConnectionState : uint8
{
    // Client: the link is being made. Server: waiting for the client's hello.
    Pending,
    // Server: welcomed, waiting for the client to load the map and join. Client: waiting for the welcome.
    Welcomed,
    // Logged in: actors and calls flow.
    Open,
    // Closing: what was queued goes out, then the link closes.
    Closing,
    Closed,
};

// Why a connection ended.
enum class ENetCloseCause : uint8
{
    // This side closed it (left, refused, kicked, malformed input).
    Local,
    // The other side closed it and said why.
    Remote,
    // The link went without a word.
    Lost,
    // Nothing arrived for too long.
    TimedOut,
};

struct FNetConnectionStats
{
    uint64 BytesSent = 0;
    uint64 BytesReceived = 0;
    uint64 PacketsSent = 0;
    uint64 PacketsReceived = 0;
    uint64 MalformedPackets = 0;
};

class UNetConnection : public UObject
{
    VN_CLASS(UNetConnection, UObject)
public:
    UNetConnection();
    ~UNetConnection() override;

    UNetDriver* GetDriver() const;
    ENetConnectionState GetState() const;
    bool IsOpen() const { return GetState() == ENetConnectionState::Open; }
    bool IsClosed() const { return GetState() == ENetConnectionState::Closed; }

    // The options of the client's join ("?Name=Ann?Ticket=..."), as its hello carried them.
    const std::string& GetRequestOptions() const;
    uint32 GetRemoteNetworkVersion() const;
    // "127.0.0.1:50123", or without the port.
    std::string GetRemoteAddress(bool bWithPort = true) const;

    // Server: the player controller this connection plays through; it and what it owns are the
    // connection's. Client: the local player's controller once it has arrived.
    AActor* GetOwningActor() const { return OwningActor.Get(); }
    void SetOwningActor(AActor* Actor) { OwningActor = Actor; }
    // Server: bytes a second this client may be sent; 0 takes the driver's MaxClientRate.
    int32 NetSpeed = 0;
    // Where the player looks from, for relevancy; the owning actor's place when unset.
    std::function<FVector()> ViewLocation;
    FVector GetViewLocation() const;

    // Ends the connection: what was sent goes out first, then the reason, then the link closes.
    void Close(const std::string& Reason);
    const std::string& GetCloseReason() const;
    ENetCloseCause GetCloseCause() const;
    // True once the connection was open (logged in): a close before is a failed join.
    bool WasOpen() const;

    // Seconds for a message to go and come back, smoothed (client side: to the server).
    double GetAverageRtt() const;
    const FNetConnectionStats& GetStats() const;

    // The driver's own state for this connection.
    FConnectionInternals& Internals() const { return *InternalState; }

private:
    TWeakObjectPtr<AActor> OwningActor;
    std::unique_ptr<FConnectionInternals> InternalState;
};
