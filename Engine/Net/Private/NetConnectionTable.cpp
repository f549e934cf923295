// The driver's connections: found by peer or by the player they carry, and
// let go once finished.
#include "NetConnectionTable.h"

#include "NetConnectionInternals.h"

#include "World/Actor.h"

UNetConnection* FNetConnectionTable::FindByPeer(FNetPeer Peer) const
{
    for (UNetConnection* Connection : Connections)
    {
        if (Connection->Internals().Peer == Peer && !Connection->IsClosed())
        {
            return Connection;
        }
    }
    return nullptr;
}

UNetConnection* FNetConnectionTable::FindOwning(const AActor* Top) const
{
    for (UNetConnection* Connection : Connections)
    {
        if (!Connection->IsClosed() && Connection->GetOwningActor() == Top)
        {
            return Connection;
        }
    }
    return nullptr;
}

void FNetConnectionTable::DropFinished()
{
    std::vector<UNetConnection*> Kept;
    for (UNetConnection* Connection : Connections)
    {
        if (Connection->IsClosed() && Connection->Internals().bClosedNotified && !Connection->GetOwningActor())
        {
            Connection->DestroyObject();
        }
        else
        {
            Kept.push_back(Connection);
        }
    }
    Connections.swap(Kept);
}
