/*
 * Answers questions about one connection and lets its user close it. The accessors read internal
 * state that the driver's own functions write, so the answers change as packets and ticks are
 * handled. Close queues a notice and marks the connection Closing; the driver's flush then sends
 * the notice, drops the peer and moves the state on to Closed.
 */
#include "Net/NetConnection.h"

#include "NetDriverInternals.h"

#include "World/Actor.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UNetConnection)

UNetConnection::UNetConnection() : InternalState(std::make_unique<FConnectionInternals>())
{
}

UNetConnection::~UNetConnection() = default;

UNetDriver* UNetConnection::GetDriver() const
{
    return InternalState->Driver;
}

ENetConnectionState UNetConnection::GetState() const
{
    return InternalState->State;
}

const std::string& UNetConnection::GetRequestOptions() const
{
    return InternalState->RequestOptions;
}

uint32 UNetConnection::GetRemoteNetworkVersion() const
{
    return InternalState->RemoteNetworkVersion;
}

std::string UNetConnection::GetRemoteAddress(bool bWithPort) const
{
    const std::string& Address = InternalState->RemoteAddress;
    if (bWithPort)
    {
        return Address;
    }
    // The last colon starts the port: "host:7777" gives "host", and an address without a colon
    // comes back whole.
    const size_t Colon = Address.rfind(':');
    return Colon == std::string::npos ? Address : Address.substr(0, Colon);
}

FVector UNetConnection::GetViewLocation() const
{
    if (ViewLocation)
    {
        return ViewLocation();
    }
    // With no view callback the owning actor's location stands in, or the origin when there is no
    // such actor.
    const AActor* Owning = GetOwningActor();
    return Owning ? Owning->GetActorLocation() : FVector(0.0, 0.0, 0.0);
}

void UNetConnection::Close(const std::string& Reason)
{
    FConnectionInternals& Internals = *InternalState;
    // A repeated call changes nothing, so the first reason stands and one notice is queued.
    if (Internals.State == ENetConnectionState::Closing || Internals.State == ENetConnectionState::Closed)
    {
        return;
    }
    Internals.CloseReason = Reason;
    Internals.CloseCause = ENetCloseCause::Local;
    VNNetDriver::QueueClose(*this, Reason);
    Internals.State = ENetConnectionState::Closing;
}

const std::string& UNetConnection::GetCloseReason() const
{
    return InternalState->CloseReason;
}

ENetCloseCause UNetConnection::GetCloseCause() const
{
    return InternalState->CloseCause;
}

bool UNetConnection::WasOpen() const
{
    return InternalState->bWasOpen;
}

double UNetConnection::GetAverageRtt() const
{
    return InternalState->AverageRtt;
}

const FNetConnectionStats& UNetConnection::GetStats() const
{
    return InternalState->Stats;
}
