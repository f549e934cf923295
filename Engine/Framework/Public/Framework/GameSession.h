// AGameSession: the server's seats: how many players may join and how one is
// turned away.
#pragma once
#include "World/Actor.h"

#include <string>

class APlayerController;

class AGameSession : public AActor
{
    VN_CLASS(AGameSession, AActor)
public:
    // From the engine ini ([/Script/Engine.GameSession] MaxPlayers); 16 when not given.
    int32 MaxPlayers = 16;
    // Players behind one IP address (a household, a LAN party, a carrier's NAT), from the engine
    // ini (MaxPlayersPerAddress); 0 when not given: no limit of its own, the seats hold them all.
    int32 MaxPlayersPerAddress = 0;

    void PostInitializeComponents() override;
    bool AtCapacity(int32 NumPlayers) const { return MaxPlayers > 0 && NumPlayers >= MaxPlayers; }
    // Sends the reason to the player's machine, then drops its connection. A local player
    // cannot be kicked: false.
    virtual bool KickPlayer(APlayerController* KickedPlayer, const std::string& KickReason);
};
