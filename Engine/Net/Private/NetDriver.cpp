// The net driver's frame: transport events in, every packet split and handed
// on message by message, timeouts, then replication and the packets out; and
// the driver's start and end.
#include "Net/NetDriver.h"

#include "NetDriverInternals.h"

#include "World/Actor.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Format.h"
#include "Core/FrameStats.h"
#include "Core/Log.h"
#include "Core/NetworkVersion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

VN_IMPLEMENT_CLASS(UNetDriver)

VN_DEFINE_LOG_CATEGORY(LogNet, Log, VeryVerbose);

namespace
{
constexpr double PingIntervalSeconds = 1.0;
// The whole driver frame: packets in, replication, packets out.
const FFrameStat ReplicationStat("Replication");

FConnectionInternals& In(UNetConnection& Connection)
{
    return Connection.Internals();
}

bool IsReliableFrom(const FNetTransportEvent& Event, FNetPeer Peer)
{
    return Event.Type == FNetTransportEvent::EType::Received && Event.Channel == ENetLane::Reliable &&
           Event.Peer == Peer;
}
} // namespace

// Both replicators are made whatever role the driver gets later; bServer then decides which one
// answers.
UNetDriver::UNetDriver()
    : DriverCore(std::make_unique<FNetDriverCore>()), Connections(std::make_unique<FNetConnectionTable>()),
      ServerSide(std::make_unique<FNetServerReplicator>(*this)), ClientSide(std::make_unique<FNetClientReplicator>(*this))
{
}

UNetDriver::~UNetDriver() = default;

bool UNetDriver::InitListen(UWorld& World, std::unique_ptr<INetTransport> Transport, const FNetListenSettings& Settings,
                            FNetServerHooks Hooks, std::string& OutError)
{
    FNetDriverCore& S = Core();
    // Listening is tried before any state changes, so after a failure the driver is as it was and
    // has no ticker.
    if (!Transport || !Transport->Listen(Settings, OutError))
    {
        if (!Transport)
        {
            OutError = "No network transport.";
        }
        return false;
    }
    S.bServer = true;
    S.Transport = std::move(Transport);
    S.World = &World;
    // Lets the tick tell a world that has been destroyed, which shuts the driver down, from one
    // that was not set.
    S.bHadWorld = true;
    S.ServerHooks = std::move(Hooks);
    S.MaxConnectionsPerAddress = Settings.MaxConnectionsPerAddress;
    World.SetNetDriver(this);
    ServerSide->Listen(World);
    // The ticker holds the driver weakly. Once the driver is gone the callback returns false,
    // which takes it off the ticker.
    S.Ticker = FTSTicker::GetCoreTicker().AddTicker([Weak = TWeakObjectPtr<UNetDriver>(this)](float DeltaSeconds) {
        UNetDriver* Driver = Weak.Get();
        if (Driver)
        {
            Driver->Tick(DeltaSeconds);
        }
        return Driver != nullptr;
    });
    VN_LOG(LogNet, Log, "Listening on UDP port %d for %s", S.Transport->GetListenPort(), World.GetMapName().c_str());
    return true;
}

