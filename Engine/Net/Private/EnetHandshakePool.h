// The peers of a listening ENet host that have not said a valid hello yet, in
// the order they came: a pool of their own beside the seats, so that peers
// which finish ENet's handshake and then say nothing cannot keep players out.
// When the pool is full, or the host has no free peer left, the oldest of
// them makes room for a new connect request; one that has sent nothing for
// SilentSeconds goes as well. A peer leaves the pool once the driver confirms
// its hello. The pool only picks peers: the transport's state lets them go.
// Owned by that state; game thread only.
#pragma once
#include <enet/enet.h>

#include <cstddef>
#include <vector>

class FEnetHandshakePool
{
public:
    static constexpr size_t Capacity = 32;
    // ENet's handshake and a hello take a round trip and a half: a game says its hello well within this.
    static constexpr double SilentSeconds = 1.5;

    // Takes in the host's peers in use that it does not know yet (new arrivals, at Now), and forgets
    // those whose slot was let go or taken by another connection since.
    void NoteArrivals(ENetHost& Host, double Now);
    // The peer sent something.
    void Heard(const ENetPeer* Peer);
    // The peer said its hello: out of the pool for good (until its slot is used again).
    void Confirm(const ENetPeer* Peer);
    // The peer's slot was let go.
    void Forget(const ENetPeer* Peer);

    // The oldest peer of the pool when a new one would not fit (the pool full, or no free peer on
    // the host); null when it fits, or when every peer is confirmed.
    ENetPeer* ToMakeRoom(const ENetHost& Host) const;
    // Peers in the pool that have sent nothing since they came SilentSeconds ago or longer.
    std::vector<ENetPeer*> Silent(double Now) const;
    size_t Size() const { return Waiting.size(); }

private:
    struct FEntry
    {
        ENetPeer* Peer = nullptr;
        // A slot used again holds another connection: ENet's id of the one noted.
        enet_uint32 ConnectId = 0;
        double Since = 0.0;
        bool bHeard = false;
    };
    static bool StillHolds(const FEntry& Entry);
    bool Knows(const ENetPeer* Peer) const;

    std::vector<FEntry> Waiting; // oldest first
    std::vector<FEntry> Confirmed;
};
