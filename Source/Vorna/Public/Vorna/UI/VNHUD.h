// AVNHUD: the heads-up display of one local player controller in the world map.
// It draws the smithy overlay on the canvas each frame and hosts one menu at a
// time on the game viewport (z-order 100): the pause menu, the destination
// picker and the forge picker. Opening one lets go of the character's held
// inputs and gives the menu the keyboard and the cursor; closing it saves the
// player's preferences and gives the game its input back. The HUD owns the
// open widget; the widgets hold the HUD only through their close callbacks.
#pragma once
#include "Vorna/Characters/VNCharacterMenus.h"
#include "Vorna/Crafting/VNSmithyMenus.h"

#include "Framework/HUD.h"

#include <functional>
#include <memory>
#include <vector>

class SWidget;

class AVNHUD : public AHUD, public IVNCharacterMenus, public IVNSmithyMenus
{
    VN_CLASS(AVNHUD, AHUD)
public:
    static constexpr int32 WidgetZOrder = 100;

    void EndPlay(EEndPlayReason Reason) override;
    void DrawHUD() override;

    void OpenMenu() override;
    // The admin panel arrives with its own screen; F12 does nothing until then.
    void OpenAdminPanel() override {}
    void OpenDestinationMenu(AVNGateway* Gateway, const std::vector<AVNGateway*>& Destinations) override;
    void OpenForgeMenu(AVNSmithy* Smithy) override;

    // The close callback of every hosted widget.
    void OnWidgetClosed();
    // Saves the preferences, then quits through the owning player.
    void Quit();
    const std::shared_ptr<SWidget>& GetOpenWidget() const { return OpenWidgetPtr; }

private:
    // No widget open, an owning player and a viewport.
    bool CanOpenWidget() const;
    void ReleaseHeldInputs() const;
    void OpenWidget(std::shared_ptr<SWidget> Widget);
    std::function<void()> CloseCallback();

    std::shared_ptr<SWidget> OpenWidgetPtr;
};
