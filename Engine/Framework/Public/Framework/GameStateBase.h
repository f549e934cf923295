// AGameStateBase: the state of the game everyone may know: the player states
// and the server's world time (clients smooth it from what the server sends).
#pragma once
#include "World/Actor.h"

#include <vector>

class APlayerState;

class AGameStateBase : public AActor
{
    VN_CLASS(AGameStateBase, AActor)
public:
    AGameStateBase();

    std::vector<APlayerState*> PlayerArray;
    void AddPlayerState(APlayerState* State);
    void RemovePlayerState(APlayerState* State);

    // The server's world time; on the server itself the world's own time.
    virtual double GetServerWorldTimeSeconds() const;
    // Set by the net layer on clients: server time = local world time + offset.
    double ServerWorldTimeSecondsDelta = 0.0;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
};
