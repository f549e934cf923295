// The driver's connections: found by peer or by the player they carry, and
// let go once finished.
#include "NetConnectionTable.h"

#include "NetConnectionInternals.h"

#include "World/Actor.h"

UNetConnection* FNetConnectionTable::FindByPeer(FNetPeer Peer) const
{
    const auto Serves = [Peer](const UNetConnection* Connection) {
        return Connection->Internals().Peer == Peer && !Connection->IsClosed();
    };
    if (const auto Found = PeerFound.find(Peer); Found != PeerFound.end() && Serves(Found->second))
    {
        return Found->second;
    }
    for (UNetConnection* Connection : Connections)
    {
        if (Serves(Connection))
        {
            // Peers that came and went leave their entries until there are too many.
            if (PeerFound.size() > 2 * Connections.size() + 16)
            {
                PeerFound.clear();
            }
            PeerFound[Peer] = Connection;
            return Connection;
        }
    }
    return nullptr;
}

UNetConnection* FNetConnectionTable::FindOwning(const AActor* Top) const
{
    const auto Owns = [Top](const UNetConnection* Connection) {
        return !Connection->IsClosed() && Connection->GetOwningActor() == Top;
    };
    if (const auto Found = OwningFound.find(Top); Found != OwningFound.end() && Owns(Found->second))
    {
        return Found->second;
    }
    for (UNetConnection* Connection : Connections)
    {
        if (Owns(Connection))
        {
            // Owners that came and went leave their entries until there are too many.
            if (OwningFound.size() > 2 * Connections.size() + 16)
            {
                OwningFound.clear();
            }
            OwningFound[Top] = Connection;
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
    if (Kept.size() != Connections.size())
    {
        OwningFound.clear();
        PeerFound.clear();
    }
    Connections.swap(Kept);
}
