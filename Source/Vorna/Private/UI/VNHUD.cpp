#include "Vorna/UI/VNHUD.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/UI/VNDestinationMenu.h"
#include "Vorna/UI/VNForgeMenu.h"
#include "Vorna/UI/VNForgeOverlay.h"
#include "Vorna/UI/VNMenu.h"

#include "UI/GameViewport.h"
#include "UI/InputMode.h"

#include "Framework/Canvas.h"
#include "Framework/PlayerController.h"

#include "Object/Reflection.h"
#include "Object/WeakObjectPtr.h"

VN_IMPLEMENT_CLASS(AVNHUD)

void AVNHUD::EndPlay(EEndPlayReason Reason)
{
    if (OpenWidgetPtr)
    {
        if (FGameViewport* Viewport = FGameViewport::Get())
        {
            Viewport->RemoveViewportWidgetContent(OpenWidgetPtr);
        }
        OpenWidgetPtr.reset();
    }
    AHUD::EndPlay(Reason);
}

void AVNHUD::DrawHUD()
{
    if (const auto* Character = Cast<AVNCharacter>(GetOwningPawn()))
    {
        Vorna::ForgeOverlay::Draw(*Canvas, *Character, Canvas->GetSizeX(), Canvas->GetSizeY());
    }
}

bool AVNHUD::CanOpenWidget() const
{
    return !OpenWidgetPtr && GetOwningPlayerController() && FGameViewport::Get();
}

void AVNHUD::ReleaseHeldInputs() const
{
    if (auto* Character = Cast<AVNCharacter>(GetOwningPawn()))
    {
        Character->ReleaseHeldInputs();
    }
}

std::function<void()> AVNHUD::CloseCallback()
{
    const TWeakObjectPtr<AVNHUD> Self = this;
    return [Self] {
        if (AVNHUD* HUD = Self.Get())
        {
            HUD->OnWidgetClosed();
        }
    };
}

void AVNHUD::OpenWidget(std::shared_ptr<SWidget> Widget)
{
    APlayerController* Player = GetOwningPlayerController();
    OpenWidgetPtr = std::move(Widget);
    FGameViewport::Get()->AddViewportWidgetContent(OpenWidgetPtr, WidgetZOrder);
    VNInputMode::SetInputMode(*Player, FInputModeUIOnly().SetWidgetToFocus(OpenWidgetPtr));
    Player->bShowMouseCursor = true;
}

void AVNHUD::OnWidgetClosed()
{
    SavePlayerPrefs();
    if (!OpenWidgetPtr)
    {
        return;
    }
    // Kept alive until the end of this call: the widget may be closing itself from its own handler.
    const std::shared_ptr<SWidget> Closing = std::move(OpenWidgetPtr);
    if (FGameViewport* Viewport = FGameViewport::Get())
    {
        Viewport->RemoveViewportWidgetContent(Closing);
    }
    if (APlayerController* Player = GetOwningPlayerController())
    {
        VNInputMode::SetInputMode(*Player, FInputModeGameOnly());
        Player->bShowMouseCursor = false;
    }
}

void AVNHUD::Quit()
{
    SavePlayerPrefs();
    if (APlayerController* Player = GetOwningPlayerController())
    {
        Player->ConsoleCommand("exit");
    }
}

void AVNHUD::OpenMenu()
{
    if (!CanOpenWidget())
    {
        return;
    }
    ReleaseHeldInputs();
    SVNMenu::FArguments Args;
    Args.OwningPlayer = GetOwningPlayerController();
    Args.OnClosed = CloseCallback();
    const TWeakObjectPtr<AVNHUD> Self = this;
    Args.OnQuit = [Self] {
        if (AVNHUD* HUD = Self.Get())
        {
            HUD->Quit();
        }
    };
    Args.OnOpenAdminPanel = [Self] {
        if (AVNHUD* HUD = Self.Get())
        {
            HUD->OnWidgetClosed();
            HUD->OpenAdminPanel();
        }
    };
    OpenWidget(std::make_shared<SVNMenu>(std::move(Args)));
}

void AVNHUD::OpenDestinationMenu(AVNGateway* Gateway, const std::vector<AVNGateway*>& Destinations)
{
    if (!CanOpenWidget() || !Gateway)
    {
        return;
    }
    ReleaseHeldInputs();
    SVNDestinationMenu::FArguments Args;
    Args.OwningPlayer = GetOwningPlayerController();
    Args.Gateway = Gateway;
    Args.Destinations.assign(Destinations.begin(), Destinations.end());
    Args.OnClosed = CloseCallback();
    OpenWidget(std::make_shared<SVNDestinationMenu>(std::move(Args)));
}

void AVNHUD::OpenForgeMenu(AVNSmithy* Smithy)
{
    if (!CanOpenWidget() || !Smithy)
    {
        return;
    }
    ReleaseHeldInputs();
    SVNForgeMenu::FArguments Args;
    Args.Owner = GetOwningPlayerController();
    Args.Smithy = Smithy;
    Args.OnClosed = CloseCallback();
    OpenWidget(std::make_shared<SVNForgeMenu>(std::move(Args)));
}
