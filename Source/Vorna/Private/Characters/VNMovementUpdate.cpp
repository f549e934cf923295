// UVNMovementComponent: the per-move update (before the engine's physics of the
// move), the crouch rule and stamina.
#include "Vorna/Characters/VNMovementComponent.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Core/MathUtil.h"

namespace
{
void CountDown(float& Seconds, float DeltaSeconds)
{
    // Stops at zero, so 0.02 s left after a 0.05 s step reads 0, not -0.03.
    Seconds = FMath::Max(Seconds - DeltaSeconds, 0.0f);
}
} // namespace

void UVNMovementComponent::CountDownTimers(float DeltaSeconds)
{
    CountDown(State.RollTimeLeft, DeltaSeconds);
    CountDown(State.JumpBufferLeft, DeltaSeconds);
    CountDown(State.RollCooldownLeft, DeltaSeconds);
    State.AirTime = IsFalling() ? State.AirTime + DeltaSeconds : 0.0f;
    // The rise ends at landing or at the top of the arc, whichever this update sees first.
    if (State.bJumpRising && (!IsFalling() || Velocity.Z <= 0.0))
    {
        State.bJumpRising = false;
    }
    CountDown(State.SlideCooldownLeft, DeltaSeconds);
    CountDown(State.RegrabLeft, DeltaSeconds);
}

FVNMoveInput UVNMovementComponent::GatherMoveInput() const
{
    // Sprint, jump-held and roll flags come from the stored Input; the jump press and crouch are
    // overwritten from the engine's own flags. FVNSavedMove::SetMoveFor records the same mix.
    FVNMoveInput Gathered = Input;
    Gathered.bJumpPressed = CharacterOwner && CharacterOwner->bPressedJump;
    Gathered.bCrouchHeld = bWantsToCrouch;
    return Gathered;
}

void UVNMovementComponent::UpdateCharacterStateBeforeMovement(float DeltaSeconds)
{
    Input = GatherMoveInput();
    const bool bCanAct = CanOwnerAct();
    CountDownTimers(DeltaSeconds);
    // A simulated proxy only has its timers run down; actions, stamina and jumps are left alone.
    if (CharacterOwner->GetLocalRole() == ENetRole::SimulatedProxy)
    {
        return;
    }
    // Cleared before it is carried out, so an action runs in one move only. The copy tells
    // ArmJumpBuffer whether this move already had an action.
    const EVNPendingAction ChosenAction = State.PendingAction;
    State.PendingAction = EVNPendingAction::None;
    CarryOutPendingAction(ChosenAction);
    UpdateStamina(DeltaSeconds);
    // Must come before TryStartRoll and ApplyCrouchRule, so that no roll request or leftover roll
    // or slide time reaches them.
    if (!bCanAct)
    {
        Input.bRollRequested = false;
        State.RollTimeLeft = 0.0f;
        State.SlideTimeLeft = 0.0f;
        StopClimb();
    }
    TryStartRoll();
    UpdateSlide(DeltaSeconds);
    ArmJumpBuffer(ChosenAction);
    FireJumpBuffer(bCanAct);
    ApplyCrouchRule();
    if (IsInMoveMode(EVNMoveMode::Climb) && Input.bCrouchHeld)
    {
        StopClimb();
    }
    if (bCanAct && Input.bJumpHeld && IsFalling())
    {
        TryMidAirGrabs();
    }
}

void UVNMovementComponent::ArmJumpBuffer(EVNPendingAction ChosenAction)
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    // A press the engine did not turn into a jump this move, while falling.
    const bool bUnusedPress = Input.bJumpPressed && !CharacterOwner->bWasJumping;
    // A press in a move that carried out a pending action is not buffered as well. A new press
    // restarts the window instead of adding to it.
    if (S->bJumpBuffer && bUnusedPress && IsFalling() && ChosenAction == EVNPendingAction::None)
    {
        State.JumpBufferLeft = FMath::Max(S->JumpBufferSeconds, 0.0f);
    }
}

void UVNMovementComponent::FireJumpBuffer(bool bCanAct)
{
    if (State.JumpBufferLeft > 0.0f && IsMovingOnGround() && bCanAct)
    {
        // Emptied before the attempt, so a refused jump is not tried again on the next move.
        State.JumpBufferLeft = 0.0f;
        if (DoJump(CharacterOwner->bClientUpdating, 0.0f))
        {
            // The buffered jump counts as at least one jump used; a higher count is kept.
            CharacterOwner->JumpCurrentCount = FMath::Max(CharacterOwner->JumpCurrentCount, 1);
        }
    }
}

void UVNMovementComponent::ApplyCrouchRule()
{
    // Rolling and sliding keep the body low whatever the crouch key says.
    UpdateCrouchFor((Input.bCrouchHeld && GetDefault<UVNPlayerSettings>()->bCrouch) || IsRolling() || IsSliding());
}

bool UVNMovementComponent::CanCrouchInCurrentState() const
{
    // Crouch is refused while climbing, where the update makes the crouch key let go instead.
    return Super::CanCrouchInCurrentState() && !IsInMoveMode(EVNMoveMode::Mantle) && !IsInMoveMode(EVNMoveMode::Climb);
}

void UVNMovementComponent::UpdateStamina(float DeltaSeconds)
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    const float Full = GetFullStamina();
    if (!S->bStamina)
    {
        // Refilled on every such move, so stamina starts full if the setting is turned on later.
        State.Stamina = Full;
        State.bExhausted = false;
        return;
    }
    float Spend = 0.0f;
    // Holding sprint costs nothing unless the body really moves: a WalkSpeed of 4 needs a ground
    // speed above 200.
    const bool bSprintDrain = Input.bSprintHeld && !State.bExhausted && !IsCrouching() && IsSprintMode() && HasMoveInput() &&
                              IsMovingOnGround() && Velocity.Size2D() > S->WalkSpeed * 50.0f;
    if (bSprintDrain)
    {
        Spend = S->SprintStaminaPerSecond * DeltaSeconds;
    }
    if (IsInMoveMode(EVNMoveMode::Climb))
    {
        // Hanging nearly still, at a speed of 1 or less, costs half the climbing rate.
        const float ClimbRate = Velocity.SizeSquared() > 1.0 ? S->ClimbStaminaPerSecond : S->ClimbStaminaPerSecond * 0.5f;
        Spend += ClimbRate * DeltaSeconds;
    }
    if (Spend > 0.0f)
    {
        State.Stamina -= Spend;
        State.StaminaRestClock = 0.0f;
    }
    else
    {
        // Any spending restarts this clock, so stamina returns only after an unbroken rest of
        // StaminaRegenDelay.
        State.StaminaRestClock += DeltaSeconds;
        if (State.StaminaRestClock >= S->StaminaRegenDelay)
        {
            State.Stamina += S->StaminaRegenPerSecond * DeltaSeconds;
        }
    }
    State.Stamina = FMath::Clamp(State.Stamina, 0.0f, Full);
    if (State.Stamina <= 0.0f)
    {
        State.bExhausted = true;
    }
    else if (State.bExhausted && State.Stamina >= FMath::Min(S->SprintResumeStamina, Full))
    {
        // Exhaustion set at 0 lasts until the resume level: with 20 of 100, sprint drain stays off
        // at 19 and may return at 20. The Min keeps a resume level above Full reachable.
        State.bExhausted = false;
    }
    if (IsInMoveMode(EVNMoveMode::Climb) && State.Stamina <= 0.0f && S->bClimbFallAtZero)
    {
        StopClimb();
    }
}
