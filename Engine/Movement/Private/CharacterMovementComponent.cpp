// The move pipeline of UCharacterMovementComponent: ticks, moves, modes,
// launches, jumps and the capsule's own queries.
#include "Movement/CharacterMovementComponent.h"

#include "Movement/Character.h"

#include "Physics/CapsuleComponent.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Prefetch.h"

#include <cmath>

// Turns input into an acceleration and moves the character's capsule through the physics of its
// current movement mode. TickComponent starts a local move, while MoveAutonomous performs one
// given as flags and an acceleration; both end in PerformMovement, which settles crouching and
// launches, then lets StartNewPhysics pick the simulation. An owning client also records its
// moves, merges unsent ones and can replay them. The steps share Velocity, Acceleration,
// MovementMode and CurrentFloor in place, so their order matters: jump input and acceleration come
// before physics, and jump input is cleared after it.
VN_IMPLEMENT_CLASS(UCharacterMovementComponent)

UCharacterMovementComponent::UCharacterMovementComponent()
{
    // Runs the default angle through the setter, so WalkableFloorZ agrees with it from the start.
    SetWalkableFloorAngle(WalkableFloorAngle);
}

void UCharacterMovementComponent::InitializeComponent()
{
    Super::InitializeComponent();
    if (!CharacterOwner)
    {
        CharacterOwner = GetOwner<ACharacter>();
    }
    // A mode set earlier is kept. The owner is resolved first because OnMovementModeChanged
    // returns early without valid data, which would skip the floor search and the character's
    // hook.
    if (MovementMode == MOVE_None)
    {
        SetDefaultMovementMode();
    }
}

// Guards the unchecked pointer uses in the move code. Callers test it again after steps that run
// character hooks, because a hook may leave the character unusable.
bool UCharacterMovementComponent::HasValidData() const
{
    return CharacterOwner && UpdatedComponent && CharacterOwner->GetCapsuleComponent() && !CharacterOwner->IsGarbage();
}

void UCharacterMovementComponent::SetWalkableFloorAngle(float InWalkableFloorAngle)
{
    // The clamp keeps the cosine between 1 and about 0. An angle of 60 degrees gives a
    // WalkableFloorZ of 0.5, and a larger angle gives a smaller value.
    WalkableFloorAngle = FMath::Clamp(InWalkableFloorAngle, 0.0f, 90.0f);
    WalkableFloorZ = static_cast<float>(std::cos(WalkableFloorAngle * FMath::PI / 180.0));
}

bool UCharacterMovementComponent::IsCrouching() const
{
    return CharacterOwner && CharacterOwner->bIsCrouched;
}

// Ticks and moves.

void UCharacterMovementComponent::TickComponent(float DeltaTime)
{
    // Returns before the input is consumed, so a tick that is too short to simulate does not use
    // any up.
    if (!HasValidData() || DeltaTime < VNMovementDefaults::MinTickTime)
    {
        return;
    }
    const FVector Input = CharacterOwner->ConsumeMovementInputVector();
    const ENetRole Role = CharacterOwner->GetLocalRole();
    if (Role == ENetRole::SimulatedProxy)
    {
        SmoothClientPosition(DeltaTime);
        return;
    }
    if (Role == ENetRole::None)
    {
        return;
    }
    const bool bNoController = CharacterOwner->GetController() == nullptr;
    // A character without a controller moves itself only on the authority and only if
    // bRunPhysicsWithNoController is set. One controlled from elsewhere is not moved by this tick,
    // which just advances its time budget and drawing.
    const bool bMovesItself = CharacterOwner->IsLocallyControlled() ||
                              (Role == ENetRole::Authority && bNoController && bRunPhysicsWithNoController);
    if (bMovesItself)
    {
        ControlledCharacterMove(Input, DeltaTime);
    }
    else if (Role == ENetRole::Authority)
    {
        AdvanceServerTimeBudget(DeltaTime);
        SmoothHostDrawing(DeltaTime);
    }
    if (Role == ENetRole::Authority)
    {
        const FVector Here = UpdatedComponent->GetComponentLocation();
        // NaN compares false with everything, so the floor test alone would never catch a broken
        // height.
        if (std::isnan(Here.Z) || Here.Z < GetWorld()->GetFloor().GetZAt(Here))
        {
            CharacterOwner->FellOutOfWorld();
        }
    }
}

