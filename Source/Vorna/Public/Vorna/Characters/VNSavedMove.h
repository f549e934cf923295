// FVNSavedMove: an owning client's saved move of the player movement. Beyond
// the engine's move it keeps the move's input (given back before the move is
// performed again) and the whole predicted state the move ended in (put back
// before the moves after it are replayed, and after a correction with the
// server's position: so a pending action chosen by the jump buffer is kept).
// The held inputs travel to the server as compressed-flag bits. FVNClientPredictionData makes these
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
    // Never merged across a change of sprint or held jump, a roll request, a roll, slide or mantle
    // under way, a change of the end mode or of the rising jump, or a live jump buffer.
    bool CanCombineWith(const FSavedMovePtr& NewMove, ACharacter* Character, float MaxDelta) const override;
    // The engine's bits with sprint 0x10, jump held 0x20 and roll 0x40; 0x80 stays clear.
    uint8 GetCompressedFlags() const override;

    static constexpr uint8 FLAG_Sprint = FLAG_Custom_0;
    static constexpr uint8 FLAG_JumpHeld = FLAG_Custom_1;
    static constexpr uint8 FLAG_Roll = FLAG_Custom_2;

    FVNMoveInput Input;
    // The state before the move (what its combining rule reads) and after it.
    FVNMoveState StartState;
    FVNMoveState EndState;
};

class FVNClientPredictionData : public FNetworkPredictionData_Client_Character
{
public:
    using FNetworkPredictionData_Client_Character::FNetworkPredictionData_Client_Character;

    FSavedMovePtr AllocateNewMove() override;
};
