// IVNAdminChannel: what the admin panel needs of the local player's controller:
// the admin state, the admin calls to the server, the server's last reply and
// how many settings the server has changed. The game's player controller
// implements it (it sits above the user interface); the panel finds it on the
// controller it was opened for and owns nothing of it. Game thread only.
#pragma once
#include "Core/CoreTypes.h"

#include <string>

class IVNAdminChannel
{
public:
    virtual ~IVNAdminChannel() = default;
    virtual bool IsAdmin() const = 0;
    virtual void AdminLogin(const std::string& Password) = 0;
    virtual void AdminChange(const std::string& Key, const std::string& Value) = 0;
    // The empty key puts every setting back.
    virtual void AdminReset(const std::string& Key) = 0;
    virtual void AdminGoTo(const std::string& Gateway) = 0;
    // The text of the last ClientAdminSays; empty before the first.
    virtual const std::string& GetAdminReply() const = 0;
    // Entries of the game state's override list; 0 without a game state.
    virtual int32 GetChangedSettingCount() const = 0;
};
