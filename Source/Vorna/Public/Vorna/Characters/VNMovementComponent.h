// UVNMovementComponent: the player character's movement. Every number comes
// from the player settings (metres become centimetres here). On top of the
// engine's walking, falling and crouching it adds sprinting that spends
// stamina, a crouch rule shared with rolling and sliding, and the jump
// refinements: jump buffer, coyote time, variable jump height, a heavier fall,
// the air brake and the take-off speed kept in the air.
//
// Everything that changes movement runs in the per-move update, on the owning
// client as a prediction and on the server from the same inputs. The component
// owns two values: the move's input (FVNMoveInput; the character writes the
// held inputs through the named operations below) and the predicted state
// (FVNMoveState), which every timer and the stamina advance by the move's own
// delta time. Others read both through accessors and change the state only
// through named operations; an owning client's saved moves (FVNSavedMove) keep
// both and put them back for a replay.
//
// Roll and slide (VNMovementRollSlide.cpp) run inside the per-move update and
// the engine's velocity and rotation rules; mantle and climb
// (VNMovementMantle.cpp, VNMovementClimb.cpp) are custom movement modes found
// by collision queries on the character's own channel.
#pragma once
#include "Vorna/Characters/VNMoveInput.h"
#include "Vorna/Characters/VNMoveMode.h"
#include "Vorna/Characters/VNMoveState.h"

#include "Movement/CharacterMovementComponent.h"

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
    void CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration) override;
    float GetMaxAcceleration() const override;
    void PhysicsRotation(float DeltaTime) override;
    void PhysCustom(float DeltaTime, int32 Iterations) override;
    // The engine's jump and crouch bits, then sprint 0x10, jump held 0x20 and roll 0x40.
    void UpdateFromCompressedFlags(uint8 Flags) override;

    // Mantling and climbing: the searches and the starts (the modes run in PhysCustom).
    // A marked surface: its actor or its component carries this tag.
    static const FName& ClimbableTag();
    // Room for the capsule at Location (HalfHeight at or below 0: the current one).
    bool CapsuleFits(const FVector& Location, float HalfHeight) const;
    // A wall (not a floor or ceiling) marked climbable.
    bool IsClimbableHit(const FHitResult& Hit) const;
    bool FindClimbableWall(const FVector& Direction, FHitResult& OutHit) const;
    // A ledge along Direction whose top lies at most MaxHeight (cm) above the feet, with room on it
    // and a clear path up; OutTarget is where the standing capsule's centre will be.
    bool FindMantleLedge(const FVector& Direction, float MaxHeight, FVector& OutTarget, float& OutHeight, bool bFromClimb) const;
    // A climber stopped by an overhang above: the ledge on top of it, reached by first backing off past
    // its lip (OutBackOff, cm); its top lies within ClimbMantleHeight of the underside.
    bool FindOverhangLedge(const FVector& IntoWall, const FHitResult& Overhang, FVector& OutTarget, float& OutBackOff) const;
    void StartMantle(const FVector& Target, float StartBackOff);
    bool StartClimb(const FHitResult& Hit);
    void StopClimb();

    // Copies the player settings into the engine's parameters; may run any number of times.
    void ApplyPlayerSettings();
    bool IsSprinting() const;
    bool CanCoyoteJump() const;
    // One log line per started move, on servers of networked games.
    void LogMoveMode(const char* Word) const;
    // The direction the player means: the input's, else where the body faces.
    FVector GetIntendedDirection() const;
    // The opening of a roll, when hits take nothing.
    bool IsRollInvulnerable() const;
    // Full stamina: MaxStamina, at least 1.
    static float GetFullStamina();
    bool IsInMoveMode(EVNMoveMode Mode) const { return IsCustomMovementMode(static_cast<uint8>(Mode)); }

    // The input of a move: the held inputs, written by the character between moves.
    const FVNMoveInput& GetMoveInput() const { return Input; }
    void SetSprintHeld(bool bHeld) { Input.bSprintHeld = bHeld; }
    void SetJumpHeld(bool bHeld) { Input.bJumpHeld = bHeld; }
    void SetRollRequested(bool bRequested) { Input.bRollRequested = bRequested; }
    // The input the next move reads: the held inputs with the engine's jump press and crouch wish as they are now.
    FVNMoveInput GatherMoveInput() const;
    // A saved move's input given back before the move is performed again.
    void SetMoveInput(const FVNMoveInput& MoveInput) { Input = MoveInput; }

    // The predicted state.
    const FVNMoveState& GetMoveState() const { return State; }
    float GetStamina() const { return State.Stamina; }
    bool IsRolling() const { return State.RollTimeLeft > 0.0f; }
    bool IsSliding() const { return State.SlideTimeLeft > 0.0f; }
    // Stamina as another source has it (the server's, a full start).
    void SetStamina(float Value) { State.Stamina = Value; }
    // A saved move's end put back whole, before the moves after it are replayed.
    void RestoreMoveState(const FVNMoveState& Saved) { State = Saved; }

    FNetworkPredictionData_Client_Character* GetPredictionData_Client() const override;

private:
    const AVNCharacter* GetVNOwner() const;
    // Not held by a creature and not downed (always for an owner that is not a player character).
    bool CanOwnerAct() const;
    void CountDownTimers(float DeltaSeconds);
    void ArmJumpBuffer(EVNPendingAction ChosenAction);
    void FireJumpBuffer(bool bCanAct);
    void ApplyCrouchRule();
    float GetGroundSpeed() const;
    bool IsSprintMode() const;
    bool HasMoveInput() const;
    void UpdateStamina(float DeltaSeconds);

    // Roll and slide.
    void TryStartRoll();
    void UpdateSlide(float DeltaSeconds);
    bool CanStartSlide() const;
    float GetRollSpeed() const;
    void CalcSlideVelocity(float DeltaTime);

    // Mantle and climb.
    void CarryOutPendingAction(EVNPendingAction Action);
    void JumpOffWall();
    void TryMidAirGrabs();
    void PhysMantle(float DeltaSeconds);
    void PhysClimb(float DeltaSeconds, int32 Iterations);
    // The pull-up from a climb onto a ledge ahead; true when the mantle began.
    bool TryMantleFromClimb(const FVector& IntoWall);
    // Under an overhang: the pull-up onto a ledge ahead, else round the overhang's lip onto its top.
    bool TryPullUpUnderOverhang(const FVector& IntoWall, const FHitResult& Overhang);
    // The ledge search from L (centre of the current capsule): face scan, top probe, room on top and a
    // clear path from L backed off by up to LastBackOff.
    bool FindLedgeFrom(const FVector& L, const FVector& D, double MinH, double MaxHeight, double LastBackOff, FVector& OutTarget,
                       float& OutHeight) const;
    bool FindClimbWall(const FVector& Start, const FVector& IntoWall, double Reach, FHitResult& OutHit) const;
    bool IsPathClear(const FVector& Start, const FVector& Up, const FVector& Over) const;
    double GetStandingHalfHeight() const;

    void BeginClientReplay() override;
    void EndClientReplay() override;

    FVNMoveInput Input;
    FVNMoveState State;
    // The held inputs kept aside while saved moves are performed again.
    FVNMoveInput LiveInput;
};
