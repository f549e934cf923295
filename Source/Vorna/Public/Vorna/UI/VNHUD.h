// AVNHUD: the heads-up display of one local player controller in the world map,
// and the one owner of the widget it hosts over the world (one at a time, at
// z-order 100, with UI-only input and the cursor while it is open). For now it
// hosts the admin panel (F12); the menu key's pause menu does nothing yet.
#pragma once
#include "Vorna/Characters/VNCharacterMenus.h"

#include "Framework/HUD.h"

#include <memory>

class SWidget;

class AVNHUD : public AHUD, public IVNCharacterMenus
{
    VN_CLASS(AVNHUD, AHUD)
public:
    static constexpr int32 WidgetZOrder = 100;

    void OpenMenu() override {}
    void OpenAdminPanel() override;
    // The open widget asks to go: it leaves the viewport and the game gets the input back.
    void OnWidgetClosed();
    const std::shared_ptr<SWidget>& GetOpenWidget() const { return OpenWidget; }
    void EndPlay(EEndPlayReason Reason) override;

private:
    void CloseWidget();
    void ShowWidget(std::shared_ptr<SWidget> Widget);

    std::shared_ptr<SWidget> OpenWidget;
};
