// AVNCharacter: its input actions, their default keys and handlers, the
// release of every hold, and the jump permission with coyote time. At a smithy
// station the move, look and turn inputs and the fire buttons go to the smith
// component instead of the body.
#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/VNCharacterMenus.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/HUD.h"
#include "Framework/InputComponent.h"
#include "Framework/PlayerController.h"

#include "Input/EnhancedInputSubsystem.h"

#include "Core/Check.h"

namespace
{
// The character is the action's outer. The value type has to suit what the handler reads: Axis1D
// for one number, Axis2D for the mouse pair, Boolean for a key that is only up or down.
UInputAction* MakeAction(AVNCharacter& Owner, const char* Name, EInputActionValueType Type)
{
    UInputAction* Action = NewObject<UInputAction>(&Owner, nullptr, Name);
    Action->ValueType = Type;
    return Action;
}

// Reaches the menus through the HUD of the controlling player. The result is null without a player
// controller, without a HUD, or when the HUD does not implement the interface, so callers test it
// before use.
IVNCharacterMenus* MenusOf(const AVNCharacter& Character)
{
    const auto* Player = Cast<APlayerController>(Character.GetController());
    return Player ? dynamic_cast<IVNCharacterMenus*>(Player->GetHUD()) : nullptr;
}
} // namespace

// Called from both PawnClientRestart and SetupPlayerInputComponent, so neither depends on the
// other having run first. The first call builds everything and later calls stop at the guard.
void AVNCharacter::BuildInputActions()
{
    // The bindings and the mapping context must share the same action objects. Building a second
    // set would leave earlier bindings waiting on actions that no key drives any more.
    if (InputContext)
    {
        return;
    }
    using EType = EInputActionValueType;
    InputContext = NewObject<UInputMappingContext>(this, nullptr, "PlayerControls");
    MoveForwardAction = MakeAction(*this, "MoveForward", EType::Axis1D);
    MoveRightAction = MakeAction(*this, "MoveRight", EType::Axis1D);
    LookAction = MakeAction(*this, "Look", EType::Axis2D);
    JumpAction = MakeAction(*this, "Jump", EType::Boolean);
    SprintAction = MakeAction(*this, "Sprint", EType::Boolean);
    RollAction = MakeAction(*this, "Roll", EType::Boolean);
    CrouchAction = MakeAction(*this, "Crouch", EType::Boolean);
    FireAction = MakeAction(*this, "Fire", EType::Boolean);
    AltFireAction = MakeAction(*this, "AltFire", EType::Boolean);
    TurnAction = MakeAction(*this, "Turn", EType::Axis1D);
    EdgeAction = MakeAction(*this, "Edge", EType::Boolean);
    HammerAction = MakeAction(*this, "Hammer", EType::Boolean);
    CutterAction = MakeAction(*this, "Cutter", EType::Boolean);
    SlotThreeAction = MakeAction(*this, "SlotThree", EType::Boolean);
    InspectAction = MakeAction(*this, "Inspect", EType::Boolean);
    InteractAction = MakeAction(*this, "Interact", EType::Boolean);
    AbortAction = MakeAction(*this, "Abort", EType::Boolean);
    MenuAction = MakeAction(*this, "Menu", EType::Boolean);
    AdminAction = MakeAction(*this, "Admin", EType::Boolean);

    UInputMappingContext& Keys = *InputContext;
    // Opposite keys share one axis: W gives +1 and S, negated, gives -1, so a single handler
    // covers both directions. D and A do the same for strafing.
    Keys.MapKey(MoveForwardAction, EKeys::W);
    Keys.MapKeyNegated(MoveForwardAction, EKeys::S);
    Keys.MapKey(MoveRightAction, EKeys::D);
    Keys.MapKeyNegated(MoveRightAction, EKeys::A);
    Keys.MapKey(LookAction, EKeys::Mouse2D);
    Keys.MapKey(JumpAction, EKeys::SpaceBar);
    Keys.MapKey(SprintAction, EKeys::LeftShift);
    Keys.MapKey(RollAction, EKeys::LeftAlt);
    Keys.MapKey(RollAction, EKeys::ThumbMouseButton);
    Keys.MapKey(CrouchAction, EKeys::LeftControl);
    Keys.MapKey(CrouchAction, EKeys::C);
    Keys.MapKey(FireAction, EKeys::LeftMouseButton);
    Keys.MapKey(AltFireAction, EKeys::RightMouseButton);
    Keys.MapKey(TurnAction, EKeys::MouseWheelAxis);
    Keys.MapKey(EdgeAction, EKeys::R);
    Keys.MapKey(HammerAction, EKeys::One);
    Keys.MapKey(CutterAction, EKeys::Two);
    Keys.MapKey(SlotThreeAction, EKeys::Three);
    Keys.MapKey(InspectAction, EKeys::F);
    Keys.MapKey(InteractAction, EKeys::E);
    Keys.MapKey(AbortAction, EKeys::Q);
    Keys.MapKey(MenuAction, EKeys::Escape);
    Keys.MapKey(MenuAction, EKeys::Tab);
    Keys.MapKey(AdminAction, EKeys::F12);
}

