// UVNCharacterControls: the handlers of the actions and the release of every
// hold. At a smithy station the move, look and turn inputs and the fire buttons
// go to the smith component instead of the body.
#include "Vorna/Characters/VNCharacterControls.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/VNBoltLauncher.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/VNCharacterMenus.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Framework/HUD.h"
#include "Framework/PlayerController.h"

#include "Input/InputAction.h"

#include "Core/Check.h"

namespace
{
// Null when no player controller drives the character, or when its HUD is absent or doesn't offer
// the menus; the menu handlers then do nothing.
IVNCharacterMenus* MenusOf(const AVNCharacter& Character)
{
    const auto* Player = Cast<APlayerController>(Character.GetController());
    return Player ? dynamic_cast<IVNCharacterMenus*>(Player->GetHUD()) : nullptr;
}
} // namespace

AVNCharacter& UVNCharacterControls::Character() const
{
    auto* Owner = Cast<AVNCharacter>(GetOwner());
    // Made by the character's constructor: on anything else the class itself is broken.
    VN_CHECKF(Owner, "%s belongs to no player character", GetName().c_str());
    return *Owner;
}

UVNSmithComponent& UVNCharacterControls::Smith() const
{
    return *Character().SmithComp;
}

bool UVNCharacterControls::IsAtStation() const
{
    return Smith().WorkingAt != EVNStation::None;
}

// Gates the jump and the roll. Walking isn't gated by it: a held character's movement is stopped
// each frame by the character's own tick instead.
bool UVNCharacterControls::IsAbleToAct() const
{
    const UVNCombatComponent& Combat = *Character().CombatComp;
    return !Combat.IsHeld() && !Combat.bDowned && !IsAtStation();
}

void UVNCharacterControls::HandleMoveForward(const FInputActionValue& Value)
{
    if (IsAtStation())
    {
        Smith().AddMoveInput(Value.GetAxis1D(), 0.0f);
        return;
    }
    // Only the yaw counts, so looking up or down doesn't weaken the push along the ground. With
    // the full rotation, a view pitched down by 60 degrees would leave just half of it level.
    const FRotator Yaw(0.0, Character().GetControlRotation().Yaw, 0.0);
    Character().AddMovementInput(Yaw.Vector(), Value.GetAxis1D());
}

void UVNCharacterControls::HandleMoveRight(const FInputActionValue& Value)
{
    if (IsAtStation())
    {
        Smith().AddMoveInput(0.0f, Value.GetAxis1D());
        return;
    }
    const FRotator Yaw(0.0, Character().GetControlRotation().Yaw, 0.0);
    Character().AddMovementInput(Yaw.GetRightVector(), Value.GetAxis1D());
}

void UVNCharacterControls::HandleLook(const FInputActionValue& Value)
{
    if (IsAtStation())
    {
        Smith().AddLookInput(Value.GetAxis2D());
        return;
    }
    // Mouse input is already the distance moved since the last frame, so it isn't multiplied by
    // the frame time. At 0.1 degrees per count and a sensitivity of 1.5, 10 counts turn the view
    // by 1.5 degrees.
    const float DegreesPerCount = GetDefault<UVNPlayerSettings>()->LookDegreesPerPixel * GetPrefMouseSensitivity();
    Character().AddControllerYawInput(Value.GetX() * DegreesPerCount);
    Character().AddControllerPitchInput(Value.GetY() * DegreesPerCount);
}

void UVNCharacterControls::HandleJumpStarted(const FInputActionValue&)
{
    if (IsAbleToAct())
    {
        PressJump();
    }
}

void UVNCharacterControls::HandleJumpCompleted(const FInputActionValue&)
{
    // Not gated like the press: a player caught or downed with the key held must still be able to
    // let go.
    ReleaseJump();
}

void UVNCharacterControls::PressJump()
{
    // The hold on the movement component and the character's own jump go as a pair, and
    // ReleaseJump undoes both.
    Character().GetVNMovement()->SetJumpHeld(true);
    Character().Jump();
}

void UVNCharacterControls::ReleaseJump()
{
    Character().GetVNMovement()->SetJumpHeld(false);
    Character().StopJumping();
}

void UVNCharacterControls::HandleSprint(const FInputActionValue& Value)
{
    SetSprintHeld(Value.IsActuated());
}

void UVNCharacterControls::SetSprintHeld(bool bHeld)
{
    Character().GetVNMovement()->SetSprintHeld(bHeld);
}