namespace
{
template <class T>
void PrefetchObject(const T* Object)
{
    // The size is that of the pointer's static type, so members added by a derived class are not
    // covered.
    VNPrefetch::Lines(Object, sizeof(T));
}
} // namespace

// Stages go in rising order, because each one follows pointers that sit in memory requested by the
// stage before: this component, then its primitive and character, then the scene entry.
void UCharacterMovementComponent::PrefetchForTick(int32 Stage) const
{
    // A step reads most of this component, its capsule and its character, then the collision
    // scene's record of the capsule.
    if (Stage == 0)
    {
        PrefetchObject(this);
        return;
    }
    if (Stage == 1)
    {
        if (UpdatedPrimitive)
        {
            PrefetchObject(UpdatedPrimitive);
        }
        if (CharacterOwner)
        {
            PrefetchObject(CharacterOwner);
        }
        return;
    }
    const UCollisionScene* Scene = UpdatedPrimitive ? UpdatedPrimitive->GetCollisionScene() : nullptr;
    // Stage 2 maps to the entry's own stage 0. Stages past the last one do nothing.
    if (Scene && Stage - 2 < UCollisionScene::EntryPrefetchStages)
    {
        Scene->PrefetchEntry(*UpdatedPrimitive, Stage - 2);
    }
}

FVector UCharacterMovementComponent::ConstrainInputAcceleration(const FVector& InputAcceleration) const
{
    FVector Result = InputAcceleration;
    // Input cannot lift a walking character or work against gravity in a fall; other modes keep
    // the vertical part. The rest is not stretched to make up for it: (0.6, 0, 0.8) becomes (0.6,
    // 0, 0), which then scales to 60% of the maximum.
    if (Result.Z != 0.0 && (IsMovingOnGround() || IsFalling()))
    {
        Result.Z = 0.0;
    }
    return Result;
}

FVector UCharacterMovementComponent::ScaleInputAcceleration(const FVector& InputAcceleration) const
{
    // Limiting the length to 1 first stops diagonal input (1, 1, 0), of length 1.41, from
    // accelerating harder than straight input. Shorter input keeps its proportion.
    return ClampVectorSize(InputAcceleration, 1.0) * GetMaxAcceleration();
}

// Reads Acceleration, so it must run after that is set. An acceleration of 512 against a maximum
// of 2048 gives 0.25; no acceleration, or a maximum near zero, gives 0 without dividing.
float UCharacterMovementComponent::ComputeAnalogInputModifier() const
{
    const float MaxAccel = GetMaxAcceleration();
    if (Acceleration.SizeSquared() > 0.0 && MaxAccel > FMath::SmallNumber)
    {
        return FMath::Clamp(static_cast<float>(Acceleration.Size() / MaxAccel), 0.0f, 1.0f);
    }
    return 0.0f;
}

void UCharacterMovementComponent::ControlledCharacterMove(const FVector& InputVector, float DeltaSeconds)
{
    // Comes first because a jump changes the movement mode, which both the input constraint and
    // the physics read.
    CharacterOwner->CheckJumpInput(DeltaSeconds);
    Acceleration = ScaleInputAcceleration(ConstrainInputAcceleration(InputVector));
    AnalogInputModifier = ComputeAnalogInputModifier();
    const bool bOwningClient = CharacterOwner->GetLocalRole() == ENetRole::AutonomousProxy && GetNetMode() == ENetMode::Client;
    if (bOwningClient)
    {
        // This path performs the move too, after rounding its acceleration and time step to what
        // the server will see.
        ReplicateMoveToServer(DeltaSeconds, Acceleration);
    }
    else
    {
        PerformMovement(DeltaSeconds);
    }
    CharacterOwner->ClearJumpInput(DeltaSeconds);
}