bool UNetDriver::InitConnect(std::unique_ptr<INetTransport> Transport, const std::string& Host, int32 Port,
                             const std::string& Options, FNetClientHooks Hooks, std::string& OutError)
{
    FNetDriverCore& S = Core();
    FNetPeer Peer = 0;
    // Connect fills in Peer, by which later events are matched to the connection. The connection
    // stays Pending until the transport reports Connected.
    if (!Transport || !Transport->Connect(Host, Port, Peer, OutError))
    {
        if (!Transport)
        {
            OutError = "No network transport.";
        }
        return false;
    }
    S.bServer = false;
    S.Transport = std::move(Transport);
    S.ClientHooks = std::move(Hooks);
    S.JoinOptions = Options;
    S.ServerAddress = VNPrintf("%s:%d", Host.c_str(), Port);
    // A client makes its one connection here, while a server makes one for each Connected event.
    // No world is set yet, so bHadWorld stays false and the tick does not take the missing world
    // for a lost one.
    auto* Connection = NewObject<UNetConnection>(this);
    FConnectionInternals& Internals = In(*Connection);
    Internals.Driver = this;
    Internals.Peer = Peer;
    Internals.RemoteAddress = S.ServerAddress;
    Internals.LastReceiveTime = S.Time;
    VNNetDriver::SetState(*this, *Connection, ENetConnectionState::Pending);
    Connections->Add(*Connection);
    S.Ticker = FTSTicker::GetCoreTicker().AddTicker([Weak = TWeakObjectPtr<UNetDriver>(this)](float DeltaSeconds) {
        UNetDriver* Driver = Weak.Get();
        if (Driver)
        {
            Driver->Tick(DeltaSeconds);
        }
        return Driver != nullptr;
    });
    VN_LOG(LogNet, Log, "Connecting to %s", S.ServerAddress.c_str());
    return true;
}

bool UNetDriver::IsServer() const
{
    return DriverCore->bServer;
}

UWorld* UNetDriver::GetWorld() const
{
    return DriverCore->World.Get();
}

void UNetDriver::SetWorld(UWorld* World)
{
    DriverCore->World = World;
    // Null clears the flag as well, so a client between two worlds keeps its driver running.
    DriverCore->bHadWorld = World != nullptr;
    if (World)
    {
        World->SetNetDriver(this);
    }
}

int32 UNetDriver::GetListenPort() const
{
    // Gives 0 for a client, and for a server that has no transport.
    return DriverCore->Transport && DriverCore->bServer ? DriverCore->Transport->GetListenPort() : 0;
}

const std::vector<UNetConnection*>& UNetDriver::GetClientConnections() const
{
    // The function returns a reference, so a client needs an empty list that outlives the call.
    static const std::vector<UNetConnection*> None;
    return DriverCore->bServer ? Connections->All() : None;
}

UNetConnection* UNetDriver::GetServerConnection() const
{
    return !DriverCore->bServer && !Connections->All().empty() ? Connections->All().front() : nullptr;
}

UNetConnection* UNetDriver::FindOwningConnection(const AActor* Actor) const
{
    if (!Actor || !DriverCore->bServer)
    {
        return nullptr;
    }
    // Ownership is compared at the top of the owner chain, so an actor held by another finds the
    // connection that owns the outermost one.
    return Connections->FindOwning(Actor->GetTopOwner());
}

double UNetDriver::GetTime() const
{
    return DriverCore->Time;
}

bool UNetDriver::IsShutDown() const
{
    return DriverCore->bShutDown;
}

FNetId UNetDriver::GetNetId(const AActor* Actor) const
{
    if (!Actor)
    {
        return 0;
    }
    // Server and client keep their own tables of ids, so the role decides which one is asked; the
    // client side gives 0 for an actor that is no copy of a server's.
    return DriverCore->bServer ? ServerSide->FindNetId(*Actor) : ClientSide->FindNetId(*Actor);
}

AActor* UNetDriver::FindActor(FNetId Id) const
{
    return DriverCore->bServer ? ServerSide->FindActor(Id) : ClientSide->FindActor(Id);
}

uint8 UNetDriver::GetReliableStream(FNetId Id)
{
    // This is the mapping QueueActorMessage uses, so a message sent on this stream keeps its order
    // with the actor's opening and updates.
    return VNNetProtocol::StreamOfActor(Id);
}

