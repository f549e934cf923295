// FVNSavedMove: the player movement's input and state kept with each saved move.
#include "Vorna/Characters/VNSavedMove.h"

#include "Vorna/Characters/VNMovementComponent.h"

#include "Movement/Character.h"

namespace
{
UVNMovementComponent* PlayerMovement(ACharacter* Character)
{
    return Character->GetCharacterMovement<UVNMovementComponent>();
}
} // namespace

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
        Input = Movement->GatherMoveInput();
    }
}

void FVNSavedMove::PrepMoveFor(ACharacter* Character)
{
    Super::PrepMoveFor(Character);
    if (UVNMovementComponent* Movement = PlayerMovement(Character))
    {
        Movement->SetMoveInput(Input);
    }
}

void FVNSavedMove::PostUpdate(ACharacter* Character, EPostUpdateMode PostUpdateMode)
{
    Super::PostUpdate(Character, PostUpdateMode);
    if (const UVNMovementComponent* Movement = PlayerMovement(Character))
    {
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

FSavedMovePtr FVNClientPredictionData::AllocateNewMove()
{
    return std::make_shared<FVNSavedMove>();
}