void UCharacterMovementComponent::MoveAutonomous(float, float DeltaTime, uint8 CompressedFlags, const FVector& NewAcceleration)
{
    if (!HasValidData())
    {
        return;
    }
    // Must precede CheckJumpInput, since it sets the jump flag for this move.
    UpdateFromCompressedFlags(CompressedFlags);
    CharacterOwner->CheckJumpInput(DeltaTime);
    // The vector is already an acceleration, so it is limited to the maximum instead of being
    // scaled by it as raw input is.
    Acceleration = ClampVectorSize(ConstrainInputAcceleration(NewAcceleration), GetMaxAcceleration());
    AnalogInputModifier = ComputeAnalogInputModifier();
    PerformMovement(DeltaTime);
    CharacterOwner->ClearJumpInput(DeltaTime);
}

void UCharacterMovementComponent::ReplaySavedMove(FSavedMove_Character& Move)
{
    if (!HasValidData())
    {
        return;
    }
    // Stays set for the whole replay, so code called from within can tell a repeated move from a
    // new one.
    CharacterOwner->bClientUpdating = true;
    Move.PrepMoveFor(CharacterOwner);
    MoveAutonomous(Move.TimeStamp, Move.DeltaTime, Move.GetCompressedFlags(), Move.Acceleration);
    Move.PostUpdate(CharacterOwner, FSavedMove_Character::EPostUpdateMode::Replay);
    CharacterOwner->bClientUpdating = false;
}

void UCharacterMovementComponent::ReplicateMoveToServer(float DeltaTime, const FVector& NewAcceleration)
{
    FNetworkPredictionData_Client_Character* ClientData = GetPredictionData_Client();
    // The acceleration exactly as the server reads it back from the wire and limits it.
    const FVector SentAcceleration = VNNetworkMoves::RoundAcceleration(NewAcceleration);
    Acceleration = ClampVectorSize(ConstrainInputAcceleration(SentAcceleration), GetMaxAcceleration());
    AnalogInputModifier = ComputeAnalogInputModifier();
    FSavedMovePtr Move = ClientData->CreateSavedMove();
    // The delta the server will take from the time stamps, to the bit.
    const float PreviousTimeStamp = ClientData->CurrentTimeStamp;
    // The sum is rounded to a float, so the difference can deviate from DeltaTime. At a time stamp
    // of 1000 floats lie about 0.00006 apart, and a step of 0.0167 comes back as about 0.01672.
    ClientData->CurrentTimeStamp = PreviousTimeStamp + FMath::Min(DeltaTime, ClientData->MaxMoveDeltaTime);
    const float MoveDeltaTime = ClientData->CurrentTimeStamp - PreviousTimeStamp;
    // Records the start state, so it has to run before PerformMovement changes it; PostUpdate
    // records the outcome afterwards.
    Move->SetMoveFor(CharacterOwner, MoveDeltaTime, SentAcceleration, *ClientData);
    PerformMovement(MoveDeltaTime);
    Move->PostUpdate(CharacterOwner, FSavedMove_Character::EPostUpdateMode::Record);
    if (!CombineWithPendingMove(*ClientData, Move))
    {
        // Kept so that a later merge can measure its time from the start of this move. A merge
        // leaves it alone, as the combined move still starts there.
        ClientData->NewestMoveStartTimeStamp = PreviousTimeStamp;
        ClientData->AddSavedMove(Move);
    }
    if (OnClientMoveMade)
    {
        // Merged or added, the last saved move is the one that covers this tick.
        OnClientMoveMade(*ClientData->SavedMoves.back());
    }
    SendMovesToServer();
}

