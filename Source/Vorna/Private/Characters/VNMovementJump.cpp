// UVNMovementComponent: top speed, gravity, the air brake and jumping.
#include "Vorna/Characters/VNMovementComponent.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Core/MathUtil.h"

// Sets the speed, gravity and braking limits that the engine's movement asks for, and decides what
// a jump press turns into. DoJump either lets the engine jump or leaves a choice in
// State.PendingAction, with the ledge or wall it found, for CarryOutPendingAction. The limits
// depend on State: the takeoff speed, air time and jump flags that OnMovementModeChanged resets
// and DoJump sets. Ground speed comes from the character, with MaxWalkSpeed for any other owner.
float UVNMovementComponent::GetGroundSpeed() const
{
    const AVNCharacter* Owner = GetVNOwner();
    return Owner ? Owner->GetMoveSpeed() : MaxWalkSpeed;
}

float UVNMovementComponent::GetMaxSpeed() const
{
    if (!IsMovingOnGround() && !IsFalling())
    {
        return Super::GetMaxSpeed();
    }
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    if (State.RollTimeLeft > 0.0f)
    {
        return GetRollSpeed();
    }
    // The current speed counts as allowed, so the slide's boost is not cut back to walking speed.
    if (State.SlideTimeLeft > 0.0f)
    {
        return FMath::Max(static_cast<float>(Velocity.Size2D()), S->WalkSpeed * 100.0f);
    }
    const float Speed = GetGroundSpeed();
    if (IsFalling() && S->bKeepTakeoffSpeed)
    {
        // Leaving the ground at 650 with a ground speed of 450 keeps 650 in the air. A ground
        // speed of 0 still means no movement at all.
        return Speed > 0.0f ? FMath::Max(State.TakeoffSpeed, Speed) : 0.0f;
    }
    if (IsCrouching() && GetVNOwner())
    {
        return Speed > 0.0f ? FMath::Min(S->CrouchSpeed * 100.0f, Speed) : 0.0f;
    }
    return Speed;
}

// Gravity changes only in the air and never gets lighter than normal. The fall multiplier applies
// from the apex on; the release multiplier needs bJumpRising, so a launch is not shortened by an
// unpressed jump key.
float UVNMovementComponent::GetGravityZ() const
{
    const float Gravity = Super::GetGravityZ();
    if (!IsFalling())
    {
        return Gravity;
    }
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    if (Velocity.Z <= 0.0)
    {
        return Gravity * FMath::Max(S->FallGravityMultiplier, 1.0f);
    }
    if (S->bVariableJumpHeight && State.bJumpRising && !Input.bJumpHeld)
    {
        return Gravity * FMath::Max(S->JumpReleaseGravityMultiplier, 1.0f);
    }
    return Gravity;
}

float UVNMovementComponent::GetMaxBrakingDeceleration() const
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    if (IsFalling() && S->bAirBrake && State.bAirBrakeAllowed)
    {
        // Chosen so that top speed is gone after AirBrakeSeconds: 450 cm/s over 0.3 s gives 1500
        // cm/s2.
        return FMath::Max(S->WalkSpeed * 100.0f, GetMaxSpeed()) / FMath::Max(S->AirBrakeSeconds, 0.01f);
    }
    return Super::GetMaxBrakingDeceleration();
}

bool UVNMovementComponent::CanAttemptJump() const
{
    // Lets a press on a wall through to DoJump, which turns it into a jump off the wall.
    return Super::CanAttemptJump() || IsInMoveMode(EVNMoveMode::Climb);
}

bool UVNMovementComponent::CanCoyoteJump() const
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    // bJumped rules out a second jump after a real one, and the velocity limit rules out a
    // character thrown upwards.
    return S->bCoyoteTime && IsFalling() && !State.bJumped && State.AirTime <= S->CoyoteSeconds && Velocity.Z <= 1.0;
}

// Returns true only for an ordinary jump. A ledge is tried before a wall, and a wall before the
// jump.
bool UVNMovementComponent::DoJump(bool bReplayingMoves, float DeltaTime)
{
    // A choice left from an earlier press must not be carried out for this one.
    State.PendingAction = EVNPendingAction::None;
    if (!CanOwnerAct())
    {
        return false;
    }
    if (IsInMoveMode(EVNMoveMode::Climb))
    {
        State.PendingAction = EVNPendingAction::JumpOffWall;
        return false;
    }
    if (IsInMoveMode(EVNMoveMode::Mantle) || State.RollTimeLeft > 0.0f)
    {
        return false;
    }
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    FVector Facing = UpdatedComponent->GetForwardVector();
    Facing.Z = 0.0;
    Facing = Facing.GetSafeNormal();
    if (S->bMantle && (IsMovingOnGround() || (IsFalling() && S->bMantleInAir)))
    {
        const float Reach = (IsMovingOnGround() ? S->MantleMaxHeight : S->MantleAirMaxHeight) * 100.0f;
        float LedgeHeight = 0.0f;
        // The search also reports ledges from half the minimum height up, so the full minimum is
        // checked here; lower ones are left to the jump.
        if (FindMantleLedge(Facing, Reach, State.PendingMantleTarget, LedgeHeight, false) && LedgeHeight >= S->MantleMinHeight * 100.0f)
        {
            State.PendingAction = EVNPendingAction::Mantle;
            return false;
        }
    }
    const bool bCanStartClimb = S->bClimb && (State.Stamina >= S->ClimbStartStamina || !S->bStamina);
    if (bCanStartClimb && FindClimbableWall(Facing, State.PendingClimbHit))
    {
        State.PendingAction = EVNPendingAction::Climb;
        return false;
    }
    if (!Super::DoJump(bReplayingMoves, DeltaTime))
    {
        return false;
    }
    // Set after the engine's jump, because a change to falling clears bJumped in
    // OnMovementModeChanged.
    State.bJumpRising = true;
    State.bJumped = true;
    State.JumpBufferLeft = 0.0f;
    return true;
}
