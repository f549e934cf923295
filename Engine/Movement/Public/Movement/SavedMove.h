// Saved moves for client prediction: before an owning client performs a move,
// the move's inputs and the character's starting state are saved; the net
// layer sends the move to the server with its compressed flags, and after a
// correction replays the moves the server has not acknowledged (PrepMoveFor
// restores a move's starting state before it is performed again). A move also
// records the state it ended in, so that a replay can start exactly where an
// earlier move left the character (RestoreEndState). Game movement components
// extend the move with their own state.
#pragma once
#include "Movement/MovementTypes.h"

#include "Core/CoreTypes.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"

#include <memory>
#include <vector>

class ACharacter;
class FNetworkPredictionData_Client_Character;
class FSavedMove_Character;
class UCharacterMovementComponent;

using FSavedMovePtr = std::shared_ptr<FSavedMove_Character>;

class FSavedMove_Character
{
public:
    enum ECompressedFlags : uint8
    {
        FLAG_JumpPressed = 0x01,
        FLAG_WantsToCrouch = 0x02,
        FLAG_Reserved_1 = 0x04,
        FLAG_Reserved_2 = 0x08,
        FLAG_Custom_0 = 0x10,
        FLAG_Custom_1 = 0x20,
        FLAG_Custom_2 = 0x40,
        FLAG_Custom_3 = 0x80,
    };

    enum class EPostUpdateMode : uint8
    {
        Record,
        Replay,
    };

    FSavedMove_Character() = default;
    virtual ~FSavedMove_Character() = default;

    // Back to an unused move.
    virtual void Clear();
    // Saves the move's inputs and the character's state before it is performed.
    virtual void SetMoveFor(ACharacter* Character, float InDeltaTime, const FVector& NewAccel,
                            FNetworkPredictionData_Client_Character& ClientData);
    // Puts the saved starting state back before the move is performed again.
    virtual void PrepMoveFor(ACharacter* Character);
    // Records where the move ended.
    virtual void PostUpdate(ACharacter* Character, EPostUpdateMode PostUpdateMode);
    // Puts the character back as the move left it, without a sweep or a mode-change notice: the
    // state the moves after this one are replayed from.
    virtual void RestoreEndState(ACharacter* Character) const;
    // Whether NewMove may be sent merged into this (older) one.
    virtual bool CanCombineWith(const FSavedMovePtr& NewMove, ACharacter* Character, float MaxDelta) const;
    virtual uint8 GetCompressedFlags() const;

    float TimeStamp = 0.0f;
    float DeltaTime = 0.0f;
    FVector Acceleration = FVector(0.0, 0.0, 0.0);
    // The controller's rotation when the move was made (the server and a replay turn the body by it).
    FRotator ControlRotation = FRotator(0.0, 0.0, 0.0);
    FVector StartLocation = FVector(0.0, 0.0, 0.0);
    FRotator StartRotation = FRotator(0.0, 0.0, 0.0);
    FVector StartVelocity = FVector(0.0, 0.0, 0.0);
    uint8 StartPackedMovementMode = 0;
    bool bStartCrouched = false;
    FVector SavedLocation = FVector(0.0, 0.0, 0.0);
    FRotator SavedRotation = FRotator(0.0, 0.0, 0.0);
    FVector SavedVelocity = FVector(0.0, 0.0, 0.0);
    uint8 EndPackedMovementMode = 0;
    // The rest of the end, exactly as the character holds it (the root's own relative placement).
    FVector EndRelativeLocation = FVector(0.0, 0.0, 0.0);
    FRotator EndRelativeRotation = FRotator(0.0, 0.0, 0.0);
    FFindFloorResult EndFloor;
    double EndCapsuleRadius = 0.0;
    double EndCapsuleHalfHeight = 0.0;
    bool bEndCrouched = false;
    bool bPressedJump = false;
    bool bWantsToCrouch = false;
    bool bForceNoCombine = false;
    float JumpKeyHoldTime = 0.0f;
    int32 JumpMaxCount = 1;
    int32 JumpCurrentCount = 0;
};

// The owning client's record of its moves.
class FNetworkPredictionData_Client_Character
{
public:
    explicit FNetworkPredictionData_Client_Character(const UCharacterMovementComponent& Movement);
    virtual ~FNetworkPredictionData_Client_Character() = default;

    // A new move of the component's own kind.
    virtual FSavedMovePtr AllocateNewMove();
    // A cleared move, from the pool when one is free.
    FSavedMovePtr CreateSavedMove();
    // Keeps the move until the server acknowledges it (the oldest go beyond MaxSavedMoveCount).
    void AddSavedMove(const FSavedMovePtr& Move);
    // Drops every move up to and including TimeStamp.
    void AckMove(float TimeStamp);

    std::vector<FSavedMovePtr> SavedMoves;
    std::vector<FSavedMovePtr> FreeMoves;
    float CurrentTimeStamp = 0.0f;
    // The newest move the server has answered (acknowledged or corrected).
    float LastAckedTimeStamp = 0.0f;
    // The time stamp the newest saved move started from (the server's clock of the client before it).
    float NewestMoveStartTimeStamp = 0.0f;
    // The newest move sent, and the world time it went.
    float LastSentTimeStamp = 0.0f;
    double LastSendTime = -1.0e9;
    int32 CorrectionsReceived = 0;
    // Moves performed again as one with the move before them, waiting to be sent.
    int32 MovesCombined = 0;
    double LastCorrectionTime = -1.0e9;
    int32 MaxSavedMoveCount = 96;
    // The longest a combined move may be, s.
    float MaxMoveDeltaTime = 0.125f;
};