// Called after NewMove has been performed. On success the pending move is performed again over
// both time spans and NewMove is dropped; on false nothing has been changed and the caller must
// save NewMove itself.
bool UCharacterMovementComponent::CombineWithPendingMove(FNetworkPredictionData_Client_Character& ClientData, const FSavedMovePtr& NewMove)
{
    if (ClientData.SavedMoves.empty())
    {
        return false;
    }
    const FSavedMovePtr Pending = ClientData.SavedMoves.back();
    // Only a move still waiting to be sent. A jump press is taken before its move is saved, so a
    // move with one is never performed again from an earlier start; nor one that crouched or stood.
    const bool bWaiting = Pending->TimeStamp > ClientData.LastSentTimeStamp;
    if (!bWaiting || Pending->bPressedJump || NewMove->bPressedJump || Pending->bStartCrouched != CharacterOwner->bIsCrouched ||
        !Pending->CanCombineWith(NewMove, CharacterOwner, ClientData.MaxMoveDeltaTime))
    {
        return false;
    }
    // Back to where the pending move started, then both as one move, as the server will perform it.
    UpdatedComponent->SetWorldLocationAndRotation(Pending->StartLocation, Pending->StartRotation);
    Velocity = Pending->StartVelocity;
    UnpackMovementMode(Pending->StartPackedMovementMode, MovementMode, CustomMovementMode);
    // The mode was restored directly, without SetMovementMode, so no hook ran and CurrentFloor
    // still belongs to the end of the newer move.
    if (IsMovingOnGround())
    {
        FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor);
    }
    // Has to come before Clear, while the pending move still holds its recorded data.
    Pending->PrepMoveFor(CharacterOwner);
    // The newer acceleration applies to the whole combined span.
    const FVector SentAcceleration = NewMove->Acceleration;
    // Measured between time stamps, not summed from deltas, so it is rounded like a single move.
    // With a start at 10.00 and stamps 10.02, 10.04 and 10.06, the first merge covers 0.04 and the
    // second 0.06.
    const float CombinedDeltaTime = ClientData.CurrentTimeStamp - ClientData.NewestMoveStartTimeStamp;
    Pending->Clear();
    Pending->SetMoveFor(CharacterOwner, CombinedDeltaTime, SentAcceleration, ClientData);
    PerformMovement(CombinedDeltaTime);
    Pending->PostUpdate(CharacterOwner, FSavedMove_Character::EPostUpdateMode::Record);
    ++ClientData.MovesCombined;
    ClientData.FreeMoves.push_back(NewMove);
    return true;
}

// Created on first request, which is why a const method may fill the member. The component keeps
// ownership of the returned object.
FNetworkPredictionData_Client_Character* UCharacterMovementComponent::GetPredictionData_Client() const
{
    if (!ClientPredictionData)
    {
        ClientPredictionData = std::make_unique<FNetworkPredictionData_Client_Character>(*this);
    }
    return ClientPredictionData.get();
}

void UCharacterMovementComponent::UpdateFromCompressedFlags(uint8 Flags)
{
    if (!CharacterOwner)
    {
        return;
    }
    // Read before the flag is overwritten: only a change from released to pressed resets the hold
    // time, so a jump held over several moves keeps counting.
    const bool bWasPressingJump = CharacterOwner->bPressedJump;
    CharacterOwner->bPressedJump = (Flags & FSavedMove_Character::FLAG_JumpPressed) != 0;
    bWantsToCrouch = (Flags & FSavedMove_Character::FLAG_WantsToCrouch) != 0;
    // A fresh press starts its hold time here too.
    if (!bWasPressingJump && CharacterOwner->bPressedJump)
    {
        CharacterOwner->JumpKeyHoldTime = 0.0f;
    }
}

