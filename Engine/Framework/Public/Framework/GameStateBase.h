// AGameStateBase: the state of the game everyone may know: the player states
// and the server's world time. The server publishes its time ten times a
// second; a client adds half the round trip and eases its offset toward that,
// never letting the time it reports run backwards.
#pragma once
#include "World/Actor.h"

#include "Object/Replicated.h"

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
    // Clients: server time = local world time + this offset (smoothed).
    double ServerWorldTimeSecondsDelta = 0.0;
    // Seconds between the server's publications of its time.
    static constexpr double ServerWorldTimeUpdatePeriod = 0.1;
    // An offset error above this is taken at once (a join, a long stall); smaller ones are eased.
    static constexpr double ServerWorldTimeSnapSeconds = 1.0;

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason Reason) override;

protected:
    // The server's world time when it last published it.
    TReplicated<double> ReplicatedWorldTimeSeconds = 0.0;
    virtual void OnRep_ReplicatedWorldTimeSeconds();

private:
    void EaseServerTimeOffset(float DeltaSeconds);

    double TargetServerTimeDelta = 0.0;
    bool bHasServerTimeSample = false;
    double NextServerTimePublish = 0.0;
};
