// UCharacterMovementComponent: walking, falling, crouching, jumping and custom
// movement of an ACharacter's capsule, stepped with the behaviour our game's
// tuning relies on (see MovementDefaults.h for every default).
//
// One move (PerformMovement) runs: the state update before movement (crouch);
// a pending launch (velocity set, then the mode change, then cleared); the
// physics of the mode in sub-steps (at most MaxSimulationTimeStep each, at most
// MaxSimulationIterations, the last taking what is left; a mode change inside
// a step hands the rest of the time to the new mode); the state update after
// movement (un-crouch where crouching is not allowed); then the rotation.
//
// Who moves: the locally controlled character (and, on the server, one without
// a controller) moves from its own input each tick: jump input is checked, the
// input becomes an acceleration, the move is performed (saved first on an
// owning client, for prediction) and the jump input is cleared. A server moves
// a remote player's character only through MoveAutonomous, from the moves the
// owning client sends (CharacterMovementNetwork.cpp): each is checked, performed
// and answered; the client drops acknowledged moves and, on a correction, takes
// the server's state and performs its unacknowledged moves again.
#pragma once
#include "Movement/MovementComponent.h"
#include "Movement/MovementDefaults.h"
#include "Movement/MovementTypes.h"
#include "Movement/NetworkMoves.h"
#include "Movement/ProxySmoothing.h"
#include "Movement/SavedMove.h"

#include "Core/Rotator.h"
#include "Core/Transform.h"

#include <functional>
#include <memory>

class ACharacter;
class UCapsuleComponent;

struct FNavAgentProperties
{
    bool bCanCrouch = false;
    bool bCanJump = true;
    bool bCanWalk = true;
    bool bCanSwim = false;
    bool bCanFly = false;
};

class UCharacterMovementComponent : public UMovementComponent
{
    VN_CLASS(UCharacterMovementComponent, UMovementComponent)
public:
    UCharacterMovementComponent();

