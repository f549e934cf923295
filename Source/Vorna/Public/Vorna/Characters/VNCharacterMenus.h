// IVNCharacterMenus: the menus a player's keys open, as the character sees
// them. The heads-up display sits above the character and implements it; the
// character finds it on its player controller's HUD and owns nothing of it.
#pragma once
#include <vector>

class AVNGateway;

class IVNCharacterMenus
{
public:
    virtual ~IVNCharacterMenus() = default;
    virtual void OpenMenu() = 0;
    virtual void OpenAdminPanel() = 0;
    // The destination picker for Gateway; the choice comes back as the traveller's use of it.
    virtual void OpenDestinationMenu(AVNGateway* /*Gateway*/, const std::vector<AVNGateway*>& /*Destinations*/) {}
};
