/*
 * Switches a player controller between game only, UI only and game with UI. Each overload sets the
 * controller's own flag first and then, where there is a local viewport, the viewport's mode and
 * keyboard focus.
 */
#include "UI/InputMode.h"

#include "UI/GameViewport.h"

#include "Framework/PlayerController.h"

namespace
{
FGameViewport* LocalViewport(const APlayerController& Controller)
{
    // A controller that is not local gets null, so its mode change stays in its own flag and
    // leaves this machine's focus alone.
    return Controller.IsLocalController() ? FGameViewport::Get() : nullptr;
}
} // namespace

namespace VNInputMode
{
void SetInputMode(APlayerController& Controller, const FInputModeGameOnly&)
{
    Controller.bUIOnlyInput = false;
    if (FGameViewport* Viewport = LocalViewport(Controller))
    {
        Viewport->SetGameAndUI(false);
        Viewport->GetWidgets().SetKeyboardFocus(nullptr);
    }
}

void SetInputMode(APlayerController& Controller, const FInputModeUIOnly& Mode)
{
    Controller.bUIOnlyInput = true;
    if (FGameViewport* Viewport = LocalViewport(Controller))
    {
        Viewport->SetGameAndUI(false);
        Viewport->GetWidgets().SetKeyboardFocus(Mode.WidgetToFocus);
    }
}

void SetInputMode(APlayerController& Controller, const FInputModeGameAndUI& Mode)
{
    Controller.bUIOnlyInput = false;
    if (FGameViewport* Viewport = LocalViewport(Controller))
    {
        Viewport->SetGameAndUI(true);
        Viewport->GetWidgets().SetKeyboardFocus(Mode.WidgetToFocus);
    }
}
} // namespace VNInputMode
