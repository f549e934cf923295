// ACharacter: a pawn with an upright capsule (its root) that a character
// movement component walks, drops and jumps. It keeps the jump state the
// movement reads: the jump is checked before each move and its input cleared
// after it; landing and every mode change reset it; the jump count and the
// count before the current jump decide whether a new jump may start.
// Movement input accumulates between moves and is consumed by the next one.
//
// Replicated for other machines: the movement mode (packed), the velocity and
// the crouch, which simulated copies take over so that their look follows the
// server's (the owning client predicts its own). JumpMaxCount and
// JumpMaxHoldTime are plain fields. The owning client's moves go to
// the server and its answers come back through the unreliable calls below;
// the movement component does the work (see Movement/NetworkMoves.h).
//
// One that drops under the world's floor is caught by its movement on the
// server and taken back where it began play (FellOutOfWorld).
#pragma once
#include "Movement/CharacterMovementComponent.h"
#include "Movement/MovementTypes.h"
#include "Movement/NetworkMoves.h"

#include "Net/NetReplication.h"

#include "Framework/Pawn.h"

#include "Object/MulticastDelegate.h"
#include "Object/Replicated.h"

class UCapsuleComponent;
class USceneComponent;

class ACharacter : public APawn
{
    VN_CLASS(ACharacter, APawn)
public:
    ACharacter();

    UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
    UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }
    template <class T>
    T* GetCharacterMovement() const
    {
        return Cast<T>(CharacterMovement);
    }
    FVector GetVelocity() const;

    // Movement input, world space; the next move takes it (scaled to at most 1).
    void AddMovementInput(const FVector& WorldDirection, float ScaleValue = 1.0f);
    FVector ConsumeMovementInputVector();
    const FVector& GetPendingMovementInputVector() const { return ControlInputVector; }
    const FVector& GetLastMovementInputVector() const { return LastControlInputVector; }

    // Jumping.
    virtual void Jump();
    virtual void StopJumping();
    virtual void CheckJumpInput(float DeltaTime);
    virtual void ClearJumpInput(float DeltaTime);
    virtual void ResetJumpState();
    bool CanJump() const;
    virtual void OnJumped() {}
    float GetJumpMaxHoldTime() const { return JumpMaxHoldTime; }
    bool IsJumpProvidingForce() const;

    // Crouching: asks the movement to crouch or stand at its next move.
    virtual void Crouch(bool bClientSimulation = false);
    virtual void UnCrouch(bool bClientSimulation = false);
    bool CanCrouch() const;
    virtual void OnStartCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust);
    virtual void OnEndCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust);

    // Sets a launch velocity for the next move (added to the current one where not overridden).
    virtual void LaunchCharacter(const FVector& LaunchVelocity, bool bXYOverride, bool bZOverride);
    virtual void OnLaunched(const FVector&, bool, bool) {}

    // Movement events.
    virtual void Landed(const FHitResult& Hit);
    virtual bool ShouldNotifyLanded(const FHitResult&) { return true; }
    virtual void Falling() {}
    virtual void OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode);
    TMulticastDelegate<const FHitResult&> LandedDelegate;
    TMulticastDelegate<ACharacter*, EMovementMode, uint8> MovementModeChangedDelegate;

    // Puts the character there without a sweep (moved to the nearest free spot when blocked).
    bool TeleportTo(const FVector& DestLocation, const FRotator& DestRotation) override;

    void BeginPlay() override;
    // With authority, once the character has dropped under the world's floor (World/WorldFloor.h):
    // by default it is set back, at rest, where it began play. Subclasses may send it elsewhere.
    virtual void FellOutOfWorld();
    const FTransform& GetPlayStart() const { return PlayStart; }

    // The server's movement for simulated copies on other machines.
    TReplicated<uint8> ReplicatedMovementMode = uint8(0);
    TReplicated<FVector> ReplicatedVelocity = FVector(0.0, 0.0, 0.0);
    void OnRep_ReplicatedMovementMode();
    void OnRep_ReplicatedVelocity();
    void OnRep_IsCrouched();
    // Where the server has authority: copies the movement's state into the fields above.
    void PublishMovementForProxies();
    // A simulated copy follows the server's location smoothly rather than jumping to it.
    void PostNetReceiveLocationAndRotation(const FVector& Location, const FRotator& Rotation) override;
    // What draws the character: a component on the capsule's centre that its mesh and shapes hang
    // from (set by the subclass that makes them; the character does not own it). A listen server
    // moves it off the centre to smooth a remote player's moves; null: nothing is smoothed.
    USceneComponent* GetVisualRoot() const { return VisualRoot; }
    void SetVisualRoot(USceneComponent* Root) { VisualRoot = Root; }

    // Client prediction: moves to the server, its acknowledgement or correction back.
    virtual void ServerMovePacked_Implementation(const TArray<FQuantizedNetworkMove>& Moves, float ClientAnsweredTimeStamp);
    VN_SERVER_CALL(ServerMovePacked, Unreliable)
    virtual void ClientAckGoodMove_Implementation(float TimeStamp);
    VN_CLIENT_CALL(ClientAckGoodMove, Unreliable)
    virtual void ClientAdjustPosition_Implementation(float TimeStamp, const FVector& Location, const FVector& NewVelocity,
                                                     uint8 PackedMovementMode);
    VN_CLIENT_CALL(ClientAdjustPosition, Unreliable)

    // Jump state.
    bool bPressedJump = false;
    bool bWasJumping = false;
    // The move is a replay of a saved move.
    bool bClientUpdating = false;
    float JumpKeyHoldTime = 0.0f;
    float JumpForceTimeRemaining = 0.0f;
    int32 JumpCurrentCount = 0;
    int32 JumpCurrentCountPreJump = 0;
    int32 JumpMaxCount = VNMovementDefaults::JumpMaxCount;
    float JumpMaxHoldTime = VNMovementDefaults::JumpMaxHoldTime;
    TReplicated<bool> bIsCrouched = false;

protected:
    // For subclasses that bring their own movement component class.
    explicit ACharacter(UClass* MovementComponentClass);

    virtual bool CanJumpInternal() const;
    bool JumpIsAllowedInternal() const;

    UCapsuleComponent* CapsuleComponent = nullptr;
    UCharacterMovementComponent* CharacterMovement = nullptr;

private:
    USceneComponent* VisualRoot = nullptr;
    FTransform PlayStart;
    FVector ControlInputVector = FVector(0.0, 0.0, 0.0);
    FVector LastControlInputVector = FVector(0.0, 0.0, 0.0);
};