void UCharacterMovementComponent::PerformMovement(float DeltaSeconds)
{
    if (!HasValidData())
    {
        return;
    }
    // Crouching comes first so that the physics sweeps the capsule at its new size.
    UpdateCharacterStateBeforeMovement(DeltaSeconds);
    HandlePendingLaunch();
    // PhysFalling counts its extra apex sub-steps here. The limit holds for the whole move,
    // including any physics restarted after a landing.
    NumJumpApexAttempts = 0;
    StartNewPhysics(DeltaSeconds, 0);
    // Landing, impact and mode hooks run inside the physics and may have invalidated the
    // character.
    if (!HasValidData())
    {
        return;
    }
    UpdateCharacterStateAfterMovement(DeltaSeconds);
    PhysicsRotation(DeltaSeconds);
    CharacterOwner->PublishMovementForProxies();
}

float UCharacterMovementComponent::GetSimulationTimeStep(float RemainingTime, int32 Iterations) const
{
    // Takes at most half of what is left, so the last step is not a tiny remainder. With a maximum
    // of 0.05, a remaining 0.08 splits into 0.04 and 0.04. Once the iterations are used up, the
    // whole remainder goes into one step.
    if (RemainingTime > MaxSimulationTimeStep && Iterations < MaxSimulationIterations)
    {
        RemainingTime = FMath::Min(MaxSimulationTimeStep, RemainingTime * 0.5f);
    }
    return FMath::Max(VNMovementDefaults::MinTickTime, RemainingTime);
}

void UCharacterMovementComponent::StartNewPhysics(float DeltaTime, int32 Iterations)
{
    // ProcessLanded calls back in here with the time left and the running count, so Iterations
    // bounds the whole move across mode changes and stops endless recursion.
    if (DeltaTime < VNMovementDefaults::MinTickTime || Iterations >= MaxSimulationIterations || !HasValidData())
    {
        return;
    }
    // Calls can nest, so the old value is restored at the end; clearing the flag would mark the
    // outer simulation as finished too early.
    const bool bWasInProgress = bMovementInProgress;
    bMovementInProgress = true;
    switch (MovementMode)
    {
    case MOVE_None: break;
    case MOVE_Walking:
    case MOVE_NavWalking: PhysWalking(DeltaTime, Iterations); break;
    case MOVE_Falling: PhysFalling(DeltaTime, Iterations); break;
    case MOVE_Custom: PhysCustom(DeltaTime, Iterations); break;
    case MOVE_Swimming:
    case MOVE_Flying:
    case MOVE_MAX:
    {
        // Not simulated here: the character keeps its velocity without gravity.
        FHitResult Hit;
        // One swept move covers the full time, with no sub-steps and no slide along what it hits.
        SafeMoveUpdatedComponent(Velocity * DeltaTime, UpdatedComponent->GetComponentQuat(), true, Hit);
        break;
    }
    }
    bMovementInProgress = bWasInProgress;
}

// With this empty body, a character in MOVE_Custom is not moved by the physics step.
void UCharacterMovementComponent::PhysCustom(float, int32)
{
}

// Modes.

void UCharacterMovementComponent::SetDefaultMovementMode()
{
    SetMovementMode(DefaultLandMovementMode);
}

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMovementMode, uint8 NewCustomMode)
{
    // The custom number only has meaning in MOVE_Custom. Zeroing it elsewhere makes a request for
    // walking with number 3 equal to plain walking, so it triggers no change.
    if (NewMovementMode != MOVE_Custom)
    {
        NewCustomMode = 0;
    }
    if (MovementMode == NewMovementMode && CustomMovementMode == NewCustomMode)
    {
        return;
    }
    const EMovementMode PrevMode = MovementMode;
    const uint8 PrevCustom = CustomMovementMode;
    // Stored before the hook runs, since the hook tests the new mode and receives the old one as
    // arguments.
    MovementMode = NewMovementMode;
    CustomMovementMode = NewCustomMode;
    OnMovementModeChanged(PrevMode, PrevCustom);
}

