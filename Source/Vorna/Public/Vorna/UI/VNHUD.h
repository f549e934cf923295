// AVNHUD: the heads-up display of one local player controller in the world map.
// It holds no widgets yet; menus and overlays arrive with the user interface.
#pragma once
#include "Framework/HUD.h"

class AVNHUD : public AHUD
{
    VN_CLASS(AVNHUD, AHUD)
};