void AVNCharacter::PawnClientRestart()
{
    Super::PawnClientRestart();
    BuildInputActions();
    auto* Player = Cast<APlayerController>(GetController());
    if (UEnhancedInputLocalPlayerSubsystem* Subsystem = Player ? Player->GetInputSubsystem() : nullptr)
    {
        // Mappings added earlier, for instance for a former pawn, would otherwise stay active
        // beside this character's own. Clearing has to come before adding, or it would remove the
        // new context too.
        Subsystem->ClearAllMappings();
        Subsystem->AddMappingContext(InputContext, 0);
    }
}

// Axes bind to Triggered, which repeats while the input is non-zero. Keys that are held bind both
// Started and Completed, so that the release is seen, and one-shot keys bind Started alone. A new
// held action needs both bindings, and its hold should also be dropped in ReleaseHeldInputs.
void AVNCharacter::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
    Super::SetupPlayerInputComponent(PlayerInputComponent);
    BuildInputActions();
    auto* Input = Cast<UEnhancedInputComponent>(PlayerInputComponent);
    // BindAction exists only on the enhanced component, so a plain one stops here with a named
    // error instead of a null call below.
    VN_CHECKF(Input, "%s needs an enhanced input component", GetName().c_str());
    using E = ETriggerEvent;
    Input->BindAction(MoveForwardAction, E::Triggered, this, &AVNCharacter::HandleMoveForward);
    Input->BindAction(MoveRightAction, E::Triggered, this, &AVNCharacter::HandleMoveRight);
    Input->BindAction(LookAction, E::Triggered, this, &AVNCharacter::HandleLook);
    Input->BindAction(JumpAction, E::Started, this, &AVNCharacter::HandleJumpStarted);
    Input->BindAction(JumpAction, E::Completed, this, &AVNCharacter::HandleJumpCompleted);
    Input->BindAction(SprintAction, E::Started, this, &AVNCharacter::HandleSprintStarted);
    Input->BindAction(SprintAction, E::Completed, this, &AVNCharacter::HandleSprintCompleted);
    Input->BindAction(RollAction, E::Started, this, &AVNCharacter::HandleRollStarted);
    Input->BindAction(CrouchAction, E::Started, this, &AVNCharacter::HandleCrouchStarted);
    Input->BindAction(CrouchAction, E::Completed, this, &AVNCharacter::HandleCrouchCompleted);
    // Press and release share one handler, which tells them apart by the value it is given.
    Input->BindAction(FireAction, E::Started, this, &AVNCharacter::HandleFire);
    Input->BindAction(FireAction, E::Completed, this, &AVNCharacter::HandleFire);
    Input->BindAction(AltFireAction, E::Started, this, &AVNCharacter::HandleAltFire);
    Input->BindAction(AltFireAction, E::Completed, this, &AVNCharacter::HandleAltFire);
    Input->BindAction(TurnAction, E::Triggered, this, &AVNCharacter::HandleTurn);
    Input->BindAction(EdgeAction, E::Started, this, &AVNCharacter::HandleEdge);
    Input->BindAction(HammerAction, E::Started, this, &AVNCharacter::HandleHammer);
    Input->BindAction(CutterAction, E::Started, this, &AVNCharacter::HandleCutter);
    Input->BindAction(SlotThreeAction, E::Started, this, &AVNCharacter::HandleSlotThree);
    Input->BindAction(InspectAction, E::Started, this, &AVNCharacter::HandleInspect);
    Input->BindAction(InteractAction, E::Started, this, &AVNCharacter::HandleInteractStarted);
    Input->BindAction(InteractAction, E::Completed, this, &AVNCharacter::HandleInteractCompleted);
    Input->BindAction(AbortAction, E::Started, this, &AVNCharacter::HandleAbortStarted);
    Input->BindAction(AbortAction, E::Completed, this, &AVNCharacter::HandleAbortCompleted);
    Input->BindAction(MenuAction, E::Started, this, &AVNCharacter::HandleMenu);
    Input->BindAction(AdminAction, E::Started, this, &AVNCharacter::HandleAdmin);
}

// The single test by which the handlers choose between the body and the smith component.
bool AVNCharacter::IsAtStation() const
{
    return SmithComp->WorkingAt != EVNStation::None;
}

// Asked only when a jump or roll starts. The releases skip it, so a key let go after the character
// was downed or began station work still clears its hold.
bool AVNCharacter::IsAbleToAct() const
{
    return !CombatComp->IsHeld() && !CombatComp->bDowned && !IsAtStation();
}

