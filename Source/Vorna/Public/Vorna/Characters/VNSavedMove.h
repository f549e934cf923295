// FVNSavedMove: an owning client's saved move of the player movement. Beyond
// the engine's move it keeps the move's input (given back before the move is
// performed again) and the whole predicted state the move ended in (put back
// before the moves after it are replayed). FVNClientPredictionData makes these
// moves for UVNMovementComponent, which owns that prediction data.
#pragma once
#include "Vorna/Characters/VNMoveInput.h"
#include "Vorna/Characters/VNMoveState.h"

#include "Movement/SavedMove.h"

class FVNSavedMove : public FSavedMove_Character
{
    using Super = FSavedMove_Character;

public:
    void Clear() override;
    void SetMoveFor(ACharacter* Character, float InDeltaTime, const FVector& NewAccel,
                    FNetworkPredictionData_Client_Character& ClientData) override;
    void PrepMoveFor(ACharacter* Character) override;
    void PostUpdate(ACharacter* Character, EPostUpdateMode PostUpdateMode) override;
    void RestoreEndState(ACharacter* Character) const override;

    FVNMoveInput Input;
    FVNMoveState EndState;
};

class FVNClientPredictionData : public FNetworkPredictionData_Client_Character
{
public:
    using FNetworkPredictionData_Client_Character::FNetworkPredictionData_Client_Character;

    FSavedMovePtr AllocateNewMove() override;
};