void UNetDriver::ReceivePacket(UNetConnection& Connection, ENetLane Channel, std::span<const uint8> Data, uint8 Stream)
{
    if (Channel == ENetLane::Reliable)
    {
        // A single reliable packet goes through as a batch of one, under the same rules for order
        // and faults as the tick's batches.
        const VNNetDriver::FReceivedPacket Packet{Stream, Data};
        VNNetDriver::ReceiveReliable(*this, Connection, std::span(&Packet, 1));
        return;
    }
    FConnectionInternals& Internals = In(Connection);
    // What still arrives for a closing connection is ignored: it is not counted and does not renew
    // LastReceiveTime.
    if (Internals.State == ENetConnectionState::Closed || Internals.State == ENetConnectionState::Closing)
    {
        return;
    }
    Internals.Stats.BytesReceived += Data.size();
    ++Internals.Stats.PacketsReceived;
    Internals.LastReceiveTime = DriverCore->Time;
    std::vector<VNNetProtocol::FMessageView> Messages;
    if (!VNNetProtocol::SplitPacket(Data, Messages))
    {
        VNNetDriver::NoteMalformed(*this, Connection, "framing");
        return;
    }
    for (const VNNetProtocol::FMessageView& Message : Messages)
    {
        // Handling a message can close the connection, so the state is checked again before the
        // next one.
        if (Internals.State == ENetConnectionState::Closed || Internals.State == ENetConnectionState::Closing)
        {
            return;
        }
        // Only calls may come unreliably (and pings, which answer them).
        const bool bUnreliableOk = Message.Type == ENetMessage::Call || Message.Type == ENetMessage::Ping ||
                                   Message.Type == ENetMessage::Pong;
        // The first faulty or disallowed message ends the packet. Messages before it have already
        // taken effect and are not undone.
        if (!bUnreliableOk || !VNNetDriver::HandleMessage(*this, Connection, Message, 0))
        {
            VNNetDriver::NoteMalformed(*this, Connection, VNNetDriver::MessageName(Message.Type));
            return;
        }
    }
}

namespace VNNetDriver
{
// Splits all the packets first, then merges their messages by sequence number and handles them. If
// stream 1 brings messages 4 and 7 and stream 2 brings 5, they run as 4, 5, 7. The merge reaches
// no further than the packets passed in, which is why the tick hands over a peer's consecutive
// packets together.
void ReceiveReliable(UNetDriver& Driver, UNetConnection& Connection, std::span<const FReceivedPacket> Packets)
{
    FConnectionInternals& Internals = In(Connection);
    struct FOrdered
    {
        VNNetProtocol::FMessageView Message;
        size_t Packet = 0;
    };
    std::vector<FOrdered> Ordered;
    std::vector<VNNetProtocol::FMessageView> Messages;
    for (size_t Index = 0; Index < Packets.size(); ++Index)
    {
        if (Internals.State == ENetConnectionState::Closed || Internals.State == ENetConnectionState::Closing)
        {
            return;
        }
        Internals.Stats.BytesReceived += Packets[Index].Data.size();
        ++Internals.Stats.PacketsReceived;
        Internals.LastReceiveTime = Driver.GetTime();
        // A packet that cannot be split is left out whole and the others go on, unless the
        // malformed score has now closed the connection, which the check at the top of the loop
        // catches.
        if (!VNNetProtocol::SplitPacket(Packets[Index].Data, Messages, true))
        {
            NoteMalformed(Driver, Connection, "framing");
            continue;
        }
        for (const VNNetProtocol::FMessageView& Message : Messages)
        {
            Ordered.push_back(FOrdered{Message, Index});
        }
    }
    // Each stream came in order; merged by sequence, the messages run as they were sent.
    std::stable_sort(Ordered.begin(), Ordered.end(), [](const FOrdered& A, const FOrdered& B) {
        // The sort is stable, so messages with equal numbers stay in the order they came.
        return A.Message.Sequence < B.Message.Sequence;
    });
    // After the merge a packet's messages may lie apart, so a faulty packet is remembered by its
    // index; messages from other packets still run.
    std::vector<bool> Dropped(Packets.size(), false);
    for (const FOrdered& Entry : Ordered)
    {
        if (Internals.State == ENetConnectionState::Closed || Internals.State == ENetConnectionState::Closing)
        {
            return;
        }
        if (Dropped[Entry.Packet])
        {
            continue;
        }
        if (!HandleMessage(Driver, Connection, Entry.Message, Packets[Entry.Packet].Stream))
        {
            // The rest of a packet with a faulty message goes with it.
            NoteMalformed(Driver, Connection, MessageName(Entry.Message.Type));
            Dropped[Entry.Packet] = true;
        }
    }
}
} // namespace VNNetDriver