void UCharacterMovementComponent::OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode)
{
    if (!HasValidData())
    {
        return;
    }
    if (IsMovingOnGround())
    {
        Velocity.Z = 0.0;
        bCrouchMaintainsBaseLocation = true;
        // AdjustFloorHeight works from the floor just found, so the search has to come first.
        FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor);
        AdjustFloorHeight();
    }
    else
    {
        CurrentFloor.Clear();
        // In the air the capsule changes size around its centre; on the ground the feet stay put.
        bCrouchMaintainsBaseLocation = false;
        if (IsFalling())
        {
            CharacterOwner->Falling();
        }
    }
    if (MovementMode == MOVE_None)
    {
        Velocity = FVector(0.0, 0.0, 0.0);
        CharacterOwner->ResetJumpState();
    }
    // Called last, so the character's hook sees the velocity and floor that belong to the new
    // mode.
    CharacterOwner->OnMovementModeChanged(PreviousMovementMode, PreviousCustomMode);
}

// Speeds, gravity, jumping.

float UCharacterMovementComponent::GetGravityZ() const
{
    return Super::GetGravityZ() * GravityScale;
}

float UCharacterMovementComponent::GetMaxSpeed() const
{
    switch (MovementMode)
    {
    case MOVE_Walking:
    case MOVE_NavWalking:
    // Falling shares the walking speeds, so crouching in the air lowers the limit too.
    case MOVE_Falling: return IsCrouching() ? MaxWalkSpeedCrouched : MaxWalkSpeed;
    case MOVE_Swimming: return MaxSwimSpeed;
    case MOVE_Flying: return MaxFlySpeed;
    case MOVE_Custom: return MaxCustomMovementSpeed;
    case MOVE_None:
    case MOVE_MAX: break;
    }
    return 0.0f;
}

float UCharacterMovementComponent::GetMaxAcceleration() const
{
    return MaxAcceleration;
}

float UCharacterMovementComponent::GetMaxBrakingDeceleration() const
{
    switch (MovementMode)
    {
    case MOVE_Walking:
    case MOVE_NavWalking: return BrakingDecelerationWalking;
    case MOVE_Falling: return BrakingDecelerationFalling;
    case MOVE_Swimming: return BrakingDecelerationSwimming;
    case MOVE_Flying: return BrakingDecelerationFlying;
    case MOVE_Custom:
    case MOVE_None:
    case MOVE_MAX: break;
    }
    return 0.0f;
}

bool UCharacterMovementComponent::CanAttemptJump() const
{
    // Being in the air does not rule out a jump here. The wish to crouch does, even before the
    // capsule has shrunk.
    return NavAgentProps.bCanJump && !bWantsToCrouch && (IsMovingOnGround() || IsFalling());
}

bool UCharacterMovementComponent::DoJump(bool, float)
{
    if (!CharacterOwner || !CharacterOwner->CanJump())
    {
        return false;
    }
    // Keeps a faster rise: with a JumpZVelocity of 420, a vertical speed of 900 stays 900, while
    // -300 becomes 420.
    Velocity.Z = FMath::Max(Velocity.Z, static_cast<double>(JumpZVelocity));
    SetMovementMode(MOVE_Falling);
    return true;
}

// Launch, stop, teleport.

void UCharacterMovementComponent::Launch(const FVector& LaunchVelocity)
{
    if (MovementMode != MOVE_None)
    {
        // Only stored here and applied by the next PerformMovement. A second launch before then
        // replaces the first.
        PendingLaunchVelocity = LaunchVelocity;
    }
}

bool UCharacterMovementComponent::HandlePendingLaunch()
{
    // A launch of almost zero counts as none, so it cannot be used to stop the character.
    if (PendingLaunchVelocity.IsNearlyZero() || !HasValidData())
    {
        return false;
    }
    // The mode change still sees the pending launch, so its hooks can tell a launch from a step off.
    Velocity = PendingLaunchVelocity;
    SetMovementMode(MOVE_Falling);
    // Without this reset every later move would launch again.
    PendingLaunchVelocity = FVector(0.0, 0.0, 0.0);
    bForceNextFloorCheck = true;
    return true;
}

void UCharacterMovementComponent::StopMovementImmediately()
{
    Super::StopMovementImmediately();
}