    // Overridable behaviour (game subclasses extend these).
    float GetGravityZ() const override;
    float GetMaxSpeed() const override;
    virtual void OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode);
    virtual bool DoJump(bool bReplayingMoves, float DeltaTime);
    virtual bool CanAttemptJump() const;
    virtual void CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration);
    virtual float GetMaxAcceleration() const;
    virtual float GetMaxBrakingDeceleration() const;
    virtual void UpdateCharacterStateBeforeMovement(float DeltaSeconds);
    virtual void UpdateCharacterStateAfterMovement(float DeltaSeconds);
    virtual bool CanCrouchInCurrentState() const;
    virtual void PhysicsRotation(float DeltaTime);
    virtual void PhysCustom(float DeltaTime, int32 Iterations);
    virtual void UpdateFromCompressedFlags(uint8 Flags);
    virtual FNetworkPredictionData_Client_Character* GetPredictionData_Client() const;

    // Modes.
    void SetMovementMode(EMovementMode NewMovementMode, uint8 NewCustomMode = 0);
    void SetDefaultMovementMode();
    EMovementMode MovementMode = MOVE_None;
    uint8 CustomMovementMode = 0;
    EMovementMode DefaultLandMovementMode = MOVE_Walking;
    bool IsMovingOnGround() const { return MovementMode == MOVE_Walking || MovementMode == MOVE_NavWalking; }
    bool IsWalking() const { return MovementMode == MOVE_Walking; }
    bool IsFalling() const { return MovementMode == MOVE_Falling; }
    bool IsFlying() const { return MovementMode == MOVE_Flying; }
    bool IsSwimming() const { return MovementMode == MOVE_Swimming; }
    bool IsCustomMovementMode(uint8 Custom) const { return MovementMode == MOVE_Custom && CustomMovementMode == Custom; }
    bool IsCrouching() const;
    uint8 GetPackedMovementMode() const { return PackMovementMode(MovementMode, CustomMovementMode); }

    // Moves. With authority a frame ends by catching a character under the world's floor.
    void TickComponent(float DeltaTime) override;
    void PrefetchForTick(int32 Stage) const override;
    // One locally controlled move from an input vector (world space, length up to 1).
    void ControlledCharacterMove(const FVector& InputVector, float DeltaSeconds);
    // One move received from (or replayed for) the owning client.
    void MoveAutonomous(float TimeStamp, float DeltaTime, uint8 CompressedFlags, const FVector& NewAcceleration);
    // Performs an owning client's saved move again, as the server performs it, and records its
    // new end (after a correction, for each move the server has not acknowledged, oldest first).
    // The move's inputs stay in place afterwards: whoever replays puts the live ones back.
    void ReplaySavedMove(FSavedMove_Character& Move);
    virtual void PerformMovement(float DeltaSeconds);
    void StartNewPhysics(float DeltaTime, int32 Iterations);
    // The next sub-step of what is left: whole when small, else at most the maximum step (or
    // half of what is left, if smaller); the last allowed iteration takes everything.
    float GetSimulationTimeStep(float RemainingTime, int32 Iterations) const;
    // Called for each move an owning client makes (after it was performed, before it is sent).
    std::function<void(const FSavedMove_Character&)> OnClientMoveMade;

    // Client prediction over the wire (the character's calls hand over to these).
    // Server: checks and performs the new moves of a packet, then answers the newest.
    void ServerMovePacked(const TArray<FCharacterNetworkMove>& Moves, float ClientAnsweredTimeStamp);
    // Server: one received move, checked and performed (without an answer).
    EServerMoveVerdict ServerPerformMove(const FCharacterNetworkMove& Move);
    // Client: the server agrees up to TimeStamp.
    void ClientAckGoodMove(float TimeStamp);
    // Client: the server's state after the move at TimeStamp; the later moves are performed again.
    void ClientAdjustPosition(float TimeStamp, const FVector& Location, const FVector& NewVelocity, uint8 PackedMovementMode);
    FNetworkPredictionData_Server_Character* GetPredictionData_Server() const;

    // A simulated copy: the server's new location and rotation, followed smoothly (Movement/ProxySmoothing.h).
    void SmoothCorrection(const FVector& NewLocation, const FRotator& NewRotation);
    // A simulated copy: the server's new velocity, carried on from the newest update's location.
    void SmoothNewVelocity(const FVector& NewVelocity);
    // A simulated copy: one frame of carrying on and fading the offset out.
    void SmoothClientPosition(float DeltaSeconds);
    const FNetworkSmoothingState& GetSmoothingState() const { return ProxySmoothing; }
    // Compressed-flag bits no move may carry (the engine's reserved ones; a game adds those it leaves clear).
    uint8 UnusedCompressedFlags = FSavedMove_Character::FLAG_Reserved_1 | FSavedMove_Character::FLAG_Reserved_2;

    // Walking.
    virtual void PhysWalking(float DeltaTime, int32 Iterations);
    virtual bool IsWalkable(const FHitResult& Hit) const;
    void FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloorResult, const FHitResult* DownwardSweepResult = nullptr) const;
    void ComputeFloorDist(const FVector& CapsuleLocation, float LineDistance, float SweepDistance, FFindFloorResult& OutFloorResult,
                          double SweepRadius, const FHitResult* DownwardSweepResult = nullptr) const;
    bool IsWithinEdgeTolerance(const FVector& CapsuleLocation, const FVector& TestImpactPoint, double CapsuleRadius) const;
    float GetWalkableFloorZ() const { return WalkableFloorZ; }
    float GetWalkableFloorAngle() const { return WalkableFloorAngle; }
    void SetWalkableFloorAngle(float InWalkableFloorAngle);
    bool CanWalkOffLedges() const;
    FFindFloorResult CurrentFloor;
    // Searches for the floor after every step instead of carrying a flat box top along under a
    // level step: the slower path the carried floor must agree with.
    bool bSearchFloorEveryStep = false;

    // Falling.
    virtual void PhysFalling(float DeltaTime, int32 Iterations);
    virtual bool IsValidLandingSpot(const FVector& CapsuleLocation, const FHitResult& Hit) const;
    FVector GetFallingLateralAcceleration(float DeltaTime) const;
    FVector NewFallVelocity(const FVector& InitialVelocity, const FVector& Gravity, float DeltaTime) const;

    // Braking (exposed for the velocity rules and their tests).
    void ApplyVelocityBraking(float DeltaTime, float Friction, float BrakingDeceleration);

    // Launch, stop, teleport.
    void Launch(const FVector& LaunchVelocity);
    bool HandlePendingLaunch();
    void StopMovementImmediately() override;
    // After the owner was put somewhere new without a sweep: the floor there decides the mode.
    void OnTeleported();

    // Crouching (authority path unless bClientSimulation).
    virtual void Crouch(bool bClientSimulation = false);
    virtual void UnCrouch(bool bClientSimulation = false);
    bool CanEverCrouch() const { return NavAgentProps.bCanCrouch; }
    float GetCrouchedHalfHeight() const { return CrouchedHalfHeight; }
    void SetCrouchedHalfHeight(float NewValue) { CrouchedHalfHeight = NewValue; }

    ACharacter* GetCharacterOwner() const { return CharacterOwner; }
    void SetCharacterOwner(ACharacter* InOwner) { CharacterOwner = InOwner; }
    bool HasValidData() const;
    // Query parameters as the movement's own queries use them (owner, self and move-ignore list
    // left out; the capsule's responses).
    void InitCollisionParams(FCollisionQueryParams& OutParams, FCollisionResponseParams& OutResponse) const;

    void InitializeComponent() override;
    float SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit, bool bHandleImpact = false) override;
    FVector ComputeSlideVector(const FVector& Delta, float Time, const FVector& Normal, const FHitResult& Hit) const override;
    void TwoWallAdjust(FVector& Delta, const FHitResult& Hit, const FVector& OldHitNormal) const override;

    // Tuning (defaults in MovementDefaults.h).
    float GravityScale = 1.0f;
    float MaxStepHeight = VNMovementDefaults::MaxStepHeight;
    float JumpZVelocity = VNMovementDefaults::JumpZVelocity;
    float MaxWalkSpeed = VNMovementDefaults::MaxWalkSpeed;
    float MaxWalkSpeedCrouched = VNMovementDefaults::MaxWalkSpeedCrouched;
    float MaxCustomMovementSpeed = VNMovementDefaults::MaxCustomMovementSpeed;
    float MaxFlySpeed = VNMovementDefaults::MaxFlySpeed;
    float MaxSwimSpeed = VNMovementDefaults::MaxSwimSpeed;
    float MaxAcceleration = VNMovementDefaults::MaxAcceleration;
    float GroundFriction = VNMovementDefaults::GroundFriction;
    float BrakingFriction = VNMovementDefaults::BrakingFriction;
    float BrakingFrictionFactor = VNMovementDefaults::BrakingFrictionFactor;
    bool bUseSeparateBrakingFriction = false;
    float BrakingSubStepTime = VNMovementDefaults::BrakingSubStepTime;
    float BrakingDecelerationWalking = VNMovementDefaults::BrakingDecelerationWalking;
    float BrakingDecelerationFalling = VNMovementDefaults::BrakingDecelerationFalling;
    float BrakingDecelerationFlying = VNMovementDefaults::BrakingDecelerationFlying;
    float BrakingDecelerationSwimming = VNMovementDefaults::BrakingDecelerationSwimming;
    float AirControl = VNMovementDefaults::AirControl;
    float AirControlBoostMultiplier = VNMovementDefaults::AirControlBoostMultiplier;
    float AirControlBoostVelocityThreshold = VNMovementDefaults::AirControlBoostVelocityThreshold;
    float FallingLateralFriction = VNMovementDefaults::FallingLateralFriction;
    float TerminalVelocity = VNMovementDefaults::TerminalVelocity;
    float MaxSimulationTimeStep = VNMovementDefaults::MaxSimulationTimeStep;
    int32 MaxSimulationIterations = VNMovementDefaults::MaxSimulationIterations;
    int32 MaxJumpApexAttemptsPerSimulation = VNMovementDefaults::MaxJumpApexAttemptsPerSimulation;
    float PerchRadiusThreshold = VNMovementDefaults::PerchRadiusThreshold;
    bool bCanWalkOffLedges = VNMovementDefaults::bCanWalkOffLedges;
    bool bCanWalkOffLedgesWhenCrouching = VNMovementDefaults::bCanWalkOffLedgesWhenCrouching;
    FRotator RotationRate = FRotator(0.0, VNMovementDefaults::RotationRateYaw, 0.0);
    bool bOrientRotationToMovement = false;
    bool bUseControllerDesiredRotation = false;
    // Ground moves keep their horizontal speed on ramps (their vertical part is not speed).
    bool bMaintainHorizontalGroundVelocity = true;
    // Unpossessed characters still move (fall, land, brake) where they have authority.
    bool bRunPhysicsWithNoController = true;
    FNavAgentProperties NavAgentProps;

    // State.
    // The input as an acceleration (cm/s²), Z removed on the ground and in the air.
    FVector Acceleration = FVector(0.0, 0.0, 0.0);
    // How much of full input the player gives (0 .. 1).
    float AnalogInputModifier = 0.0f;
    FVector PendingLaunchVelocity = FVector(0.0, 0.0, 0.0);
    bool bWantsToCrouch = false;
    // While walking: crouching keeps the feet where they are (else it shrinks around the centre).
    bool bCrouchMaintainsBaseLocation = false;
    bool bJustTeleported = false;
    bool bForceNextFloorCheck = false;

