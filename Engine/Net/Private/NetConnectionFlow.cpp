// A connection's messages going out (queued into packets at most so big, one
// per reliable stream, sent at the end of the frame) and its ending: the
// states it passes, how a close from either side is finished (one from the
// peer waits for the streams it ended), and the count of malformed packets
// that gets a peer dropped.
#include "NetDriverInternals.h"

#include "World/Actor.h"

#include "Core/Format.h"
#include "Core/Log.h"

VN_DECLARE_LOG_CATEGORY_EXTERN(LogNet);

namespace
{
FConnectionInternals& In(UNetConnection& Connection)
{
    return Connection.Internals();
}

// The peer's close waits no longer than this for its other streams.
constexpr double RemoteCloseHoldSeconds = 2.0;

// Hands a filled packet to the transport and empties it for reuse. Empty packets are skipped, so a
// flush can run over all streams without sending blanks. Without a transport the bytes are dropped
// and not counted.
void SendPacket(UNetDriver& Driver, UNetConnection& Connection, ENetLane Channel, FNetWriter& Packet, uint8 Stream = 0)
{
    if (Packet.Num() == 0)
    {
        return;
    }
    FConnectionInternals& Internals = In(Connection);
    if (INetTransport* Transport = Driver.Core().Transport.get())
    {
        Transport->SendOn(Internals.Peer, Channel, Stream, Packet.GetData());
        Internals.Stats.BytesSent += Packet.Num();
        ++Internals.Stats.PacketsSent;
    }
    Packet.Reset();
}

void SendReliable(UNetDriver& Driver, UNetConnection& Connection, uint8 Stream)
{
    FReliablePacket& Packet = In(Connection).ReliablePackets[Stream];
    SendPacket(Driver, Connection, ENetLane::Reliable, Packet.Data, Stream);
    // Sequence numbers are written as differences from the previous message in the same packet. A
    // new packet starts again from 0, so its first message carries the full number and the packet
    // can be read without an earlier one.
    Packet.LastSequence = 0;
}

// LastSequence goes back to 0 with the data; otherwise the next message would give its number
// relative to one that was thrown away.
void DropQueued(FConnectionInternals& Internals)
{
    for (FReliablePacket& Packet : Internals.ReliablePackets)
    {
        Packet.Data.Reset();
        Packet.LastSequence = 0;
    }
    Internals.UnreliablePacket.Reset();
}

// A held close takes effect once every stream it named has ended.
void FinishRemoteClose(UNetDriver& Driver, UNetConnection& Connection)
{
    FConnectionInternals& Internals = In(Connection);
    // If the close named streams 2 and 5, the mask is 36 (4 + 32) and the close waits until both
    // bits are in EndedStreams. A mask of 0 matches at once, so a close that names no stream is
    // not held.
    if (Internals.RemoteClose && (Internals.EndedStreams & Internals.RemoteClose->AwaitedStreams) ==
                                     Internals.RemoteClose->AwaitedStreams)
    {
        VNNetDriver::ForceRemoteClose(Driver, Connection);
    }
}
} // namespace

