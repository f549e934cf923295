// UVNMovementComponent: the player character's movement. Every number comes
// from the player settings (metres become centimetres here). On top of the
// engine's walking, falling and crouching it adds sprinting that spends
// stamina, a crouch rule shared with rolling and sliding, and the jump
// refinements: jump buffer, coyote time, variable jump height, a heavier fall,
// the air brake and the take-off speed kept in the air.
//
// Everything that changes movement runs in the per-move update, on the owning
// client as a prediction and on the server from the same inputs: the three held
// inputs (sprint, jump held, roll asked for) are written by the character, and
// every timer and the stamina advance by the move's own delta time.
//
// Roll and slide, mantle and climb have their state and their places in the
// update here already; their rules, and the saved moves that predict them,
// arrive with their own work (see VNMovementManoeuvres.cpp).
#pragma once
#include "Vorna/Characters/VNMoveMode.h"

#include "Movement/CharacterMovementComponent.h"

#include "World/HitResult.h"

#include <array>

class AVNCharacter;
class UVNPlayerSettings;

class UVNMovementComponent : public UCharacterMovementComponent
{
    VN_CLASS(UVNMovementComponent, UCharacterMovementComponent)
public:
    UVNMovementComponent();

    // Engine behaviour refined for the player.
    float GetGravityZ() const override;
    float GetMaxSpeed() const override;
    void OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode) override;
    bool DoJump(bool bReplayingMoves, float DeltaTime) override;
    bool CanAttemptJump() const override;
    float GetMaxBrakingDeceleration() const override;
    void UpdateCharacterStateBeforeMovement(float DeltaSeconds) override;
    bool CanCrouchInCurrentState() const override;

    // Copies the player settings into the engine's parameters; may run any number of times.
    void ApplyPlayerSettings();
    bool IsSprinting() const;
    bool CanCoyoteJump() const;
    void UpdateStamina(float DeltaSeconds);
    // One log line per started move, on servers of networked games.
    void LogMoveMode(const char* Word) const;
    // The direction the player means: the input's, else where the body faces.
    FVector GetIntendedDirection() const;
    // The opening of a roll, when hits take nothing.
    bool IsRollInvulnerable() const;
    // Full stamina: MaxStamina, at least 1.
    static float GetFullStamina();
    bool IsInMoveMode(EVNMoveMode Mode) const { return IsCustomMovementMode(static_cast<uint8>(Mode)); }

    // Held inputs, written by the character.
    bool bWantsSprint = false;
    bool bJumpHeld = false;
    bool bWantsRoll = false;

    float Stamina = 100.0f;
    float StaminaRestClock = 0.0f;
    bool bExhausted = false;
    float RollTimeLeft = 0.0f;
    float RollCooldownLeft = 0.0f;
    FVector RollDirection = FVector(1.0, 0.0, 0.0);
    float SlideTimeLeft = 0.0f;
    float SlideCooldownLeft = 0.0f;
    float MantleElapsed = 0.0f;
    float MantleDuration = 0.0f;
    std::array<FVector, 4> MantlePath{};
    FVector ClimbNormal = FVector(1.0, 0.0, 0.0);
    // What a jump press chose, carried out at the next update.
    enum : uint8
    {
        PendingNone = 0,
        PendingJumpOffWall = 1,
        PendingMantle = 2,
        PendingClimb = 3,
    };
    uint8 PendingAction = PendingNone;
    FVector PendingMantleTarget = FVector(0.0, 0.0, 0.0);
    FHitResult PendingClimbHit;
    float RegrabLeft = 0.0f;
    bool bJumpRising = false;
    bool bJumped = false;
    float AirTime = 0.0f;
    // Horizontal speed (cm/s) when the current fall began.
    float TakeoffSpeed = 0.0f;
    bool bAirBrakeAllowed = false;
    float JumpBufferLeft = 0.0f;

private:
    const AVNCharacter* GetVNOwner() const;
    // Not held by a creature and not downed (always for an owner that is not a player character).
    bool CanOwnerAct() const;
    void CountDownTimers(float DeltaSeconds);
    void ArmJumpBuffer(uint8 ChosenAction);
    void FireJumpBuffer(bool bCanAct);
    void ApplyCrouchRule();
    float GetGroundSpeed() const;
    bool IsSprintMode() const;
    bool HasMoveInput() const;

    // Roll, slide, mantle and climb (VNMovementManoeuvres.cpp).
    void CarryOutPendingAction(uint8 Action);
    void TryStartRoll();
    void UpdateSlide(float DeltaSeconds);
    float GetRollSpeed() const;
    void TryMidAirGrabs();
    bool FindMantleLedge(const FVector& Direction, float MaxHeight, FVector& OutTarget, float& OutHeight, bool bFromClimb);
    bool FindClimbableWall(const FVector& Direction, FHitResult& OutHit);
    void StopClimb();
};
