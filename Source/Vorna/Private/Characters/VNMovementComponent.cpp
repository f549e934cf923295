// UVNMovementComponent: construction, settings into engine parameters, mode
// bookkeeping, sprinting, the direction the player means and the saved moves.
#include "Vorna/Characters/VNMovementComponent.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/VNSavedMove.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Core/MathUtil.h"

#include "Object/Reflection.h"

// Turns the player settings into the engine's movement parameters and keeps the State and Input
// that the rest of the component works from. OnMovementModeChanged resets the jump, air and mantle
// state whenever the mode changes, and the speed, gravity and jump rules read that state later.
// Input arrives from the compressed flags of a saved move, so a replay after a correction
// overwrites it, and the two replay methods keep the live values around that. GetIntendedDirection
// gives rolls and mid-air grabs their heading.
VN_IMPLEMENT_CLASS(UVNMovementComponent)

UVNMovementComponent::UVNMovementComponent()
{
    bOrientRotationToMovement = true;
    bCanWalkOffLedgesWhenCrouching = true;
    NavAgentProps.bCanCrouch = true;
    SetCrouchedHalfHeight(55.0f);
    UnusedCompressedFlags |= FSavedMove_Character::FLAG_Custom_3;
}

const AVNCharacter* UVNMovementComponent::GetVNOwner() const
{
    return Cast<AVNCharacter>(CharacterOwner);
}

// An owner that is not an AVNCharacter has no held or downed state to ask about, so it may act.
bool UVNMovementComponent::CanOwnerAct() const
{
    const AVNCharacter* Owner = GetVNOwner();
    return !Owner || !Owner->IsHeldOrDowned();
}

// The full value is at least 1, even when the setting is 0 or negative.
float UVNMovementComponent::GetFullStamina()
{
    return FMath::Max(GetDefault<UVNPlayerSettings>()->MaxStamina, 1.0f);
}

// Settings are in metres and seconds, the engine's values in centimetres. Jump speed and gravity
// both follow from the wanted height and time to the apex: 1.2 m in 0.4 s gives 2 * 1.2 / 0.4 *
// 100 = 600 cm/s and 2 * 1.2 / 0.16 * 100 = 1500 cm/s2, a GravityScale of about 1.53 in a world of
// 980. Changing one formula without the other breaks the height.
void UVNMovementComponent::ApplyPlayerSettings()
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    // The floor keeps the two divisions by T finite when the setting is 0.
    const float T = FMath::Max(S->JumpApexSeconds, 0.05f);
    // The component has no gravity of its own world; the engine's is the world's.
    const float WorldGravityZ = UMovementComponent::GetGravityZ();
    MaxWalkSpeed = S->WalkSpeed * 100.0f;
    MaxWalkSpeedCrouched = S->CrouchSpeed * 100.0f;
    JumpZVelocity = 2.0f * S->JumpHeight / T * 100.0f;
    GravityScale = (2.0f * S->JumpHeight / (T * T) * 100.0f) / FMath::Max(FMath::Abs(WorldGravityZ), 1.0f);
    AirControl = S->AirControl;
    MaxAcceleration = S->Acceleration * 100.0f;
    BrakingDecelerationWalking = S->Braking * 100.0f;
    RotationRate = FRotator(0.0, S->TurnRate, 0.0);
    // A slide and a roll use the crouched capsule, so crouching must stay possible when either is
    // on, even with bCrouch off.
    NavAgentProps.bCanCrouch = S->bCrouch || S->bSlide || S->bRoll;
    // Half of the height in metres, in centimetres: 1.1 m gives 55. The result never drops below
    // 30.
    SetCrouchedHalfHeight(FMath::Max(S->CrouchHeight * 50.0f, 30.0f));
    if (!S->bStamina)
    {
        State.Stamina = GetFullStamina();
    }
}

