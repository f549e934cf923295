/*
 * Holds a character's capsule and movement component and passes input, jumps, crouching, launches
 * and teleports on to that component. Input is stored first and acted on later: movement input
 * adds up until it is consumed, and Jump only raises a flag that CheckJumpInput turns into a jump
 * and ClearJumpInput lets run out. Changes of movement mode reset the jump state these share. For
 * the network, the authority copies mode and velocity into replicated fields, and simulated
 * proxies apply them through the OnRep handlers, while packed moves and their answers go straight
 * to the movement component.
 */
#include "Movement/Character.h"

#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfiles.h"

#include "World/CollisionScene.h"

#include "Object/Reflection.h"

// The three replicated fields skip the owner, whose client predicts its own movement and is
// answered through the Client functions below. The jump limits are reflected here but not
// replicated.
VN_IMPLEMENT_CLASS(ACharacter,
    VN_FIELD(JumpMaxCount),
    VN_FIELD(JumpMaxHoldTime),
    VN_FIELD(bIsCrouched),
    VN_FIELD(ReplicatedMovementMode),
    VN_FIELD(ReplicatedVelocity))
VN_REPLICATION(ACharacter,
    VN_REP(ReplicatedMovementMode).Condition(ERepCondition::SkipOwner).Notify(&ThisClass::OnRep_ReplicatedMovementMode),
    VN_REP(ReplicatedVelocity).Condition(ERepCondition::SkipOwner).Quantize().Movement().Notify(&ThisClass::OnRep_ReplicatedVelocity),
    VN_REP(bIsCrouched).Condition(ERepCondition::SkipOwner).Notify(&ThisClass::OnRep_IsCrouched))

namespace
{
// How far a teleport may be moved to find room, cm.
constexpr double TeleportAdjustMaxDistance = 200.0;
} // namespace

ACharacter::ACharacter() : ACharacter(UCharacterMovementComponent::StaticClass())
{
}

// Lets a subclass choose the class of its movement component. The capsule must come first, since
// it becomes both the root and the component that the movement moves.
ACharacter::ACharacter(UClass* MovementComponentClass)
{
    bCanEverTick = true;
    CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>("CollisionCylinder");
    CapsuleComponent->SetCapsuleSize(VNMovementDefaults::CapsuleRadius, VNMovementDefaults::CapsuleHalfHeight);
    CapsuleComponent->SetCollisionProfileName(FCollisionProfiles::Pawn());
    // Other characters do not step onto this one.
    CapsuleComponent->bCanCharacterStepUpOn = false;
    SetRootComponent(CapsuleComponent);

    CharacterMovement = NewObject<UCharacterMovementComponent>(this, MovementComponentClass, "CharMoveComp");
    AddOwnedComponent(CharacterMovement);
    CharacterMovement->SetCharacterOwner(this);
    CharacterMovement->SetUpdatedComponent(CapsuleComponent);
}

FVector ACharacter::GetVelocity() const
{
    return CharacterMovement ? CharacterMovement->Velocity : FVector(0.0, 0.0, 0.0);
}

// Calls add up until ConsumeMovementInputVector runs, so forward and right input in one frame give
// a diagonal. The sum is not limited here and can be longer than 1.
void ACharacter::AddMovementInput(const FVector& WorldDirection, float ScaleValue)
{
    if (ScaleValue != 0.0f)
    {
        ControlInputVector += WorldDirection * ScaleValue;
    }
}

// Hands the collected input over once and clears it, so it can't move the character twice. The
// last value stays readable in LastControlInputVector.
FVector ACharacter::ConsumeMovementInputVector()
{
    LastControlInputVector = ControlInputVector;
    ControlInputVector = FVector(0.0, 0.0, 0.0);
    return LastControlInputVector;
}

// Only records the press and restarts the hold time; the jump itself starts in CheckJumpInput.
void ACharacter::Jump()
{
    bPressedJump = true;
    JumpKeyHoldTime = 0.0f;
}

void ACharacter::StopJumping()
{
    bPressedJump = false;
    ResetJumpState();
}

void ACharacter::ResetJumpState()
{
    bPressedJump = false;
    bWasJumping = false;
    JumpKeyHoldTime = 0.0f;
    JumpForceTimeRemaining = 0.0f;
    // In the air the counts stay, so letting go of the key in mid-jump gives no jump back. They
    // return to 0 only when this runs while not falling, as on landing.
    if (CharacterMovement && !CharacterMovement->IsFalling())
    {
        JumpCurrentCount = 0;
        JumpCurrentCountPreJump = 0;
    }
}

void ACharacter::CheckJumpInput(float)
{
    // Taken on every call, before any change below, so it holds the count from before this
    // update's jump.
    JumpCurrentCountPreJump = JumpCurrentCount;
    if (!CharacterMovement || !bPressedJump)
    {
        return;
    }
    // A first jump asked for while already falling counts as used up by the fall.
    if (JumpCurrentCount == 0 && CharacterMovement->IsFalling())
    {
        // Example: walking off a ledge with JumpMaxCount 2 raises the count to 1, and the jump
        // then makes it 2, so only one is left in the air. With JumpMaxCount 1 the fall uses up
        // the only jump.
        ++JumpCurrentCount;
    }
    const bool bDidJump = CanJump() && CharacterMovement->DoJump(bClientUpdating, 0.0f);
    // A held jump comes through here on each update with bWasJumping set. Only its first update
    // counts as a jump, starts the force time and calls OnJumped.
    if (bDidJump && !bWasJumping)
    {
        ++JumpCurrentCount;
        JumpForceTimeRemaining = GetJumpMaxHoldTime();
        OnJumped();
    }
    bWasJumping = bDidJump;
}

