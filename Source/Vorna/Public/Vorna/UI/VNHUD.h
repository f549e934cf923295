// AVNHUD: the heads-up display of one local player controller in the world map.
// It holds no widgets yet; menus and overlays arrive with the user interface,
// so the menus the character's keys open do nothing for now.
#pragma once
#include "Vorna/Characters/VNCharacterMenus.h"

#include "Framework/HUD.h"

class AVNHUD : public AHUD, public IVNCharacterMenus
{
    VN_CLASS(AVNHUD, AHUD)
public:
    void OpenMenu() override {}
    void OpenAdminPanel() override {}
};
