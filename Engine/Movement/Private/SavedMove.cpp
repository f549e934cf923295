/*
 * Records a client's moves so they can be combined, performed again or have their end state put
 * back. SetMoveFor takes the inputs and start state before a move runs, and PostUpdate takes the
 * end state after it. The client data keeps unacknowledged moves in SavedMoves, oldest first, and
 * recycles finished records through FreeMoves.
 */
#include "Movement/SavedMove.h"

#include "Movement/Character.h"

#include "Physics/CapsuleComponent.h"

#include <algorithm>

namespace
{
// Moves combine only when their inputs point the same way (within about a degree).
constexpr double SameDirectionDot = 0.9998;
} // namespace

void FSavedMove_Character::Clear()
{
    *this = FSavedMove_Character();
}

void FSavedMove_Character::SetMoveFor(ACharacter* Character, float InDeltaTime, const FVector& NewAccel,
                                      FNetworkPredictionData_Client_Character& ClientData)
{
    const UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    TimeStamp = ClientData.CurrentTimeStamp;
    DeltaTime = InDeltaTime;
    Acceleration = NewAccel;
    ControlRotation = Character->GetControlRotation();
    StartLocation = Character->GetActorLocation();
    StartRotation = Character->GetActorRotation();
    StartVelocity = Movement->Velocity;
    StartPackedMovementMode = Movement->GetPackedMovementMode();
    bStartCrouched = Character->bIsCrouched;
    bPressedJump = Character->bPressedJump;
    bWantsToCrouch = Movement->bWantsToCrouch;
    JumpKeyHoldTime = Character->JumpKeyHoldTime;
    JumpMaxCount = Character->JumpMaxCount;
    // The count before this move's jump, as the server will see it before it runs the move.
    JumpCurrentCount = Character->JumpCurrentCountPreJump;
}

// Puts back just the jump counters, the hold time and the crouch wish. The pressed jump,
// acceleration and control rotation are not applied here, so whoever performs the move must supply
// them.
void FSavedMove_Character::PrepMoveFor(ACharacter* Character)
{
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    Character->JumpKeyHoldTime = JumpKeyHoldTime;
    Character->JumpMaxCount = JumpMaxCount;
    Character->JumpCurrentCount = JumpCurrentCount;
    Movement->bWantsToCrouch = bWantsToCrouch;
}

void FSavedMove_Character::PostUpdate(ACharacter* Character, EPostUpdateMode)
{
    const UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    SavedLocation = Character->GetActorLocation();
    SavedRotation = Character->GetActorRotation();
    SavedVelocity = Movement->Velocity;
    EndPackedMovementMode = Movement->GetPackedMovementMode();
    const UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    EndRelativeLocation = Capsule->GetRelativeLocation();
    EndRelativeRotation = Capsule->GetRelativeRotation();
    EndFloor = Movement->CurrentFloor;
    // The size is stored along with bEndCrouched, so that RestoreEndState brings back a capsule
    // that matches the crouch state.
    EndCapsuleRadius = Capsule->GetUnscaledCapsuleRadius();
    EndCapsuleHalfHeight = Capsule->GetUnscaledCapsuleHalfHeight();
    bEndCrouched = Character->bIsCrouched;
}

void FSavedMove_Character::RestoreEndState(ACharacter* Character) const
{
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    Capsule->SetCapsuleSize(EndCapsuleRadius, EndCapsuleHalfHeight);
    Capsule->SetRelativeLocationAndRotation(EndRelativeLocation, EndRelativeRotation);
    Character->bIsCrouched = bEndCrouched;
    Movement->Velocity = SavedVelocity;
    // Writes the mode fields directly instead of calling SetMovementMode, so restoring does not
    // itself raise a mode change. It must precede the ground check below, which reads
    // MovementMode.
    UnpackMovementMode(EndPackedMovementMode, Movement->MovementMode, Movement->CustomMovementMode);
    // What a mode change would have set for this mode.
    Movement->bCrouchMaintainsBaseLocation = Movement->IsMovingOnGround();
    Movement->CurrentFloor = EndFloor;
}