void AVNCharacter::HandleMoveForward(const FInputActionValue& Value)
{
    if (IsAtStation())
    {
        // AddMoveInput takes forward first and sideways second, so each of the two move handlers
        // fills its own place and passes zero for the other.
        SmithComp->AddMoveInput(Value.GetAxis1D(), 0.0f);
        return;
    }
    // Only the yaw of the view counts; with the pitch included, looking down would point the
    // movement into the ground. At yaw 90 the direction is (0, 1, 0), and S, with its value of -1,
    // walks towards negative Y.
    const FRotator Yaw(0.0, GetControlRotation().Yaw, 0.0);
    AddMovementInput(Yaw.Vector(), Value.GetAxis1D());
}

void AVNCharacter::HandleMoveRight(const FInputActionValue& Value)
{
    if (IsAtStation())
    {
        SmithComp->AddMoveInput(0.0f, Value.GetAxis1D());
        return;
    }
    const FRotator Yaw(0.0, GetControlRotation().Yaw, 0.0);
    AddMovementInput(Yaw.GetRightVector(), Value.GetAxis1D());
}

void AVNCharacter::HandleLook(const FInputActionValue& Value)
{
    if (IsAtStation())
    {
        // The smith component gets the mouse movement unscaled: neither the degrees per pixel nor
        // the player's sensitivity is applied on this path.
        SmithComp->AddLookInput(Value.GetAxis2D());
        return;
    }
    // Mouse counts are already a distance moved and not a speed, so no frame time enters here.
    // With 0.05 degrees per count and a sensitivity of 2, a movement of 30 counts passes on 3.0.
    const float DegreesPerCount = GetDefault<UVNPlayerSettings>()->LookDegreesPerPixel * GetPrefMouseSensitivity();
    AddControllerYawInput(Value.GetX() * DegreesPerCount);
    AddControllerPitchInput(Value.GetY() * DegreesPerCount);
}

// The movement component learns of the held key before the jump is requested. A refused press does
// neither, and its later release does no harm.
void AVNCharacter::HandleJumpStarted(const FInputActionValue&)
{
    if (IsAbleToAct())
    {
        GetVNMovement()->SetJumpHeld(true);
        Jump();
    }
}

// Not gated by IsAbleToAct: a jump begun before the character was held or downed must still end
// when the key comes up.
void AVNCharacter::HandleJumpCompleted(const FInputActionValue&)
{
    GetVNMovement()->SetJumpHeld(false);
    StopJumping();
}

// Sprint is passed on in any state, even downed or at a station; this handler only reports the key
// and leaves its effect to the movement component.
void AVNCharacter::HandleSprintStarted(const FInputActionValue&)
{
    SetSprintHeld(true);
}

void AVNCharacter::HandleSprintCompleted(const FInputActionValue&)
{
    SetSprintHeld(false);
}

void AVNCharacter::SetSprintHeld(bool bHeld)
{
    GetVNMovement()->SetSprintHeld(bHeld);
}

// A request and not a hold: there is no release binding, and nothing here takes the request back.
void AVNCharacter::HandleRollStarted(const FInputActionValue&)
{
    if (IsAbleToAct())
    {
        GetVNMovement()->SetRollRequested(true);
    }
}

// Only station work refuses the crouch key. Being held or downed does not, unlike for jump and
// roll.
void AVNCharacter::HandleCrouchStarted(const FInputActionValue&)
{
    if (!IsAtStation())
    {
        GetVNMovement()->bWantsToCrouch = true;
    }
}

// Clears the wish without asking about the station, so a crouch begun before station work does not
// outlast its key.
void AVNCharacter::HandleCrouchCompleted(const FInputActionValue&)
{
    GetVNMovement()->bWantsToCrouch = false;
}

// One button with three meanings: a charge at the anvil, grinding at another station, the bolt
// elsewhere. The anvil test has to come first, because the anvil also counts as a station and its
// strikes would otherwise end up in SetGrinding.
void AVNCharacter::HandleFire(const FInputActionValue& Value)
{
    // On Completed the value is back at zero, so this is false for a release.
    const bool bPressed = Value.IsActuated();
    if (SmithComp->WorkingAt == EVNStation::Anvil)
    {
        bPressed ? SmithComp->BeginCharge(0) : SmithComp->ReleaseCharge(0);
        return;
    }
    if (IsAtStation())
    {
        SmithComp->SetGrinding(bPressed);
        return;
    }
    // The flag lets UpdateAutomaticFire repeat the shot for as long as the button is down.
    bFireHeld = bPressed;
    if (bPressed)
    {
        // The first shot goes at once instead of waiting for the next update. If the cooldown is
        // still running TryFire refuses, and the held flag brings the shot when it ends.
        TryFire();
    }
}

