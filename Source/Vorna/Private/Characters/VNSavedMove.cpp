// FVNSavedMove: the player movement's input and state kept with each saved move.
#include "Vorna/Characters/VNSavedMove.h"

#include "Vorna/Characters/VNMovementComponent.h"

#include "Movement/Character.h"

namespace
{
// Character must not be null; callers test the returned movement component instead.
UVNMovementComponent* PlayerMovement(ACharacter* Character)
{
    return Character->GetCharacterMovement<UVNMovementComponent>();
}
} // namespace

// Assigning a fresh move resets the base class's fields along with the input and both states.
void FVNSavedMove::Clear()
{
    *this = FVNSavedMove();
}

void FVNSavedMove::SetMoveFor(ACharacter* Character, float InDeltaTime, const FVector& NewAccel,
                              FNetworkPredictionData_Client_Character& ClientData)
{
    Super::SetMoveFor(Character, InDeltaTime, NewAccel, ClientData);
    if (const UVNMovementComponent* Movement = PlayerMovement(Character))
    {
        // Gathered afresh, since the movement component stores its own gathered input only during
        // the per-move update.
        Input = Movement->GatherMoveInput();
        StartState = Movement->GetMoveState();
    }
}

void FVNSavedMove::PrepMoveFor(ACharacter* Character)
{
    Super::PrepMoveFor(Character);
    if (UVNMovementComponent* Movement = PlayerMovement(Character))
    {
        // The per-move update gathers from this input again, so a replayed move sees its recorded
        // sprint, jump-held and roll flags.
        Movement->SetMoveInput(Input);
    }
}

void FVNSavedMove::PostUpdate(ACharacter* Character, EPostUpdateMode PostUpdateMode)
{
    Super::PostUpdate(Character, PostUpdateMode);
    if (const UVNMovementComponent* Movement = PlayerMovement(Character))
    {
        // Taken after the move has run; RestoreEndState later hands this state back to the
        // movement component.
        EndState = Movement->GetMoveState();
    }
}

void FVNSavedMove::RestoreEndState(ACharacter* Character) const
{
    Super::RestoreEndState(Character);
    if (UVNMovementComponent* Movement = PlayerMovement(Character))
    {
        Movement->RestoreMoveState(EndState);
    }
}

bool FVNSavedMove::CanCombineWith(const FSavedMovePtr& NewMove, ACharacter* Character, float MaxDelta) const
{
    const auto* Newer = dynamic_cast<const FVNSavedMove*>(NewMove.get());
    // A null or foreign move fails the cast and is not combined. A roll request on either side
    // also keeps the moves apart, since it belongs to one move.
    if (!Newer || Input.bSprintHeld != Newer->Input.bSprintHeld || Input.bJumpHeld != Newer->Input.bJumpHeld ||
        Input.bRollRequested || Newer->Input.bRollRequested)
    {
        return false;
    }
    // Nothing under way at the older move's start.
    const FVNMoveState& Older = StartState;
    if (Older.RollTimeLeft > 0.0f || Older.SlideTimeLeft > 0.0f || Older.MantleDuration > 0.0f)
    {
        return false;
    }
    // Both moves must end in the same mode and jump phase with no buffered jump, because the
    // buffer's countdown decides in which move it can fire.
    if (EndPackedMovementMode != Newer->EndPackedMovementMode || EndState.bJumpRising != Newer->EndState.bJumpRising ||
        EndState.JumpBufferLeft > 0.0f || Newer->EndState.JumpBufferLeft > 0.0f)
    {
        return false;
    }
    return Super::CanCombineWith(NewMove, Character, MaxDelta);
}

uint8 FVNSavedMove::GetCompressedFlags() const
{
    uint8 Flags = Super::GetCompressedFlags();
    // Added onto the base class's bits, which stay as they were.
    Flags |= Input.bSprintHeld ? FLAG_Sprint : 0;
    Flags |= Input.bJumpHeld ? FLAG_JumpHeld : 0;
    Flags |= Input.bRollRequested ? FLAG_Roll : 0;
    return Flags;
}

FSavedMovePtr FVNClientPredictionData::AllocateNewMove()
{
    // Must be the derived type, or the cast in CanCombineWith would refuse every merge.
    return std::make_shared<FVNSavedMove>();
}
