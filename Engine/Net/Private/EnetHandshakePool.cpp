/*
 * Sorts a host's peers in use into Waiting and Confirmed, each noted by its slot and connect id.
 * NoteArrivals has to run before ToMakeRoom or Silent, so that both choose from current entries.
 * Confirm moves a peer across, and Forget takes it out of both lists.
 */
#include "EnetHandshakePool.h"

#include <algorithm>

bool FEnetHandshakePool::StillHolds(const FEntry& Entry)
{
    return Entry.Peer->state != ENET_PEER_STATE_DISCONNECTED && Entry.Peer->connectID == Entry.ConnectId;
}

bool FEnetHandshakePool::Knows(const ENetPeer* Peer) const
{
    const auto Same = [Peer](const FEntry& Entry) { return Entry.Peer == Peer && Entry.ConnectId == Peer->connectID; };
    return std::any_of(Waiting.begin(), Waiting.end(), Same) || std::any_of(Confirmed.begin(), Confirmed.end(), Same);
}

void FEnetHandshakePool::NoteArrivals(ENetHost& Host, double Now)
{
    // Stale entries go first: Confirm and Forget match by slot alone, so an old entry could be
    // taken for the slot's new connection.
    std::erase_if(Waiting, [](const FEntry& Entry) { return !StillHolds(Entry); });
    std::erase_if(Confirmed, [](const FEntry& Entry) { return !StillHolds(Entry); });
    for (ENetPeer* Peer = Host.peers; Peer < Host.peers + Host.peerCount; ++Peer)
    {
        if (Peer->state != ENET_PEER_STATE_DISCONNECTED && !Knows(Peer))
        {
            Waiting.push_back(FEntry{Peer, Peer->connectID, Now, false});
        }
    }
}

void FEnetHandshakePool::Heard(const ENetPeer* Peer)
{
    for (FEntry& Entry : Waiting)
    {
        Entry.bHeard = Entry.bHeard || Entry.Peer == Peer;
    }
}

void FEnetHandshakePool::Confirm(const ENetPeer* Peer)
{
    const auto Found = std::find_if(Waiting.begin(), Waiting.end(), [Peer](const FEntry& Entry) { return Entry.Peer == Peer; });
    if (Found != Waiting.end())
    {
        Confirmed.push_back(*Found);
        Waiting.erase(Found);
    }
    else if (!Knows(Peer))
    {
        // Confirmed before NoteArrivals saw it: noting it here keeps the next scan from putting it
        // in Waiting. A repeated Confirm adds nothing.
        Confirmed.push_back(FEntry{const_cast<ENetPeer*>(Peer), Peer->connectID, 0.0, true});
    }
}

void FEnetHandshakePool::Forget(const ENetPeer* Peer)
{
    const auto Same = [Peer](const FEntry& Entry) { return Entry.Peer == Peer; };
    std::erase_if(Waiting, Same);
    std::erase_if(Confirmed, Same);
}

ENetPeer* FEnetHandshakePool::ToMakeRoom(const ENetHost& Host) const
{
    const bool bFreePeer = std::any_of(Host.peers, Host.peers + Host.peerCount,
                                       [](const ENetPeer& Peer) { return Peer.state == ENET_PEER_STATE_DISCONNECTED; });
    // With a free peer, 31 waiting gives null and 32 gives the oldest. Confirmed peers are not
    // picked, even on a full host.
    if (Waiting.empty() || (bFreePeer && Waiting.size() < Capacity))
    {
        return nullptr;
    }
    return Waiting.front().Peer;
}

std::vector<ENetPeer*> FEnetHandshakePool::Silent(double Now) const
{
    // A separate list, because the caller's LetPeerGo calls Forget, which erases from Waiting
    // during its loop.
    std::vector<ENetPeer*> Found;
    for (const FEntry& Entry : Waiting)
    {
        if (!Entry.bHeard && Now - Entry.Since >= SilentSeconds)
        {
            Found.push_back(Entry.Peer);
        }
    }
    return Found;
}