void UVNCharacterControls::HandleRollStarted(const FInputActionValue&)
{
    if (IsAbleToAct())
    {
        // Only raises a request; the movement component decides what comes of it.
        Character().GetVNMovement()->SetRollRequested(true);
    }
}

void UVNCharacterControls::HandleCrouchStarted(const FInputActionValue&)
{
    // Tests the station alone, so unlike a jump or roll, the wish to crouch is also noted while
    // held or downed.
    if (!IsAtStation())
    {
        Character().GetVNMovement()->bWantsToCrouch = true;
    }
}

void UVNCharacterControls::HandleCrouchCompleted(const FInputActionValue&)
{
    Character().GetVNMovement()->bWantsToCrouch = false;
}

void UVNCharacterControls::HandleFire(const FInputActionValue& Value)
{
    const bool bPressed = Value.IsActuated();
    // The anvil has to be tested before the general station test, which is true for it too and
    // would send the button to grinding.
    if (Smith().WorkingAt == EVNStation::Anvil)
    {
        bPressed ? Smith().BeginCharge(0) : Smith().ReleaseCharge(0);
        return;
    }
    if (IsAtStation())
    {
        Smith().SetGrinding(bPressed);
        return;
    }
    UVNBoltLauncher& Launcher = *Character().GetLauncher();
    // The press fires once at once, and the flag lets FireWhileHeld carry on from the character's
    // tick until the release clears it.
    Launcher.SetFireHeld(bPressed);
    if (bPressed)
    {
        Launcher.TryFire();
    }
}

void UVNCharacterControls::HandleAltFire(const FInputActionValue& Value)
{
    // The right button charges slot 1 where the left one uses slot 0. Away from the anvil it does
    // nothing.
    if (Smith().WorkingAt == EVNStation::Anvil)
    {
        Value.IsActuated() ? Smith().BeginCharge(1) : Smith().ReleaseCharge(1);
    }
}

void UVNCharacterControls::HandleTurn(const FInputActionValue& Value)
{
    const float Turn = Value.GetAxis1D();
    if (IsAtStation() && Turn != 0.0f)
    {
        // Only the direction counts: a wheel value of 3 and one of 0.5 both give a single step of
        // 1. Zero is dropped above, as it would otherwise read as a step back.
        Smith().AddTurnInput(Turn > 0.0f ? 1.0f : -1.0f);
    }
}

void UVNCharacterControls::HandleEdge(const FInputActionValue&)
{
    // No station test here, nor in the tool and inspect handlers below; the smith component gets
    // the call wherever the player stands.
    Smith().ToggleEdge();
}

void UVNCharacterControls::HandleHammer(const FInputActionValue&)
{
    Smith().SelectTool(1);
}

void UVNCharacterControls::HandleCutter(const FInputActionValue&)
{
    Smith().SelectTool(2);
}

void UVNCharacterControls::HandleSlotThree(const FInputActionValue&)
{
    Smith().SelectTool(3);
}

void UVNCharacterControls::HandleInspect(const FInputActionValue&)
{
    Smith().ToggleInspect();
}

void UVNCharacterControls::HandleInteractStarted(const FInputActionValue&)
{
    Character().Interact();
}

void UVNCharacterControls::HandleInteractCompleted(const FInputActionValue&)
{
    Character().EndReviveHold();
}

void UVNCharacterControls::HandleAbort(const FInputActionValue& Value)
{
    // Bound to both press and release, so the same line starts the hold and ends it.
    Character().SendAbortHeld(Value.IsActuated());
}

void UVNCharacterControls::HandleMenu(const FInputActionValue&)
{
    if (IVNCharacterMenus* Menus = MenusOf(Character()))
    {
        Menus->OpenMenu();
    }
}

void UVNCharacterControls::HandleAdmin(const FInputActionValue&)
{
    if (IVNCharacterMenus* Menus = MenusOf(Character()))
    {
        Menus->OpenAdminPanel();
    }
}

// Lets go without asking what is held, so each call has to accept a release that had no press. An
// input that gains a held state needs its release added here, or it would stay on when its key's
// own release never arrives.
void UVNCharacterControls::ReleaseHeldInputs()
{
    Character().EndReviveHold();
    Character().GetLauncher()->SetFireHeld(false);
    Smith().SetGrinding(false);
    Character().GetVNMovement()->bWantsToCrouch = false;
    SetSprintHeld(false);
    // Goes through the same pair as the key's release, clearing the movement component's hold
    // along with the character's jump.
    ReleaseJump();
    Character().SendAbortHeld(false);
}