namespace VNNetDriver
{
const char* MessageName(ENetMessage Type)
{
    static const char* const Names[] = {"?",     "hello", "welcome", "join", "close", "ping",
                                        "pong",  "actor open", "actor update", "actor close",
                                        "destroy placed actor", "call", "stream end"};
    // The names stand in the order of ENetMessage's values, so a new type needs its name at the
    // same place. A value past the table gives "?" instead of reading beyond it.
    const size_t Index = static_cast<size_t>(Type);
    return Index < std::size(Names) ? Names[Index] : "?";
}

void SetState(UNetDriver& Driver, UNetConnection& Connection, ENetConnectionState State)
{
    In(Connection).State = State;
    // The tick measures the handshake timeouts from this time, so a change of state made here
    // starts a fresh allowance.
    In(Connection).StateSince = Driver.GetTime();
    // Once set it stays set, so after the close WasOpen still tells a connection that had opened
    // from a join that failed.
    In(Connection).bWasOpen = In(Connection).bWasOpen || State == ENetConnectionState::Open;
}

std::string DescribePlayer(UNetDriver& Driver, const UNetConnection& Connection)
{
    const FNetServerHooks& Hooks = Driver.Core().ServerHooks;
    const std::string Name = Hooks.PlayerName ? Hooks.PlayerName(Connection) : std::string();
    const std::string Address = Connection.GetRemoteAddress();
    return Name.empty() ? Address : Name + " (" + Address + ")";
}

void NotifyClosed(UNetDriver& Driver, UNetConnection& Connection)
{
    FConnectionInternals& Internals = In(Connection);
    // Several ways of closing end here, but the close is told once. The flag is set before the
    // hooks run, so a close they set off is not told again, and DropFinished waits for it before
    // it destroys the connection.
    if (Internals.bClosedNotified)
    {
        return;
    }
    Internals.bClosedNotified = true;
    FNetDriverCore& State = Driver.Core();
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
    // bShutDown is already true when the hook runs, so a Shutdown called from inside it returns at
    // once.
    if (State.ClientHooks.Closed)
    {
        State.ClientHooks.Closed(Driver, Internals.CloseReason);
    }
}

// The other side closed, or the link went.
void CloseFromRemote(UNetDriver& Driver, UNetConnection& Connection, const std::string& Reason, bool bLinkGone)
{
    FConnectionInternals& Internals = In(Connection);
    // A connection that is still Closing passes this test, so the reason and cause from the remote
    // side then replace the local ones.
    if (Internals.State == ENetConnectionState::Closed)
    {
        return;
    }
    Internals.CloseReason = Reason;
    Internals.CloseCause = bLinkGone ? ENetCloseCause::Lost : ENetCloseCause::Remote;
    Internals.RemoteClose.reset();
    DropQueued(Internals);
    // The state changes before the hooks are told, so they see a closed connection and FindByPeer
    // no longer returns it.
    SetState(Driver, Connection, ENetConnectionState::Closed);
    if (!bLinkGone && Driver.Core().Transport)
    {
        Driver.Core().Transport->Disconnect(Internals.Peer, false);
    }
    NotifyClosed(Driver, Connection);
}

void CloseOnDisconnect(UNetDriver& Driver, UNetConnection& Connection, bool bGoodbye)
{
    const FNetDriverCore& State = Driver.Core();
    // A client that is still Pending has not got through to the server, so this case comes first
    // and counts as Lost whatever bGoodbye says. On a server a Pending peer falls through to the
    // two cases below.
    if (!State.bServer && Connection.GetState() == ENetConnectionState::Pending)
    {
        CloseFromRemote(Driver, Connection, VNPrintf("Couldn't reach the server at %s.", State.ServerAddress.c_str()),
                        true);
    }
    else if (bGoodbye)
    {
        // It let the link go on purpose; only its close notice went missing on the way.
        CloseFromRemote(Driver, Connection, State.bServer ? "The player left." : "The server closed the connection.",
                        false);
    }
    else
    {
        CloseFromRemote(Driver, Connection, "The connection was lost.", true);
    }
}

// The tick calls this on a server after a flush leaves more than MaxUnacknowledgedBytes
// outstanding. The driver must have a transport. No close notice is queued, so the peer gets no
// reason from this side.
void DropUnresponsive(UNetDriver& Driver, UNetConnection& Connection)
{
    FConnectionInternals& Internals = In(Connection);
    const uint64 Backlog = Driver.Core().Transport->GetUnacknowledgedBytes(Internals.Peer);
    VN_LOG(LogNet, Warning, "Dropping %s: %llu bytes sent to it are still unacknowledged",
           DescribePlayer(Driver, Connection).c_str(), static_cast<unsigned long long>(Backlog));
    Internals.CloseReason = "The connection fell too far behind.";
    Internals.CloseCause = ENetCloseCause::TimedOut;
    DropQueued(Internals);
    SetState(Driver, Connection, ENetConnectionState::Closed);
    // At once: a goodbye after the backlog would wait for a peer that does not read.
    Driver.Core().Transport->Disconnect(Internals.Peer, false);
    NotifyClosed(Driver, Connection);
}

// Copies Payload into the packet being filled for its lane; it leaves when that packet is full or
// at the frame's flush. A Closed connection, or one without a driver, ignores the message, while a
// Closing one still takes it. Stream has no effect on the unreliable lane.
void Queue(UNetConnection& Connection, ENetLane Channel, ENetMessage Type, const FNetWriter& Payload, uint8 Stream)
{
    FConnectionInternals& Internals = In(Connection);
    if (Internals.State == ENetConnectionState::Closed || !Internals.Driver)
    {
        return;
    }
    if (Channel == ENetLane::Unreliable)
    {
        // Messages are not split over packets: a payload that leaves fewer than 16 bytes below
        // MaxPacketBytes is logged and dropped.
        if (Payload.Num() + 16 > VNNetLimits::MaxPacketBytes)
        {
            VN_LOG(LogNet, Error, "A %s message of %zu bytes is too large to send", MessageName(Type), Payload.Num());
            return;
        }
        FNetWriter& Packet = Internals.UnreliablePacket;
        // The packet goes out first if this message would take it past the target. An empty packet
        // skips the test, so a message larger than the target still gets a packet, and the next
        // message sends that one off.
        if (Packet.Num() > 0 && Packet.Num() + Payload.Num() + 11 > VNNetProtocol::UnreliablePacketTarget)
        {
            SendPacket(*Internals.Driver, Connection, Channel, Packet);
        }
        VNNetProtocol::AppendMessage(Packet, Type, Payload.GetData());
        return;
    }
    if (FNetWriter* Packet = StartReliableMessage(Connection, Type, Stream, Payload.Num()))
    {
        Packet->WriteBytes(Payload.GetData().data(), Payload.Num());
    }
}

// Writes the header and returns the packet for the caller to fill. The caller must write exactly
// PayloadBytes before anything else is queued on that stream, because the header has already been
// written for that size. Null means the message was refused and nothing was written.
FNetWriter* StartReliableMessage(UNetConnection& Connection, ENetMessage Type, uint8 Stream, size_t PayloadBytes)
{
    FConnectionInternals& Internals = In(Connection);
    if (Internals.State == ENetConnectionState::Closed || !Internals.Driver)
    {
        return nullptr;
    }
    if (PayloadBytes + 16 > VNNetLimits::MaxPacketBytes)
    {
        VN_LOG(LogNet, Error, "A %s message of %zu bytes is too large to send", MessageName(Type), PayloadBytes);
        return nullptr;
    }
    // An out-of-range stream falls back to stream 0 instead of indexing past the array.
    Stream = Stream < NetReliableStreams ? Stream : 0;
    FReliablePacket& Packet = Internals.ReliablePackets[Stream];
    if (Packet.Data.Num() > 0 && Packet.Data.Num() + PayloadBytes + 21 > VNNetProtocol::ReliablePacketTarget)
    {
        SendReliable(*Internals.Driver, Connection, Stream);
    }
    if (Stream != 0)
    {
        // QueueClose ends the streams marked here. Stream 0 is left out because it carries the
        // close itself.
        Internals.UsedStreams |= uint64(1) << Stream;
    }
    // One counter serves all streams, so the receiver can merge them back into sending order. In
    // fresh packets, message 7 on stream 1, 8 on stream 2 and 9 on stream 1 are written as 7, 8
    // and 2. The flush above has to come first, since it resets LastSequence.
    const uint64 Sequence = ++Internals.ReliableSequence;
    VNNetProtocol::AppendSequencedHeader(Packet.Data, Sequence - Packet.LastSequence, Type, PayloadBytes);
    Packet.LastSequence = Sequence;
    return &Packet.Data;
}

// Writes Id and Body straight into the packet without a temporary payload, so the size given must
// equal what the two writes add. Messages about one id share a stream, which keeps an actor's
// opening, updates and closing in order.
void QueueActorMessage(UNetConnection& Connection, ENetMessage Type, FNetId Id, std::span<const uint8> Body)
{
    if (FNetWriter* Packet = StartReliableMessage(Connection, Type, VNNetProtocol::StreamOfActor(Id),
                                                  FNetWriter::VarUIntBytes(Id) + Body.size()))
    {
        Packet->WriteVarUInt(Id);
        Packet->WriteBytes(Body.data(), Body.size());
    }
}

void QueueClose(UNetConnection& Connection, const std::string& Reason)
{
    FConnectionInternals& Internals = In(Connection);
    // Sent along as the mask of streams the peer should wait for: with streams 1 and 3 used it is
    // 10 (2 + 8), and each of the two gets a StreamEnd before the close is queued.
    const uint64 Ended = Internals.UsedStreams;
    for (uint8 Stream = 1; Stream < NetReliableStreams; ++Stream)
    {
        if (Ended & (uint64(1) << Stream))
        {
            Queue(Connection, ENetLane::Reliable, ENetMessage::StreamEnd, FNetWriter(), Stream);
        }
    }
    FNetWriter Payload;
    Payload.WriteString(Reason);
    // Without the mask a close reads as it always did: a refused older client still hears why.
    if (Ended != 0)
    {
        Payload.WriteVarUInt(Ended);
    }
    Queue(Connection, ENetLane::Reliable, ENetMessage::Close, Payload);
}

// Counts what waits in the packets being filled; bytes already handed to the transport are not
// included.
size_t QueuedBytes(const UNetConnection& Connection)
{
    const FConnectionInternals& Internals = Connection.Internals();
    size_t Bytes = Internals.UnreliablePacket.Num();
    for (const FReliablePacket& Packet : Internals.ReliablePackets)
    {
        Bytes += Packet.Data.Num();
    }
    return Bytes;
}

void FlushConnection(UNetDriver& Driver, UNetConnection& Connection)
{
    // The actors' streams first: a close on stream 0 then finds the streams it waits for ended.
    for (uint8 Stream = 1; Stream < NetReliableStreams; ++Stream)
    {
        SendReliable(Driver, Connection, Stream);
    }
    SendReliable(Driver, Connection, 0);
    SendPacket(Driver, Connection, ENetLane::Unreliable, In(Connection).UnreliablePacket);
}

bool ReceiveClose(UNetDriver& Driver, UNetConnection& Connection, FNetReader& Reader, const char* DefaultReason)
{
    std::string Reason;
    uint64 Awaited = 0;
    // The mask is optional: a message that stops after the reason awaits no streams. The bound
    // given to ReadVarUInt limits the value and not its single bits, so these are tested
    // separately. Bytes left over at the end make the message faulty.
    if (!Reader.ReadString(Reason, VNNetLimits::MaxOptionsBytes) ||
        (!Reader.AtEnd() && !Reader.ReadVarUInt(Awaited, VNNetProtocol::ActorStreamsMask)) ||
        (Awaited & ~VNNetProtocol::ActorStreamsMask) != 0 || !Reader.AtEnd())
    {
        return false;
    }
    FConnectionInternals& Internals = In(Connection);
    // A second close is refused, so the first reason and deadline stand.
    if (Internals.RemoteClose)
    {
        return false;
    }
    Internals.RemoteClose =
        FRemoteClose{Reason.empty() ? std::string(DefaultReason) : Reason, Awaited, Driver.GetTime() + RemoteCloseHoldSeconds};
    // The awaited streams may have ended before the close arrived, or none was named; then it
    // takes effect here. Otherwise a later StreamEnd finishes it, or the tick does once Until has
    // passed.
    FinishRemoteClose(Driver, Connection);
    return true;
}

bool ReceiveStreamEnd(UNetDriver& Driver, UNetConnection& Connection, uint8 Stream, FNetReader& Reader)
{
    // Stream 0 carries the close and cannot be ended; the upper bound keeps the shift below within
    // the streams there are.
    if (Stream == 0 || Stream >= NetReliableStreams || !Reader.AtEnd())
    {
        return false;
    }
    // Noted even when no close has come yet, because streams can overtake one another;
    // ReceiveClose looks at these bits later.
    In(Connection).EndedStreams |= uint64(1) << Stream;
    FinishRemoteClose(Driver, Connection);
    return true;
}

void ForceRemoteClose(UNetDriver& Driver, UNetConnection& Connection)
{
    FConnectionInternals& Internals = In(Connection);
    if (Internals.RemoteClose)
    {
        // Moved out first: CloseFromRemote takes the reason by reference and resets RemoteClose,
        // which would leave that reference pointing at a destroyed string.
        const std::string Reason = std::move(Internals.RemoteClose->Reason);
        CloseFromRemote(Driver, Connection, Reason, false);
    }
}

void NoteMalformed(UNetDriver& Driver, UNetConnection& Connection, const char* What)
{
    FConnectionInternals& Internals = In(Connection);
    ++Internals.Stats.MalformedPackets;
    // The tick takes 1 off this score per second, so scattered faults are forgiven and a burst is
    // not. With a limit of 3, the fourth malformed packet within one frame closes the connection.
    Internals.MalformedScore += 1.0f;
    VN_LOG(LogNet, Verbose, "Dropped a malformed packet (%s) from %s", What, Internals.RemoteAddress.c_str());
    // Close would ignore a second call by itself; testing the state here also keeps the warning
    // from being logged again.
    if (Internals.MalformedScore > Driver.MalformedPacketLimit && Internals.State != ENetConnectionState::Closing &&
        Internals.State != ENetConnectionState::Closed)
    {
        VN_LOG(LogNet, Warning, "Closing the connection to %s: it keeps sending malformed packets",
               Internals.RemoteAddress.c_str());
        Connection.Close("Too many malformed packets.");
    }
}
} // namespace VNNetDriver