bool FSavedMove_Character::CanCombineWith(const FSavedMovePtr& NewMove, ACharacter*, float MaxDelta) const
{
    if (!NewMove || bForceNoCombine || NewMove->bForceNoCombine)
    {
        return false;
    }
    // The combined move would last as long as both together, and that may not exceed MaxDelta;
    // exactly MaxDelta is still allowed.
    if (DeltaTime + NewMove->DeltaTime > MaxDelta)
    {
        return false;
    }
    const bool bZero = Acceleration.IsNearlyZero();
    const bool bNewZero = NewMove->Acceleration.IsNearlyZero();
    // An idle move and an accelerating one never combine; past this check both have a direction or
    // neither does.
    if (bZero != bNewZero)
    {
        return false;
    }
    // Both vectors are normalized, so only direction counts: half and full input the same way pass
    // this test.
    if (!bZero && Acceleration.GetSafeNormal().Dot(NewMove->Acceleration.GetSafeNormal()) < SameDirectionDot)
    {
        return false;
    }
    // The new move must start in the mode this one both started and ended in, so a mode change
    // during or between them keeps them apart.
    return bPressedJump == NewMove->bPressedJump && bWantsToCrouch == NewMove->bWantsToCrouch &&
           StartPackedMovementMode == NewMove->StartPackedMovementMode && EndPackedMovementMode == NewMove->StartPackedMovementMode &&
           JumpCurrentCount == NewMove->JumpCurrentCount && JumpMaxCount == NewMove->JumpMaxCount;
}

uint8 FSavedMove_Character::GetCompressedFlags() const
{
    // Only the jump and crouch bits can be set here; the rest stay 0.
    uint8 Flags = 0;
    if (bPressedJump)
    {
        Flags |= FLAG_JumpPressed;
    }
    if (bWantsToCrouch)
    {
        Flags |= FLAG_WantsToCrouch;
    }
    return Flags;
}

FNetworkPredictionData_Client_Character::FNetworkPredictionData_Client_Character(const UCharacterMovementComponent&)
{
}

FSavedMovePtr FNetworkPredictionData_Client_Character::AllocateNewMove()
{
    return std::make_shared<FSavedMove_Character>();
}

FSavedMovePtr FNetworkPredictionData_Client_Character::CreateSavedMove()
{
    if (FreeMoves.empty())
    {
        return AllocateNewMove();
    }
    FSavedMovePtr Move = FreeMoves.back();
    FreeMoves.pop_back();
    // A recycled record still holds its last move, so it is reset here; otherwise an old
    // bForceNoCombine, for example, would carry over.
    Move->Clear();
    return Move;
}

void FNetworkPredictionData_Client_Character::AddSavedMove(const FSavedMovePtr& Move)
{
    SavedMoves.push_back(Move);
    // Past the limit the oldest moves are given up without an acknowledgement and can no longer be
    // found for a replay. Their records may be handed out again by CreateSavedMove, so a pointer
    // kept to one can see its contents change.
    while (static_cast<int32>(SavedMoves.size()) > MaxSavedMoveCount)
    {
        FreeMoves.push_back(SavedMoves.front());
        SavedMoves.erase(SavedMoves.begin());
    }
}

void FNetworkPredictionData_Client_Character::AckMove(float TimeStamp)
{
    // Finds the first move newer than TimeStamp, which relies on SavedMoves being in ascending
    // time order. With stamps 1.0, 1.1 and 1.2, acknowledging 1.1 frees the first two. An older,
    // late acknowledgement frees nothing, and one past the newest frees all.
    const auto Acked = std::find_if(SavedMoves.begin(), SavedMoves.end(), [TimeStamp](const FSavedMovePtr& Move) { return Move->TimeStamp > TimeStamp; });
    // Copied to the free list before the erase, which removes these entries and invalidates Acked.
    FreeMoves.insert(FreeMoves.end(), SavedMoves.begin(), Acked);
    SavedMoves.erase(SavedMoves.begin(), Acked);
}