protected:
    // Crouches or stands for the wish: stands where crouching is not allowed now (authority path).
    void UpdateCrouchFor(bool bWantsLow);
    FVector ConstrainInputAcceleration(const FVector& InputAcceleration) const;
    FVector ScaleInputAcceleration(const FVector& InputAcceleration) const;
    float ComputeAnalogInputModifier() const;
    void ReplicateMoveToServer(float DeltaTime, const FVector& NewAcceleration);
    // When the newest saved move is still unsent and may be combined with NewMove (just performed):
    // the character goes back to where that move started and performs both as one, in its place.
    bool CombineWithPendingMove(FNetworkPredictionData_Client_Character& ClientData, const FSavedMovePtr& NewMove);
    void SendMovesToServer();
    // Keeps the live input aside while saved moves are performed again, and puts it back after.
    virtual void BeginClientReplay();
    virtual void EndClientReplay();
    void ReplayUnacknowledgedMoves();
    // On the server: the clock fills a remote player's time budget.
    void AdvanceServerTimeBudget(float DeltaTime);
    // A listen server draws this remote player (null visual root, dedicated server: nothing to smooth).
    bool ShouldSmoothHostDrawing() const;
    // A listen server, after a packet's moves took the capsule on from CapsuleBefore: the drawing stays put.
    void SmoothHostArrival(const FVector& CapsuleBefore);
    // A listen server, each frame: the drawing carries on and closes in on the capsule.
    void SmoothHostDrawing(float DeltaSeconds);
    // The visual root at the capsule plus the lead and the offset.
    void ApplyHostDrawnLocation();

    // Walking parts.
    void MoveAlongFloor(const FVector& InVelocity, float DeltaSeconds, FStepDownResult* OutStepDownResult);
    FVector ComputeGroundMovementDelta(const FVector& Delta, const FHitResult& RampHit, bool bHitFromLineTrace) const;
    bool CanStepUp(const FHitResult& Hit) const;
    bool StepUp(const FVector& Delta, const FHitResult& Hit, FStepDownResult* OutStepDownResult);
    void AdjustFloorHeight();
    // Standing still: whether CurrentFloor still holds because neither the capsule nor its floor moved
    // since the last search, so the search can be skipped; NoteStandingFloor records each search.
    bool KeepsStandingFloor() const;
    void NoteStandingFloor();
    // After a level step from OldLocation that began on the kept floor: when the capsule still
    // stands over the flat top it stood on, at the same height, with nothing else near enough
    // below to be found, CurrentFloor follows the capsule instead of being searched for again.
    bool CarryFloorAlong(const FVector& OldLocation);
    // Starts the fall when the floor is gone; true when the step handed over to falling.
    bool CheckFall(const FVector& Delta, const FVector& OldLocation, float RemainingTime, float TimeTick, int32 Iterations, bool bMustJump);
    void StartFalling(int32 Iterations, float RemainingTime, float TimeTick, const FVector& Delta, const FVector& SubLocation);
    virtual void HandleWalkingOffLedge(const FVector& PreviousFloorImpactNormal, const FVector& PreviousFloorContactNormal,
                                       const FVector& PreviousLocation, float TimeDelta);
    void MaintainHorizontalGroundVelocity();

    // Falling parts.
    bool ShouldCheckForValidLandingSpot(const FHitResult& Hit) const;
    void ProcessLanded(const FHitResult& Hit, float RemainingTime, int32 Iterations);
    virtual void SetPostLandedPhysics(const FHitResult& Hit);
    float BoostAirControl(float TickAirControl) const;

    // Rotation parts.
    FRotator ComputeOrientToMovementRotation(const FRotator& CurrentRotation) const;
    FRotator GetDeltaRotation(float DeltaTime) const;

    // Capsule measures and queries.
    double GetCapsuleRadius() const;
    double GetCapsuleHalfHeight() const;
    // A single sweep of Shape by the capsule's channel and responses, the character left out.
    bool SweepShape(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionShape& Shape, FName Tag) const;
    bool SweepCapsule(FHitResult& OutHit, const FVector& Start, const FVector& End, double Radius, double HalfHeight, FName Tag) const;
    bool CapsuleOverlapsAt(const FVector& Location, double Radius, double HalfHeight, FName Tag) const;
    bool LineTrace(FHitResult& OutHit, const FVector& Start, const FVector& End, FName Tag) const;

    ACharacter* CharacterOwner = nullptr;
    float WalkableFloorAngle = VNMovementDefaults::WalkableFloorAngle;
    float WalkableFloorZ = 0.71f;
    float CrouchedHalfHeight = VNMovementDefaults::CrouchedHalfHeight;
    int32 NumJumpApexAttempts = 0;
    bool bMovementInProgress = false;
    // The client's saved moves (made on first use).
    mutable std::unique_ptr<FNetworkPredictionData_Client_Character> ClientPredictionData;
    // The server's record of a remote player's moves (made on first use).
    mutable std::unique_ptr<FNetworkPredictionData_Server_Character> ServerPredictionData;
    FNetworkSmoothingState ProxySmoothing;
    FHostDrawnSmoothing HostSmoothing;

private:
    // Where the last walking floor search stood and where the floor it found stood then.
    struct FStandingFloor
    {
        TWeakObjectPtr<UPrimitiveComponent> Floor;
        FVector CapsuleLocation = FVector(0.0, 0.0, 0.0);
        double Radius = 0.0;
        double HalfHeight = 0.0;
        FTransform FloorTransform;
        // What the search found, so a CurrentFloor set elsewhere is not taken for it.
        FVector FloorImpact = FVector(0.0, 0.0, 0.0);
        float FloorDist = 0.0f;
    };
    FStandingFloor StandingFloor;
    // The live input kept aside during a replay.
    bool bLivePressedJump = false;
    bool bLiveWantsToCrouch = false;
    FRotator LiveControlRotation = FRotator(0.0, 0.0, 0.0);
};
