#include "Vorna/UI/VNHUD.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/UI/SVNAdminPanel.h"

#include "UI/GameViewport.h"
#include "UI/InputMode.h"

#include "Framework/PlayerController.h"

#include "Object/Reflection.h"
#include "Object/WeakObjectPtr.h"

VN_IMPLEMENT_CLASS(AVNHUD)

void AVNHUD::OpenAdminPanel()
{
    APlayerController* Owner = GetOwningPlayerController();
    if (!Owner || !FGameViewport::Get())
    {
        return;
    }
    if (OpenWidget)
    {
        CloseWidget();
    }
    else if (AVNCharacter* Character = Cast<AVNCharacter>(Owner->GetPawn()))
    {
        Character->ReleaseHeldInputs();
    }
    TWeakObjectPtr<AVNHUD> Self(this);
    ShowWidget(std::make_shared<SVNAdminPanel>(TWeakObjectPtr<APlayerController>(Owner), [Self] {
        if (AVNHUD* HUD = Self.Get())
        {
            HUD->OnWidgetClosed();
        }
    }));
}

void AVNHUD::ShowWidget(std::shared_ptr<SWidget> Widget)
{
    OpenWidget = std::move(Widget);
    FGameViewport::Get()->AddViewportWidgetContent(OpenWidget, WidgetZOrder);
    APlayerController* Owner = GetOwningPlayerController();
    Owner->bShowMouseCursor = true;
    VNInputMode::SetInputMode(*Owner, FInputModeUIOnly().SetWidgetToFocus(OpenWidget));
}

void AVNHUD::CloseWidget()
{
    if (FGameViewport* Viewport = FGameViewport::Get(); Viewport && OpenWidget)
    {
        Viewport->RemoveViewportWidgetContent(OpenWidget);
    }
    OpenWidget.reset();
}

void AVNHUD::OnWidgetClosed()
{
    if (!OpenWidget)
    {
        return;
    }
    CloseWidget();
    if (APlayerController* Owner = GetOwningPlayerController())
    {
        Owner->bShowMouseCursor = false;
        VNInputMode::SetInputMode(*Owner, FInputModeGameOnly());
    }
}

void AVNHUD::EndPlay(EEndPlayReason Reason)
{
    CloseWidget();
    AHUD::EndPlay(Reason);
}
