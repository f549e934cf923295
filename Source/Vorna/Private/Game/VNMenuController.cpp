/*
 * Shows the title screen for the local player: it puts the front end on the viewport with the
 * mouse free, ticks it, and at the end removes it and gives input back to the game. FrontEnd is
 * set only once there is a viewport, so a null one means there is nothing to tick or undo.
 */
#include "Vorna/Game/VNMenuController.h"

#include "Vorna/UI/VNFrontEnd.h"

#include "UI/GameViewport.h"
#include "UI/InputMode.h"

#include "Framework/GameplayStatics.h"

#include "Object/Reflection.h"

#include "Core/CommandLine.h"
#include "Core/Parse.h"

VN_IMPLEMENT_CLASS(AVNMenuController)

void AVNMenuController::BeginPlay()
{
    Super::BeginPlay();
    if (!IsLocalController())
    {
        return;
    }
    // Goes straight to the level before any front end is made.
    if (FParse::Param(FCommandLine::Get(), "SkipTitle"))
    {
        UGameplayStatics::OpenLevel(this, "Overworld", true);
        return;
    }
    FGameViewport* Viewport = FGameViewport::Get();
    if (!Viewport)
    {
        return;
    }
    FrontEnd = SVNFrontEnd::Make(this);
    Viewport->AddViewportWidgetContent(FrontEnd, FrontEndZOrder);
    bShowMouseCursor = true;
    VNInputMode::SetInputMode(*this, FInputModeUIOnly().SetWidgetToFocus(FrontEnd));
}

void AVNMenuController::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (FrontEnd)
    {
        FrontEnd->Tick();
    }
}

void AVNMenuController::EndPlay(EEndPlayReason Reason)
{
    if (FrontEnd)
    {
        if (FGameViewport* Viewport = FGameViewport::Get())
        {
            Viewport->RemoveViewportWidgetContent(FrontEnd);
        }
        // Dropped only after the removal, which needs the pointer.
        FrontEnd.reset();
        VNInputMode::SetInputMode(*this, FInputModeGameOnly());
        bShowMouseCursor = false;
    }
    Super::EndPlay(Reason);
}
