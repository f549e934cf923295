#include "Vorna/UI/VNHUD.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/UI/VNHostedWidgets.h"

#include "UI/GameViewport.h"
#include "UI/InputMode.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/GameplayStatics.h"
#include "Framework/PlayerController.h"

#include "Object/Reflection.h"

// Shows one menu at a time over the game for the local player and gives control back when it
// closes. The Open methods build a widget with a maker from HostedWidgets and hand it to
// OpenWidget, which puts it in the viewport, moves input to it and may pause. The widget reports
// back through the callbacks of MakeWidgetArgs, and OnWidgetClosed undoes those steps.
// OpenWidgetPtr marks whether something is open, and the Open methods test it first.
VN_IMPLEMENT_CLASS(AVNHUD)
VN_EXEC(AVNHUD, ShowHUD)

FGameViewport* AVNHUD::GetGameViewport() const
{
    const APlayerController* Player = GetOwningPlayerController();
    // Null for a player who isn't controlled on this machine, so no menu can open here on their
    // behalf.
    return GetWorld() && Player && Player->IsLocalController() ? FGameViewport::Get() : nullptr;
}

bool AVNHUD::CanHost() const
{
    return GetOwningPlayerController() && GetGameViewport();
}

void AVNHUD::ReleaseOwnersHeldInputs() const
{
    if (auto* Character = Cast<AVNCharacter>(GetOwningPawn()))
    {
        Character->ReleaseHeldInputs();
    }
}

FVNHostedWidgetArgs AVNHUD::MakeWidgetArgs()
{
    // The callbacks hold the HUD weakly because a widget may outlive it; they then do nothing.
    const TWeakObjectPtr<AVNHUD> Self(this);
    FVNHostedWidgetArgs Args;
    Args.OwningPlayer = GetOwningPlayerController();
    Args.OnClosed = [Self] {
        if (AVNHUD* HUD = Self.Get())
        {
            HUD->OnWidgetClosed();
        }
    };
    Args.OnQuit = [Self] {
        if (AVNHUD* HUD = Self.Get())
        {
            HUD->Quit();
        }
    };
    Args.OnOpenAdminPanel = [Self] {
        if (AVNHUD* HUD = Self.Get())
        {
            HUD->OpenAdminPanel();
        }
    };
    return Args;
}

void AVNHUD::OpenWidget(const std::shared_ptr<SWidget>& Widget, bool bPause)
{
    FGameViewport* Viewport = GetGameViewport();
    APlayerController* Player = GetOwningPlayerController();
    if (!Widget || !Viewport || !Player)
    {
        return;
    }
    // Overwrites the pointer without a check, so callers must have closed any earlier widget;
    // otherwise it would stay in the viewport with nothing here able to remove it.
    OpenWidgetPtr = Widget;
    Viewport->AddViewportWidgetContent(Widget, HostedWidgetZOrder);
    VNInputMode::SetInputMode(*Player, FInputModeUIOnly().SetWidgetToFocus(Widget));
    Player->bShowMouseCursor = true;
    // Only a standalone game is paused, as a networked one has others playing in it.
    if (bPause && GetNetMode() == ENetMode::Standalone)
    {
        UGameplayStatics::SetGamePaused(this, true);
    }
}

// Takes the widget off the screen and no more: input mode, cursor and pause stay as they are,
// which OpenAdminPanel needs when it swaps menus.
void AVNHUD::CloseWidget()
{
    if (FGameViewport* Viewport = GetGameViewport(); Viewport && OpenWidgetPtr)
    {
        Viewport->RemoveViewportWidgetContent(OpenWidgetPtr);
    }
    OpenWidgetPtr.reset();
}

void AVNHUD::OnWidgetClosed()
{
    // A second report of the same closing ends here, so settings and input mode aren't touched
    // twice.
    if (!OpenWidgetPtr)
    {
        return;
    }
    SavePlayerPrefs();
    CloseWidget();
    if (APlayerController* Player = GetOwningPlayerController())
    {
        VNInputMode::SetInputMode(*Player, FInputModeGameOnly());
        Player->bShowMouseCursor = false;
    }
    if (UGameplayStatics::IsGamePaused(this))
    {
        UGameplayStatics::SetGamePaused(this, false);
    }
}

void AVNHUD::OpenMenu()
{
    const FVNMenuMaker& Maker = Vorna::HostedWidgets::MenuMaker();
    if (OpenWidgetPtr || !CanHost() || !Maker)
    {
        return;
    }
    // Must come before the input goes to the widget, as the character would not see keys let go
    // after that and could act as if they were still held.
    ReleaseOwnersHeldInputs();
    OpenWidget(Maker(MakeWidgetArgs()), true);
}

void AVNHUD::OpenAdminPanel()
{
    const FVNAdminPanelMaker& Maker = Vorna::HostedWidgets::AdminPanelMaker();
    if (!CanHost() || !Maker)
    {
        return;
    }
    // The pause menu's admin button replaces the menu: no close steps, the pause stays.
    if (OpenWidgetPtr)
    {
        CloseWidget();
    }
    else
    {
        ReleaseOwnersHeldInputs();
    }
    OpenWidget(Maker(MakeWidgetArgs()), true);
}

void AVNHUD::OpenDestinationMenu(AVNGateway* Gateway, const std::vector<AVNGateway*>& Destinations)
{
    const FVNDestinationMenuMaker& Maker = Vorna::HostedWidgets::DestinationMenuMaker();
    if (OpenWidgetPtr || !CanHost() || !Gateway || !Maker)
    {
        return;
    }
    ReleaseOwnersHeldInputs();
    // Held weakly, since a gateway may be destroyed while the menu is open; the game isn't paused
    // for this one.
    const std::vector<TWeakObjectPtr<AVNGateway>> Weak(Destinations.begin(), Destinations.end());
    OpenWidget(Maker(MakeWidgetArgs(), Gateway, Weak), false);
}

void AVNHUD::OpenForgeMenu(AVNSmithy* Smithy)
{
    const FVNForgeMenuMaker& Maker = Vorna::HostedWidgets::ForgeMenuMaker();
    if (OpenWidgetPtr || !CanHost() || !Smithy || !Maker)
    {
        return;
    }
    ReleaseOwnersHeldInputs();
    OpenWidget(Maker(MakeWidgetArgs(), Smithy), false);
}

void AVNHUD::Quit()
{
    SavePlayerPrefs();
    if (APlayerController* Player = GetOwningPlayerController())
    {
        Player->ConsoleCommand("quit");
    }
}

void AVNHUD::EndPlay(EEndPlayReason Reason)
{
    // Removes the widget from the viewport, which would otherwise still show it after the HUD has
    // ended.
    if (OpenWidgetPtr)
    {
        SavePlayerPrefs();
        CloseWidget();
    }
    AHUD::EndPlay(Reason);
}