// The order of the steps matters. Replication follows the incoming events, so it works from what
// clients have just sent, and the flush follows replication, so updates leave in the same frame.
// On a client a close sets bShutDown, hence the checks after steps that can end a connection.
void UNetDriver::Tick(float DeltaSeconds)
{
    const FScopedFrameStat Scope(ReplicationStat);
    FNetDriverCore& S = Core();
    if (S.bShutDown || !S.Transport)
    {
        return;
    }
    // A negative step counts as zero, so the clock that the timeouts use does not run backwards.
    S.Time += DeltaSeconds > 0.0f ? DeltaSeconds : 0.0f;
    // A world that was set and has since been destroyed ends the driver, with a reason that suits
    // its side.
    if (S.bHadWorld && !S.World.Get())
    {
        Shutdown(S.bServer ? "The server is shutting down." : "The player left.");
        return;
    }

    // Taken while in use: nothing an event sets off can reach the list being read.
    std::vector<FNetTransportEvent> Events = std::move(S.Arrived);
    // Clearing keeps the capacity. The buffer goes back to Arrived after the loop, so later frames
    // can reuse it.
    Events.clear();
    S.Transport->Poll(Events);
    std::vector<VNNetDriver::FReceivedPacket> Reliable;
    for (size_t EventIndex = 0; EventIndex < Events.size(); ++EventIndex)
    {
        FNetTransportEvent& Event = Events[EventIndex];
        switch (Event.Type)
        {
        case FNetTransportEvent::EType::Connected:
            if (S.bServer)
            {
                auto* Connection = NewObject<UNetConnection>(this);
                FConnectionInternals& Internals = In(*Connection);
                Internals.Driver = this;
                Internals.Peer = Event.Peer;
                Internals.RemoteAddress = S.Transport->GetPeerAddress(Event.Peer);
                Internals.LastReceiveTime = S.Time;
                // The server sends nothing yet: the connection waits in Pending for the client's
                // hello, for at most HelloTimeoutSeconds.
                VNNetDriver::SetState(*this, *Connection, ENetConnectionState::Pending);
                Connections->Add(*Connection);
            }
            else if (UNetConnection* Server = Connections->FindByPeer(Event.Peer))
            {
                In(*Server).LastReceiveTime = S.Time;
                // On the client this state is set as soon as the link is up, before the server has
                // answered. It restarts the handshake timeout and allows pings.
                VNNetDriver::SetState(*this, *Server, ENetConnectionState::Welcomed);
                VNNetDriver::SendHello(*Server, S.JoinOptions);
            }
            break;
        case FNetTransportEvent::EType::Disconnected:
            if (UNetConnection* Connection = Connections->FindByPeer(Event.Peer); Connection && In(*Connection).RemoteClose)
            {
                // It said goodbye first: its reason stands.
                VNNetDriver::ForceRemoteClose(*this, *Connection);
            }
            else if (Connection)
            {
                VNNetDriver::CloseOnDisconnect(*this, *Connection, Event.bGoodbye);
            }
            break;
        case FNetTransportEvent::EType::Received:
            if (UNetConnection* Connection = Connections->FindByPeer(Event.Peer); Connection && Event.Channel == ENetLane::Reliable)
            {
                // The reliable packets that came one after another from this peer go together.
                Reliable.clear();
                for (; EventIndex < Events.size() && IsReliableFrom(Events[EventIndex], Event.Peer); ++EventIndex)
                {
                    Reliable.push_back(VNNetDriver::FReceivedPacket{Events[EventIndex].Stream, Events[EventIndex].Data});
                }
                // The inner loop stops one past the batch and the outer loop steps on by itself.
                // If events 3 to 5 form the batch, the index ends at 6, goes back to 5 here and
                // comes to 6 again; without this, event 6 would be skipped.
                --EventIndex;
                VNNetDriver::ReceiveReliable(*this, *Connection, Reliable);
            }
            else if (Connection)
            {
                ReceivePacket(*Connection, Event.Channel, Event.Data, Event.Stream);
            }
            break;
        }
        // An event may have ended the driver, so the remaining ones are not handled.
        if (S.bShutDown)
        {
            return;
        }
    }
    Events.clear();
    S.Arrived = std::move(Events);

    // Walks a copy, because a close can run hooks, and a change they make to the table would
    // invalidate the loop.
    for (UNetConnection* Connection : std::vector<UNetConnection*>(Connections->All()))
    {
        FConnectionInternals& Internals = In(*Connection);
        // Falls by 1 per second and stops at 0, so three malformed packets are forgotten after
        // three seconds.
        Internals.MalformedScore = std::max(0.0f, Internals.MalformedScore - DeltaSeconds);
        const ENetConnectionState Current = Internals.State;
        const bool bHandshaking = Current == ENetConnectionState::Pending || Current == ENetConnectionState::Welcomed;
        const bool bAwaitingHello = S.bServer && Current == ENetConnectionState::Pending;
        // A server that still waits for the hello applies its own limit; the rest of the
        // handshake, and a client's whole attempt, goes by HandshakeTimeoutSeconds.
        const double Allowed = bAwaitingHello ? HelloTimeoutSeconds : HandshakeTimeoutSeconds;
        // Gives up on streams that have not ended by the deadline and closes with the reason the
        // peer gave.
        if (Internals.RemoteClose && S.Time >= Internals.RemoteClose->Until)
        {
            VNNetDriver::ForceRemoteClose(*this, *Connection);
            if (S.bShutDown)
            {
                return;
            }
        }
        else if (bHandshaking && S.Time - Internals.StateSince > Allowed)
        {
            Connection->Close(S.bServer ? "The join took too long."
                                        : VNPrintf("The server at %s didn't answer.", S.ServerAddress.c_str()));
            // Set after Close, which records the cause as Local.
            Internals.CloseCause = ENetCloseCause::TimedOut;
        }
        else if (Current == ENetConnectionState::Open && S.Time - Internals.LastReceiveTime > ConnectionTimeoutSeconds)
        {
            // This moves the state to Closing, and the flush loop below sends the notice and
            // finishes the close in the same frame.
            Connection->Close("The connection timed out.");
            Internals.CloseCause = ENetCloseCause::TimedOut;
        }
        else if (S.bServer && Current == ENetConnectionState::Open && Internals.bHadOwningActor &&
                 !Connection->GetOwningActor())
        {
            // bHadOwningActor limits this to connections that had an actor and lost it; one still
            // waiting for its first actor stays open.
            Connection->Close("The server closed the connection.");
        }
    }

    if (!S.bServer)
    {
        // After this frame's packets: the objects held calls wait for may have come with them.
        VNNetDriver::ReleaseHeldCalls(*this);
        if (S.bShutDown)
        {
            return;
        }
    }
    if (S.bServer)
    {
        ServerSide->Replicate(DeltaSeconds > 0.0f ? DeltaSeconds : 0.0f);
    }
    else if (UNetConnection* Server = GetServerConnection();
             Server && (Server->IsOpen() || Server->GetState() == ENetConnectionState::Welcomed) &&
             S.Time >= S.NextPingTime)
    {
        // The pings also give the server something to receive while the player is idle, which
        // renews LastReceiveTime and holds off its connection timeout.
        S.NextPingTime = S.Time + PingIntervalSeconds;
        FNetWriter Payload;
        Payload.WriteDouble(S.Time);
        VNNetDriver::Queue(*Server, ENetLane::Unreliable, ENetMessage::Ping, Payload);
    }

    for (UNetConnection* Connection : std::vector<UNetConnection*>(Connections->All()))
    {
        FConnectionInternals& Internals = In(*Connection);
        if (Internals.State == ENetConnectionState::Closed)
        {
            continue;
        }
        VNNetDriver::FlushConnection(*this, *Connection);
        // Measured after the flush, so this frame's bytes count towards the limit.
        if (S.bServer && S.Transport->GetUnacknowledgedBytes(Internals.Peer) > MaxUnacknowledgedBytes)
        {
            VNNetDriver::DropUnresponsive(*this, *Connection);
            continue;
        }
        if (Internals.State == ENetConnectionState::Closing)
        {
            // The flush above has already handed the close notice to the transport, so the peer
            // can be disconnected and the close told.
            S.Transport->Disconnect(Internals.Peer, true);
            VNNetDriver::SetState(*this, *Connection, ENetConnectionState::Closed);
            VNNetDriver::NotifyClosed(*this, *Connection);
            if (S.bShutDown)
            {
                // Leaves the loop and not the function, so the transport is still flushed below
                // and the last packets go out.
                break;
            }
        }
    }
    if (S.Transport)
    {
        S.Transport->Flush();
    }

    // Closed connections go once nothing refers to them any more.
    if (S.bServer)
    {
        // Destroyed after the frame's loops are done with their pointers. A client keeps its
        // closed connection, so its reason and cause can still be read through
        // GetServerConnection.
        Connections->DropFinished();
    }
}

