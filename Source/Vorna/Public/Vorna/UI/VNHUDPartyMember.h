// IVNHUDPartyMember: what the heads-up display reads of a player's party from
// its player state. The game's player state sits above the HUD and implements
// it; the HUD finds it on the player states of the game state's player list.
#pragma once
#include "Core/CoreTypes.h"

class APlayerState;

class IVNHUDPartyMember
{
public:
    virtual ~IVNHUDPartyMember() = default;
    // Equal keys: the same party.
    virtual int32 PartyKey() const = 0;
    // The player whose party invitation waits for an answer, or null.
    virtual const APlayerState* GetPendingInviter() const = 0;
};