void UVNMovementComponent::OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode)
{
    Super::OnMovementModeChanged(PreviousMovementMode, PreviousCustomMode);
    if (IsInMoveMode(EVNMoveMode::Mantle))
    {
        LogMoveMode("mantle");
    }
    else if (IsInMoveMode(EVNMoveMode::Climb))
    {
        LogMoveMode("climb");
    }
    const bool bWasMantle = PreviousMovementMode == MOVE_Custom && PreviousCustomMode == static_cast<uint8>(EVNMoveMode::Mantle);
    // However a mantle ends, its duration is cleared, so PhysMantle cannot follow an old path
    // later.
    if (bWasMantle && !IsInMoveMode(EVNMoveMode::Mantle))
    {
        State.MantleDuration = 0.0f;
    }
    if (IsMovingOnGround())
    {
        State.bJumpRising = false;
        State.bJumped = false;
        State.bAirBrakeAllowed = false;
        State.AirTime = 0.0f;
    }
    else if (IsFalling() && PreviousMovementMode != MOVE_Falling)
    {
        State.AirTime = 0.0f;
        State.bJumped = false;
        State.TakeoffSpeed = static_cast<float>(Velocity.Size2D());
        // A launch (knockback, a jump off a wall) is never braked in the air.
        const bool bFromGround = PreviousMovementMode == MOVE_Walking || PreviousMovementMode == MOVE_NavWalking;
        // Leaving a climb or a mantle is not leaving the ground, so the air brake stays off there
        // too.
        State.bAirBrakeAllowed = bFromGround && PendingLaunchVelocity.IsNearlyZero();
    }
}

bool UVNMovementComponent::HasMoveInput() const
{
    return Acceleration.SizeSquared2D() > 1.0;
}

// With bKeepTakeoffSpeed the air speed was settled at takeoff, so sprinting has no say while
// falling.
bool UVNMovementComponent::IsSprintMode() const
{
    return MovementMode == MOVE_Walking || (IsFalling() && !GetDefault<UVNPlayerSettings>()->bKeepTakeoffSpeed);
}

bool UVNMovementComponent::IsSprinting() const
{
    return Input.bSprintHeld && !State.bExhausted && !IsCrouching() && IsSprintMode() && HasMoveInput();
}

// Writes on the authority of a networked game only. The suppression test comes before the name and
// location strings are built.
void UVNMovementComponent::LogMoveMode(const char* Word) const
{
    const AActor* Owner = GetOwner();
    if (!Owner || !Owner->HasAuthority() || GetNetMode() == ENetMode::Standalone || LogVornaMove.IsSuppressed(ELogVerbosity::Log))
    {
        return;
    }
    VN_LOG(LogVornaMove, Log, "%s: %s at %s", Owner->GetName().c_str(), Word,
           UpdatedComponent ? UpdatedComponent->GetComponentLocation().ToString().c_str() : "");
}

// Input wins over facing. The result can be a zero vector when the component faces straight up or
// down, so callers have to cope with that.
FVector UVNMovementComponent::GetIntendedDirection() const
{
    if (Acceleration.SizeSquared() > 1.0)
    {
        return Acceleration.GetSafeNormal();
    }
    if (!UpdatedComponent)
    {
        return FVector(1.0, 0.0, 0.0);
    }
    FVector Forward = UpdatedComponent->GetForwardVector();
    Forward.Z = 0.0;
    return Forward.SizeSquared() < 1e-8 ? FVector(0.0, 0.0, 0.0) : Forward.GetSafeNormal();
}

// Created on first use and owned by the component, so callers must not delete the returned
// pointer.
FNetworkPredictionData_Client_Character* UVNMovementComponent::GetPredictionData_Client() const
{
    if (!ClientPredictionData)
    {
        ClientPredictionData = std::make_unique<FVNClientPredictionData>(*this);
    }
    return ClientPredictionData.get();
}

void UVNMovementComponent::UpdateFromCompressedFlags(uint8 Flags)
{
    Super::UpdateFromCompressedFlags(Flags);
    Input.bSprintHeld = (Flags & FVNSavedMove::FLAG_Sprint) != 0;
    Input.bJumpHeld = (Flags & FVNSavedMove::FLAG_JumpHeld) != 0;
    Input.bRollRequested = (Flags & FVNSavedMove::FLAG_Roll) != 0;
}

// Replayed moves pass their old flags through UpdateFromCompressedFlags, which writes over Input.
// Without this copy the player's current keys would be lost after a correction.
void UVNMovementComponent::BeginClientReplay()
{
    Super::BeginClientReplay();
    LiveInput = Input;
}

void UVNMovementComponent::EndClientReplay()
{
    Super::EndClientReplay();
    Input = LiveInput;
}