void UNetDriver::WaitForTraffic(double Seconds)
{
    FNetDriverCore& S = Core();
    if (S.Transport && !S.bShutDown)
    {
        S.Transport->WaitForTraffic(Seconds);
    }
    else if (Seconds > 0.0)
    {
        // With no transport to wait on it sleeps the whole time, so a loop that calls this keeps
        // its pace instead of spinning.
        std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
    }
}

// Says goodbye on the connections that are not yet closed and stops the ticker. It does not go
// through NotifyClosed, so the hooks that report a closed connection are not called from here.
void UNetDriver::Shutdown(const std::string& Reason)
{
    FNetDriverCore& S = Core();
    if (S.bShutDown)
    {
        return;
    }
    // Set before the loop, so a second call returns at once.
    S.bShutDown = true;
    for (UNetConnection* Connection : Connections->All())
    {
        FConnectionInternals& Internals = In(*Connection);
        if (Internals.State == ENetConnectionState::Closed)
        {
            continue;
        }
        // A Closing connection has its notice queued already, and the peer's ReceiveClose refuses
        // a second one.
        if (Internals.State != ENetConnectionState::Closing)
        {
            VNNetDriver::QueueClose(*Connection, Reason);
        }
        VNNetDriver::FlushConnection(*this, *Connection);
        if (S.Transport)
        {
            S.Transport->Disconnect(Internals.Peer, true);
        }
        // A reason given earlier through Close is kept over the one for the shutdown.
        Internals.CloseReason = Internals.CloseReason.empty() ? Reason : Internals.CloseReason;
        Internals.State = ENetConnectionState::Closed;
    }
    if (S.Transport)
    {
        // No later tick will send anything, so the last packets have to leave now.
        S.Transport->Flush();
    }
    FTSTicker::GetCoreTicker().RemoveTicker(S.Ticker);
}

void UNetDriver::BeginDestroy()
{
    Shutdown(IsServer() ? "The server is shutting down." : "The player left.");
    // Released after Shutdown, which still needs the transport to send the goodbyes.
    DriverCore->Transport.reset();
    // A world being freed has left the live list first; its delegate goes with it.
    const auto& Live = GetAllWorlds();
    if (UWorld* World = DriverCore->World.Get(); World && std::find(Live.begin(), Live.end(), World) != Live.end())
    {
        ServerSide->StopListening(*World);
    }
    // A server driver dies with its world; a client's world may outlive it.
    if (UWorld* World = IsServer() ? nullptr : DriverCore->World.Get(); World && World->GetNetDriver() == this)
    {
        // Otherwise the world would keep a pointer to a destroyed driver. The comparison with this
        // leaves alone a world that has since been given another driver.
        World->SetNetDriver(nullptr);
    }
    Super::BeginDestroy();
}