void UCharacterMovementComponent::OnTeleported()
{
    if (!HasValidData())
    {
        return;
    }
    // Keeps a falling sub-step in progress from turning its slide distance into velocity.
    bJustTeleported = true;
    if (!IsMovingOnGround() && !IsFalling())
    {
        return;
    }
    // A local result, so CurrentFloor is replaced only by a walkable floor.
    FFindFloorResult Floor;
    FindFloor(UpdatedComponent->GetComponentLocation(), Floor);
    if (Floor.IsWalkableFloor())
    {
        CurrentFloor = Floor;
        if (IsFalling())
        {
            // The mode change finds the floor and adjusts the height itself, so only a character
            // already on the ground needs the direct call below.
            SetMovementMode(MOVE_Walking);
        }
        else
        {
            AdjustFloorHeight();
        }
    }
    else if (IsMovingOnGround())
    {
        SetMovementMode(MOVE_Falling);
    }
}

// Capsule measures and queries.

double UCharacterMovementComponent::GetCapsuleRadius() const
{
    // Requires an owner with a capsule, so callers check HasValidData first.
    return CharacterOwner->GetCapsuleComponent()->GetScaledCapsuleRadius();
}

double UCharacterMovementComponent::GetCapsuleHalfHeight() const
{
    return CharacterOwner->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
}

void UCharacterMovementComponent::InitCollisionParams(FCollisionQueryParams& OutParams, FCollisionResponseParams& OutResponse) const
{
    if (UpdatedPrimitive)
    {
        UpdatedPrimitive->InitQueryParams(OutParams, OutResponse);
    }
    // These queries start inside the character's own capsule, which would otherwise get in their
    // way.
    OutParams.AddIgnoredActor(CharacterOwner);
}

bool UCharacterMovementComponent::SweepShape(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionShape& Shape,
                                             FName Tag) const
{
    UCollisionScene* Scene = UpdatedPrimitive ? UpdatedPrimitive->GetCollisionScene() : nullptr;
    // Filled in before the scene check, so without a scene the caller gets a fresh result and not
    // leftovers from an earlier query.
    OutHit = FHitResult(Start, End);
    if (!Scene)
    {
        return false;
    }
    FCollisionQueryParams Params(Tag);
    FCollisionResponseParams Response;
    InitCollisionParams(Params, Response);
    // The identity rotation keeps the shape upright, however the component is turned.
    return Scene->SweepSingleByChannel(OutHit, Start, End, FQuat::Identity, UpdatedPrimitive->GetCollisionObjectType(), Shape, Params,
                                       Response);
}

bool UCharacterMovementComponent::SweepCapsule(FHitResult& OutHit, const FVector& Start, const FVector& End, double Radius,
                                               double HalfHeight, FName Tag) const
{
    // Equal radius and half height make a sphere, which UnCrouch uses to feel for the ground
    // below.
    return SweepShape(OutHit, Start, End, FCollisionShape::MakeCapsule(Radius, HalfHeight), Tag);
}

bool UCharacterMovementComponent::LineTrace(FHitResult& OutHit, const FVector& Start, const FVector& End, FName Tag) const
{
    // The default shape is a line: the same query as a line trace.
    return SweepShape(OutHit, Start, End, FCollisionShape(), Tag);
}

bool UCharacterMovementComponent::CapsuleOverlapsAt(const FVector& Location, double Radius, double HalfHeight, FName Tag) const
{
    UCollisionScene* Scene = UpdatedPrimitive ? UpdatedPrimitive->GetCollisionScene() : nullptr;
    if (!Scene)
    {
        // Without a scene nothing blocks, so UnCrouch takes the space as free.
        return false;
    }
    FCollisionQueryParams Params(Tag);
    FCollisionResponseParams Response;
    InitCollisionParams(Params, Response);
    return Scene->OverlapBlockingTestByChannel(Location, FQuat::Identity, UpdatedPrimitive->GetCollisionObjectType(),
                                               FCollisionShape::MakeCapsule(Radius, HalfHeight), Params, Response);
}
