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
    Seconds = FMath::Max(Seconds - DeltaSeconds, 0.0f);
}
} // namespace

void UVNMovementComponent::CountDownTimers(float DeltaSeconds)
{
    CountDown(RollTimeLeft, DeltaSeconds);
    CountDown(JumpBufferLeft, DeltaSeconds);
    CountDown(RollCooldownLeft, DeltaSeconds);
    AirTime = IsFalling() ? AirTime + DeltaSeconds : 0.0f;
    if (bJumpRising && (!IsFalling() || Velocity.Z <= 0.0))
    {
        bJumpRising = false;
    }
    CountDown(SlideCooldownLeft, DeltaSeconds);
    CountDown(RegrabLeft, DeltaSeconds);
}

void UVNMovementComponent::UpdateCharacterStateBeforeMovement(float DeltaSeconds)
{
    const bool bCanAct = CanOwnerAct();
    CountDownTimers(DeltaSeconds);
    if (CharacterOwner->GetLocalRole() == ENetRole::SimulatedProxy)
    {
        return;
    }
    const uint8 ChosenAction = PendingAction;
    PendingAction = PendingNone;
    CarryOutPendingAction(ChosenAction);
    UpdateStamina(DeltaSeconds);
    if (!bCanAct)
    {
        bWantsRoll = false;
        RollTimeLeft = 0.0f;
        SlideTimeLeft = 0.0f;
        StopClimb();
    }
    TryStartRoll();
    UpdateSlide(DeltaSeconds);
    ArmJumpBuffer(ChosenAction);
    FireJumpBuffer(bCanAct);
    ApplyCrouchRule();
    if (IsInMoveMode(EVNMoveMode::Climb) && bWantsToCrouch)
    {
        StopClimb();
    }
    if (bCanAct && bJumpHeld && IsFalling())
    {
        TryMidAirGrabs();
    }
}

void UVNMovementComponent::ArmJumpBuffer(uint8 ChosenAction)
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    if (S->bJumpBuffer && CharacterOwner->bPressedJump && IsFalling() && !CharacterOwner->bWasJumping && ChosenAction == PendingNone)
    {
        JumpBufferLeft = FMath::Max(S->JumpBufferSeconds, 0.0f);
    }
}

void UVNMovementComponent::FireJumpBuffer(bool bCanAct)
{
    if (JumpBufferLeft > 0.0f && IsMovingOnGround() && bCanAct)
    {
        JumpBufferLeft = 0.0f;
        if (DoJump(CharacterOwner->bClientUpdating, 0.0f))
        {
            CharacterOwner->JumpCurrentCount = FMath::Max(CharacterOwner->JumpCurrentCount, 1);
        }
    }
}

void UVNMovementComponent::ApplyCrouchRule()
{
    // Rolling and sliding keep the body low whatever the crouch key says.
    UpdateCrouchFor((bWantsToCrouch && GetDefault<UVNPlayerSettings>()->bCrouch) || RollTimeLeft > 0.0f || SlideTimeLeft > 0.0f);
}

bool UVNMovementComponent::CanCrouchInCurrentState() const
{
    return Super::CanCrouchInCurrentState() && !IsInMoveMode(EVNMoveMode::Mantle) && !IsInMoveMode(EVNMoveMode::Climb);
}

void UVNMovementComponent::UpdateStamina(float DeltaSeconds)
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    const float Full = GetFullStamina();
    if (!S->bStamina)
    {
        Stamina = Full;
        bExhausted = false;
        return;
    }
    float Spend = 0.0f;
    const bool bSprintDrain = bWantsSprint && !bExhausted && !IsCrouching() && IsSprintMode() && HasMoveInput() &&
                              IsMovingOnGround() && Velocity.Size2D() > S->WalkSpeed * 50.0f;
    if (bSprintDrain)
    {
        Spend = S->SprintStaminaPerSecond * DeltaSeconds;
    }
    if (IsInMoveMode(EVNMoveMode::Climb))
    {
        const float ClimbRate = Velocity.SizeSquared() > 1.0 ? S->ClimbStaminaPerSecond : S->ClimbStaminaPerSecond * 0.5f;
        Spend += ClimbRate * DeltaSeconds;
    }
    if (Spend > 0.0f)
    {
        Stamina -= Spend;
        StaminaRestClock = 0.0f;
    }
    else
    {
        StaminaRestClock += DeltaSeconds;
        if (StaminaRestClock >= S->StaminaRegenDelay)
        {
            Stamina += S->StaminaRegenPerSecond * DeltaSeconds;
        }
    }
    Stamina = FMath::Clamp(Stamina, 0.0f, Full);
    if (Stamina <= 0.0f)
    {
        bExhausted = true;
    }
    else if (bExhausted && Stamina >= FMath::Min(S->SprintResumeStamina, Full))
    {
        bExhausted = false;
    }
    if (IsInMoveMode(EVNMoveMode::Climb) && Stamina <= 0.0f && S->bClimbFallAtZero)
    {
        StopClimb();
    }
}
