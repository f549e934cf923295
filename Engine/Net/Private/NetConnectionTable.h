// FNetConnectionTable: a net driver's connections, in the order they came:
// one per client on a server, the one to the server on a client. The driver
// owns the table and the connections' objects; a connection leaves the table
// once it is closed, its close told and nothing plays through it.
#pragma once
#include "Net/NetTransport.h"

#include <unordered_map>
#include <vector>

class AActor;
class UNetConnection;

class FNetConnectionTable
{
public:
    const std::vector<UNetConnection*>& All() const { return Connections; }
    void Add(UNetConnection& Connection) { Connections.push_back(&Connection); }
    // The connection (not closed) whose transport peer is Peer; null for none. Asked for every
    // packet: the answer is kept and checked on the next ask (a transport gives a peer's id to a new
    // connection once the old one closed), not searched for.
    UNetConnection* FindByPeer(FNetPeer Peer) const;
    // The connection (not closed) whose owning actor is Top (a top owner); null for none. Asked for
    // every call an actor sends to its owner: the answer is kept and checked, not searched for.
    UNetConnection* FindOwning(const AActor* Top) const;
    // Closed connections whose close was told and that no actor plays through are destroyed.
    void DropFinished();

private:
    std::vector<UNetConnection*> Connections;
    // What FindOwning last found for each top owner, and FindByPeer for each peer; forgotten when a
    // connection goes.
    mutable std::unordered_map<const AActor*, UNetConnection*> OwningFound;
    mutable std::unordered_map<FNetPeer, UNetConnection*> PeerFound;
};
