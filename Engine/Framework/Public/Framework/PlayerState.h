// APlayerState: what everyone may know of one player — a unique player id
// (never negative) and a name. Made by the game mode for each controller.
#pragma once
#include "World/Actor.h"

#include <string>

class APlayerState : public AActor
{
    VN_CLASS(APlayerState, AActor)
public:
    APlayerState();

    int32 GetPlayerId() const { return PlayerId; }
    void SetPlayerId(int32 Id) { PlayerId = Id; }
    const std::string& GetPlayerName() const { return PlayerName; }
    virtual void SetPlayerName(const std::string& Name) { PlayerName = Name; }
    bool IsSpectator() const { return bIsSpectator; }
    void SetIsSpectator(bool bSpectator) { bIsSpectator = bSpectator; }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // The next id handed out in this process.
    static int32 TakeNextPlayerId();

private:
    int32 PlayerId = 0;
    std::string PlayerName;
    bool bIsSpectator = false;
};
