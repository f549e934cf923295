// IVNMenuPlayer: what the in-game menus ask of the local player's controller.
// The player controller (in the Game area, above this one) implements it; a
// menu reaches it by casting its controller and owns nothing of it. The party
// rows read the player states through IVNHUDPartyMember.
#pragma once
#include "Core/CoreTypes.h"

#include <string>

class APlayerState;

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
