// A connection's messages going out (queued into packets at most so big,
// sent at the end of the frame) and its ending: the states it passes, how a
// close from either side is finished, and the count of malformed packets that
// gets a peer dropped.
#include "NetDriverState.h"

#include "World/Actor.h"

#include "Core/Log.h"

VN_DECLARE_LOG_CATEGORY_EXTERN(LogNet);

namespace
{
FConnectionInternals& In(UNetConnection& Connection)
{
    return Connection.Internals();
}

void SendPacket(UNetDriver& Driver, UNetConnection& Connection, ENetLane Channel, FNetWriter& Packet)
{
    if (Packet.Num() == 0)
    {
        return;
    }
    FConnectionInternals& Internals = In(Connection);
    if (INetTransport* Transport = Driver.State().Transport.get())
    {
        Transport->Send(Internals.Peer, Channel, Packet.GetData());
        Internals.Stats.BytesSent += Packet.Num();
        ++Internals.Stats.PacketsSent;
    }
    Packet.Reset();
}
} // namespace

namespace VNNetDriver
{
const char* MessageName(ENetMessage Type)
{
    static const char* const Names[] = {"?",     "hello", "welcome", "join", "close", "ping",
                                        "pong",  "actor open", "actor update", "actor close",
                                        "destroy placed actor", "call"};
    const size_t Index = static_cast<size_t>(Type);
    return Index < std::size(Names) ? Names[Index] : "?";
}

void SetState(UNetDriver& Driver, UNetConnection& Connection, ENetConnectionState State)
{
    In(Connection).State = State;
    In(Connection).StateSince = Driver.GetTime();
    In(Connection).bWasOpen = In(Connection).bWasOpen || State == ENetConnectionState::Open;
}

std::string DescribePlayer(UNetDriver& Driver, const UNetConnection& Connection)
{
    const FNetServerHooks& Hooks = Driver.State().ServerHooks;
    const std::string Name = Hooks.PlayerName ? Hooks.PlayerName(Connection) : std::string();
    const std::string Address = Connection.GetRemoteAddress();
    return Name.empty() ? Address : Name + " (" + Address + ")";
}

void NotifyClosed(UNetDriver& Driver, UNetConnection& Connection)
{
    FConnectionInternals& Internals = In(Connection);
    if (Internals.bClosedNotified)
    {
        return;
    }
    Internals.bClosedNotified = true;
    FNetDriverState& State = Driver.State();
    if (State.bServer)
    {
        VN_LOG(LogNet, Log, "%s left: %s", DescribePlayer(Driver, Connection).c_str(), Internals.CloseReason.c_str());
        if (State.ServerHooks.ConnectionClosed)
        {
            State.ServerHooks.ConnectionClosed(Connection);
        }
        return;
    }
    VN_LOG(LogNet, Log, "Connection to %s closed: %s", State.ServerAddress.c_str(), Internals.CloseReason.c_str());
    // A client driver serves one connection: it is done.
    State.bShutDown = true;
    if (State.ClientHooks.Closed)
    {
        State.ClientHooks.Closed(Driver, Internals.CloseReason);
    }
}

// The other side closed, or the link went.
void CloseFromRemote(UNetDriver& Driver, UNetConnection& Connection, const std::string& Reason, bool bLinkGone)
{
    FConnectionInternals& Internals = In(Connection);
    if (Internals.State == ENetConnectionState::Closed)
    {
        return;
    }
    Internals.CloseReason = Reason;
    Internals.CloseCause = bLinkGone ? ENetCloseCause::Lost : ENetCloseCause::Remote;
    Internals.ReliablePacket.Reset();
    Internals.UnreliablePacket.Reset();
    SetState(Driver, Connection, ENetConnectionState::Closed);
    if (!bLinkGone && Driver.State().Transport)
    {
        Driver.State().Transport->Disconnect(Internals.Peer, false);
    }
    NotifyClosed(Driver, Connection);
}

void DropUnresponsive(UNetDriver& Driver, UNetConnection& Connection)
{
    FConnectionInternals& Internals = In(Connection);
    const uint64 Backlog = Driver.State().Transport->GetUnacknowledgedBytes(Internals.Peer);
    VN_LOG(LogNet, Warning, "Dropping %s: %llu bytes sent to it are still unacknowledged",
           DescribePlayer(Driver, Connection).c_str(), static_cast<unsigned long long>(Backlog));
    Internals.CloseReason = "The connection fell too far behind.";
    Internals.CloseCause = ENetCloseCause::TimedOut;
    Internals.ReliablePacket.Reset();
    Internals.UnreliablePacket.Reset();
    SetState(Driver, Connection, ENetConnectionState::Closed);
    // At once: a goodbye after the backlog would wait for a peer that does not read.
    Driver.State().Transport->Disconnect(Internals.Peer, false);
    NotifyClosed(Driver, Connection);
}

void Queue(UNetConnection& Connection, ENetLane Channel, ENetMessage Type, const FNetWriter& Payload)
{
    FConnectionInternals& Internals = In(Connection);
    if (Internals.State == ENetConnectionState::Closed || !Internals.Driver)
    {
        return;
    }
    if (Payload.Num() + 16 > VNNetLimits::MaxPacketBytes)
    {
        VN_LOG(LogNet, Error, "A %s message of %zu bytes is too large to send", MessageName(Type), Payload.Num());
        return;
    }
    const bool bReliable = Channel == ENetLane::Reliable;
    FNetWriter& Packet = bReliable ? Internals.ReliablePacket : Internals.UnreliablePacket;
    const size_t Target = bReliable ? VNNetProtocol::ReliablePacketTarget : VNNetProtocol::UnreliablePacketTarget;
    if (Packet.Num() > 0 && Packet.Num() + Payload.Num() + 11 > Target)
    {
        SendPacket(*Internals.Driver, Connection, Channel, Packet);
    }
    VNNetProtocol::AppendMessage(Packet, Type, Payload.GetData());
}

void FlushConnection(UNetDriver& Driver, UNetConnection& Connection)
{
    SendPacket(Driver, Connection, ENetLane::Reliable, In(Connection).ReliablePacket);
    SendPacket(Driver, Connection, ENetLane::Unreliable, In(Connection).UnreliablePacket);
}

void NoteMalformed(UNetDriver& Driver, UNetConnection& Connection, const char* What)
{
    FConnectionInternals& Internals = In(Connection);
    ++Internals.Stats.MalformedPackets;
    Internals.MalformedScore += 1.0f;
    VN_LOG(LogNet, Verbose, "Dropped a malformed packet (%s) from %s", What, Internals.RemoteAddress.c_str());
    if (Internals.MalformedScore > Driver.MalformedPacketLimit && Internals.State != ENetConnectionState::Closing &&
        Internals.State != ENetConnectionState::Closed)
    {
        VN_LOG(LogNet, Warning, "Closing the connection to %s: it keeps sending malformed packets",
               Internals.RemoteAddress.c_str());
        Connection.Close("Too many malformed packets.");
    }
}
} // namespace VNNetDriver
