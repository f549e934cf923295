// Vorna::MenuDraw: puts an FVNMenuList on screen with the widget kit inside a
// hosted widget's Draw: a full-screen shade, then a centred panel of a fixed
// width holding the items (scrolling past MaxHeight). Actions run after the
// frame's items are drawn, so a click that rebuilds or closes the menu never
// pulls the list out from under the loop. FVNMenuDrawState keeps what the kit
// needs between frames (the text boxes' texts); the widget owns it.
#pragma once
#include "Vorna/UI/VNMenuItems.h"

#include "UI/Widgets.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct FVNMenuPanelStyle
{
    const char* Id = "Menu";
    float ShadeAlpha = 0.35f;
    float Width = 560.0f;
    float PadX = 30.0f;
    float PadY = 24.0f;
    // The most the items take (without the padding); 0: as tall as the window lets them. The panel
    // never passes the window's edges: its items scroll, with a bar.
    float MaxHeight = 0.0f;
};

struct FVNMenuDrawState
{
    // Bumped by the widget whenever it rebuilds its list: the text boxes start again from their items.
    uint32 ListVersion = 0;
    uint32 DrawnVersion = ~0u;
    // Boxes at this index and after start again on a rebuild; those above keep what was typed.
    size_t ResetFrom = 0;
    std::map<size_t, std::unique_ptr<FEditableText>> Buffers;
    // Drawn once: a new menu starts scrolled to its top.
    bool bOpened = false;
    // Where each item was drawn last frame (left, top, right, bottom in pixels), in list order.
    std::vector<std::array<float, 4>> ItemRects;
};

namespace Vorna::MenuDraw
{
void DrawPanel(const FVNMenuPanelStyle& Style, const FVNMenuList& List, FVNMenuDrawState& State, float SizeX,
               float SizeY);
}