// Belongs after CheckJumpInput, which needs to see the press before it is cleared. With a hold
// time of 0 a press lasts one call. With 0.25 s and steps of 0.1 s the time reads 0.1, 0.2, 0.3,
// and the third call clears it. The force time and bWasJumping go one call later, through the else
// branch.
void ACharacter::ClearJumpInput(float DeltaTime)
{
    if (bPressedJump)
    {
        JumpKeyHoldTime += DeltaTime;
        // Released at once with no hold time; held jumps stay pressed until the hold runs out.
        if (JumpKeyHoldTime >= GetJumpMaxHoldTime())
        {
            bPressedJump = false;
        }
    }
    else
    {
        JumpForceTimeRemaining = 0.0f;
        bWasJumping = false;
    }
}

bool ACharacter::CanJump() const
{
    return CanJumpInternal();
}

bool ACharacter::CanJumpInternal() const
{
    return !bIsCrouched && JumpIsAllowedInternal();
}

bool ACharacter::JumpIsAllowedInternal() const
{
    if (!CharacterMovement || !CharacterMovement->CanAttemptJump())
    {
        return false;
    }
    if (!bWasJumping || GetJumpMaxHoldTime() <= 0.0f)
    {
        // A first jump from a fall needs a second jump to spare.
        if (JumpCurrentCount == 0 && CharacterMovement->IsFalling())
        {
            return JumpCurrentCount + 1 < JumpMaxCount;
        }
        return JumpCurrentCount < JumpMaxCount;
    }
    // Still holding a jump: it goes on while the hold time lasts.
    const bool bJumpKeyHeld = bPressedJump && JumpKeyHoldTime < GetJumpMaxHoldTime();
    // The jump being held is already in the count, so with JumpMaxCount 1 the count is 1 and "less
    // than" alone would cut it off after its first update. Equality is allowed for that reason.
    return bJumpKeyHeld && (JumpCurrentCount < JumpMaxCount || (bWasJumping && JumpCurrentCount == JumpMaxCount));
}

bool ACharacter::IsJumpProvidingForce() const
{
    return JumpForceTimeRemaining > 0.0f;
}

// Records only the wish on the movement component; bIsCrouched does not change here.
void ACharacter::Crouch(bool)
{
    if (CharacterMovement && CanCrouch())
    {
        CharacterMovement->bWantsToCrouch = true;
    }
}

void ACharacter::UnCrouch(bool)
{
    if (CharacterMovement)
    {
        CharacterMovement->bWantsToCrouch = false;
    }
}

// False while already crouched, so a second Crouch call changes nothing.
bool ACharacter::CanCrouch() const
{
    return !bIsCrouched && CharacterMovement && CharacterMovement->CanEverCrouch() && GetRootComponent();
}

void ACharacter::OnStartCrouch(float, float)
{
}

void ACharacter::OnEndCrouch(float, float)
{
}

// An axis without its override adds to the current velocity. At (100, 0, -50), a launch of (0, 0,
// 400) gives (100, 0, 350), and with bZOverride it gives (100, 0, 400) because the falling speed
// is dropped.
void ACharacter::LaunchCharacter(const FVector& LaunchVelocity, bool bXYOverride, bool bZOverride)
{
    if (!CharacterMovement)
    {
        return;
    }
    FVector Final = LaunchVelocity;
    const FVector Current = GetVelocity();
    if (!bXYOverride)
    {
        Final.X += Current.X;
        Final.Y += Current.Y;
    }
    if (!bZOverride)
    {
        Final.Z += Current.Z;
    }
    CharacterMovement->Launch(Final);
    // Passes on the velocity as it was asked for, not the sum that was launched.
    OnLaunched(LaunchVelocity, bXYOverride, bZOverride);
}

void ACharacter::Landed(const FHitResult& Hit)
{
    LandedDelegate.Broadcast(Hit);
}

void ACharacter::OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode)
{
    // A jump in progress survives the change into its own fall; anything else resets it.
    if (!bPressedJump || !CharacterMovement->IsFalling())
    {
        // Walking off a ledge without a press also gets here, but the character is falling by
        // then, so the reset leaves the jump counts alone.
        ResetJumpState();
    }
    MovementModeChangedDelegate.Broadcast(this, PrevMovementMode, PreviousCustomMode);
}

void ACharacter::BeginPlay()
{
    Super::BeginPlay();
    PlayStart = GetActorTransform();
}

// Puts the character back where it was when play began. Stopping the movement keeps the speed of
// the fall from carrying on at the start point.
void ACharacter::FellOutOfWorld()
{
    TeleportTo(PlayStart.GetLocation(), PlayStart.Rotator());
    if (CharacterMovement)
    {
        CharacterMovement->StopMovementImmediately();
    }
}