// Drives charge 1 where the main button drives charge 0. Away from the anvil the button does
// nothing.
void AVNCharacter::HandleAltFire(const FInputActionValue& Value)
{
    if (SmithComp->WorkingAt == EVNStation::Anvil)
    {
        Value.IsActuated() ? SmithComp->BeginCharge(1) : SmithComp->ReleaseCharge(1);
    }
}

void AVNCharacter::HandleTurn(const FInputActionValue& Value)
{
    const float Turn = Value.GetAxis1D();
    // Zero has to be left out, since the choice below would count it as a turn of -1.
    if (IsAtStation() && Turn != 0.0f)
    {
        // Only the sign is kept, so a wheel event of 3 turns by one step, the same as an event of
        // 1.
        SmithComp->AddTurnInput(Turn > 0.0f ? 1.0f : -1.0f);
    }
}

// This key, the tool keys and inspect go straight to the smith component with no station test
// here; whether they apply is left to it.
void AVNCharacter::HandleEdge(const FInputActionValue&)
{
    SmithComp->ToggleEdge();
}

// Tool slots count from 1, matching the number keys they are mapped to.
void AVNCharacter::HandleHammer(const FInputActionValue&)
{
    SmithComp->SelectTool(1);
}

void AVNCharacter::HandleCutter(const FInputActionValue&)
{
    SmithComp->SelectTool(2);
}

void AVNCharacter::HandleSlotThree(const FInputActionValue&)
{
    SmithComp->SelectTool(3);
}

void AVNCharacter::HandleInspect(const FInputActionValue&)
{
    SmithComp->ToggleInspect();
}

// Interact tries a downed mate first, then the smith component, then a gateway or course pad. Only
// the revive lasts as long as the key is held.
void AVNCharacter::HandleInteractStarted(const FInputActionValue&)
{
    Interact();
}

// Runs after each use of the key, whatever the press did; EndReviveHold returns at once when no
// revive was being held.
void AVNCharacter::HandleInteractCompleted(const FInputActionValue&)
{
    EndReviveHold();
}

void AVNCharacter::EndReviveHold()
{
    if (!bReviveHeld)
    {
        return;
    }
    bReviveHeld = false;
    // On the server this runs in place; a client sends it.
    ServerSetRevive(false);
}

void AVNCharacter::ServerSetRevive_Implementation(bool bHeld)
{
    if (UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld()))
    {
        Travel->SetReviveHeld(this, bHeld);
    }
}

void AVNCharacter::HandleAbortStarted(const FInputActionValue&)
{
    SendAbortHeld(true);
}

void AVNCharacter::HandleAbortCompleted(const FInputActionValue&)
{
    SendAbortHeld(false);
}

void AVNCharacter::SendAbortHeld(bool bHeld)
{
    ServerSetAbort(bHeld);
}

void AVNCharacter::ServerSetAbort_Implementation(bool bHeld)
{
    bAbortHeld = bHeld;
    if (UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld()))
    {
        Travel->SetAbortHeld(this, bHeld);
    }
}

// Without a HUD that offers menus the key does nothing.
void AVNCharacter::HandleMenu(const FInputActionValue&)
{
    if (IVNCharacterMenus* Menus = MenusOf(*this))
    {
        Menus->OpenMenu();
    }
}

void AVNCharacter::HandleAdmin(const FInputActionValue&)
{
    if (IVNCharacterMenus* Menus = MenusOf(*this))
    {
        Menus->OpenAdminPanel();
    }
}

// Brings the holds to the state their key releases would leave, for moments when no release event
// can be relied on. It may be called with nothing held: the setters simply receive false again.
void AVNCharacter::ReleaseHeldInputs()
{
    EndReviveHold();
    bFireHeld = false;
    SmithComp->SetGrinding(false);
    UVNMovementComponent* Movement = GetVNMovement();
    Movement->bWantsToCrouch = false;
    Movement->SetSprintHeld(false);
    Movement->SetJumpHeld(false);
    StopJumping();
    // Sent without testing whether the key was down, whereas EndReviveHold acts only on a revive
    // in progress.
    SendAbortHeld(false);
}

// Widens the base rule and never narrows it: whatever the base class allows is allowed.
bool AVNCharacter::CanJumpInternal() const
{
    if (Super::CanJumpInternal())
    {
        return true;
    }
    // Coyote time: just walked off an edge, not after a jump.
    const UVNMovementComponent* Movement = Cast<UVNMovementComponent>(GetCharacterMovement());
    // The cast may give null, so it is tested first. The movement component's own conditions for a
    // jump still apply, and a pre-jump count above 0 shuts out anyone who is in the air because of
    // a jump.
    return Movement && Movement->CanAttemptJump() && JumpCurrentCountPreJump == 0 && Movement->CanCoyoteJump();
}
