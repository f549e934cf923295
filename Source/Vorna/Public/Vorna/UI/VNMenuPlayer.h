// What the in-game menus ask of a player and of the players around them. The
// player controller and player state (in the Game area, above this one)
// implement these; a menu reaches them by casting its controller and the game
// state's player states, and owns nothing of them.
#pragma once
#include "Core/CoreTypes.h"

#include <string>

class APlayerState;

// A player's state as the party rows see it.
class IVNPartyMember
{
public:
    virtual ~IVNPartyMember() = default;
    // Two members with equal keys are in one party.
    virtual int32 GetPartyKey() const = 0;
    // The player whose invitation waits; null when none does.
    virtual APlayerState* GetPendingInviter() const = 0;
    // Another player shares this one's party.
    virtual bool HasPartyMates() const = 0;
};

// The local player's controller as the menus use it: each call runs in place with
// authority and goes to the server otherwise, which checks it again.
class IVNMenuPlayer
{
public:
    virtual ~IVNMenuPlayer() = default;
    virtual bool IsMenuAdmin() const = 0;
    virtual void RequestSettingChange(const std::string& Key, const std::string& Value) = 0;
    virtual void RequestLevel(int32 Level) = 0;
    virtual void RequestInvite(APlayerState* Who) = 0;
    virtual void RequestAnswerInvite(bool bAccept) = 0;
    virtual void RequestLeaveParty() = 0;
};