// Returns false with the actor left where it was when the place is taken and no room is found
// within 200 cm, or when the move itself fails. Without a collision scene or movement component
// the destination is used unchecked.
bool ACharacter::TeleportTo(const FVector& DestLocation, const FRotator& DestRotation)
{
    FVector Destination = DestLocation;
    if (UCollisionScene* Scene = UCollisionScene::Get(GetWorld()); Scene && CharacterMovement)
    {
        FCollisionQueryParams Params(FName("TeleportTo"));
        FCollisionResponseParams Response;
        FCollisionQuery Query = CharacterMovement->MakeUpdatedQuery(DestLocation, Params, Response);
        // The overlap is tested with the rotation the character will have on arrival, not its
        // present one.
        Query.Rotation = DestRotation.Quaternion();
        // A free spot skips the search and keeps DestLocation as it is; otherwise FindFreeLocation
        // writes the adjusted spot to Destination.
        if (Scene->Overlap(Query, nullptr, true) && !Scene->FindFreeLocation(Query, TeleportAdjustMaxDistance, Destination))
        {
            return false;
        }
    }
    if (!SetActorLocationAndRotation(Destination, DestRotation))
    {
        return false;
    }
    if (CharacterMovement)
    {
        // Told only after the actor has really moved, so a failed teleport leaves the movement
        // component undisturbed.
        CharacterMovement->OnTeleported();
    }
    return true;
}

// Client prediction: the movement component does the work.

void ACharacter::ServerMovePacked_Implementation(const TArray<FQuantizedNetworkMove>& Moves, float ClientAnsweredTimeStamp)
{
    // An over-long list is refused whole: not even read back.
    if (!CharacterMovement || Moves.size() > static_cast<size_t>(VNNetworkMoves::MaxMovesPerPacket))
    {
        return;
    }
    // The moves are turned back from their quantized form in the order they came, then handed over
    // as one list.
    TArray<FCharacterNetworkMove> Received;
    Received.reserve(Moves.size());
    for (const FQuantizedNetworkMove& Move : Moves)
    {
        Received.push_back(VNNetworkMoves::Dequantize(Move));
    }
    CharacterMovement->ServerMovePacked(Received, ClientAnsweredTimeStamp);
}

void ACharacter::ClientAckGoodMove_Implementation(float TimeStamp)
{
    if (CharacterMovement)
    {
        CharacterMovement->ClientAckGoodMove(TimeStamp);
    }
}

void ACharacter::ClientAdjustPosition_Implementation(float TimeStamp, const FVector& Location, const FVector& NewVelocity,
                                                     uint8 PackedMovementMode)
{
    if (CharacterMovement)
    {
        CharacterMovement->ClientAdjustPosition(TimeStamp, Location, NewVelocity, PackedMovementMode);
    }
}

// Simulated copies.

void ACharacter::PublishMovementForProxies()
{
    // Only the authority writes these fields; on any other copy they hold what the network
    // delivered. They are plain copies, so a change of mode or velocity is not published until
    // this runs again.
    if (CharacterMovement && HasAuthority())
    {
        ReplicatedMovementMode = CharacterMovement->GetPackedMovementMode();
        ReplicatedVelocity = CharacterMovement->Velocity;
    }
}

// On a simulated proxy the movement component takes the new place as a correction to smooth, and
// the base class's handling is skipped. Other roles, or a component without valid data, get the
// base behaviour.
void ACharacter::PostNetReceiveLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    if (CharacterMovement && CharacterMovement->HasValidData() && GetLocalRole() == ENetRole::SimulatedProxy)
    {
        CharacterMovement->SmoothCorrection(Location, Rotation);
        return;
    }
    Super::PostNetReceiveLocationAndRotation(Location, Rotation);
}

void ACharacter::OnRep_ReplicatedMovementMode()
{
    if (CharacterMovement && GetLocalRole() == ENetRole::SimulatedProxy)
    {
        // Taken as it is: a simulated copy runs none of the mode's own rules.
        UnpackMovementMode(ReplicatedMovementMode, CharacterMovement->MovementMode, CharacterMovement->CustomMovementMode);
    }
}

void ACharacter::OnRep_ReplicatedVelocity()
{
    if (CharacterMovement && GetLocalRole() == ENetRole::SimulatedProxy)
    {
        // Goes through the component's smoothing and is not written straight to Velocity, unlike
        // the movement mode above.
        CharacterMovement->SmoothNewVelocity(ReplicatedVelocity);
    }
}

void ACharacter::OnRep_IsCrouched()
{
    if (!CharacterMovement || GetLocalRole() != ENetRole::SimulatedProxy)
    {
        return;
    }
    // The field already holds the new value when this runs. The component's own Crouch and
    // UnCrouch are called directly, not through the bWantsToCrouch wish, because the server has
    // already decided.
    if (bIsCrouched)
    {
        CharacterMovement->Crouch(true);
    }
    else
    {
        CharacterMovement->UnCrouch(true);
    }
}
