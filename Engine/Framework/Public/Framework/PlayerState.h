// APlayerState: what everyone may know of one player — a unique player id
// (never negative) and a bounded name. Made by the game mode for each controller.
#pragma once
#include "World/Actor.h"

#include "Object/Replicated.h"

#include <string>

class APlayerState : public AActor
{
    VN_CLASS(APlayerState, AActor)
public:
    APlayerState();

    int32 GetPlayerId() const { return PlayerId; }
    void SetPlayerId(int32 Id) { PlayerId = Id; }
    const std::string& GetPlayerName() const { return PlayerName; }
    // A name is at most this long; a longer one is cut (with a warning) at a character's start.
    static constexpr size_t MaxPlayerNameBytes = 256;
    virtual void SetPlayerName(const std::string& Name);
    bool IsSpectator() const { return bIsSpectator; }
    void SetIsSpectator(bool bSpectator) { bIsSpectator = bSpectator; }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // The next id handed out in this process.
    static int32 TakeNextPlayerId();

private:
    TReplicated<int32> PlayerId = 0;
    TReplicated<std::string> PlayerName;
    TReplicated<bool> bIsSpectator = false;
};
