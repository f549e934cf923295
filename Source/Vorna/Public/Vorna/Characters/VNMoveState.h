// FVNMoveState: every piece of the player's movement that one move changes and
// a later move reads — stamina, the roll and slide, mantling and climbing, what
// a jump press chose and the jump's own timers. The movement component owns the
// one value; a saved move copies it whole and puts it back whole, so a replay
// starts from exactly what the earlier move left. A field added here is
// predicted and replayed with the rest.
#pragma once
#include "World/HitResult.h"

#include "Core/Vector.h"

#include "Object/Enum.h"

#include <array>

// What a jump press chose, carried out at the next update.
VN_ENUM(EVNPendingAction, uint8, None, JumpOffWall, Mantle, Climb)

struct FVNMoveState
{
    float Stamina = 100.0f;
    // Seconds since stamina was last spent.
    float StaminaRestClock = 0.0f;
    bool bExhausted = false;
    float RollTimeLeft = 0.0f;
    float RollCooldownLeft = 0.0f;
    FVector RollDirection = FVector(1.0, 0.0, 0.0);
    float SlideTimeLeft = 0.0f;
    float SlideCooldownLeft = 0.0f;
    float MantleElapsed = 0.0f;
    float MantleDuration = 0.0f;
    std::array<FVector, 4> MantlePath{};
    FVector ClimbNormal = FVector(1.0, 0.0, 0.0);
    EVNPendingAction PendingAction = EVNPendingAction::None;
    FVector PendingMantleTarget = FVector(0.0, 0.0, 0.0);
    FHitResult PendingClimbHit;
    float RegrabLeft = 0.0f;
    bool bJumpRising = false;
    bool bJumped = false;
    float AirTime = 0.0f;
    // Horizontal speed (cm/s) when the current fall began.
    float TakeoffSpeed = 0.0f;
    bool bAirBrakeAllowed = false;
    float JumpBufferLeft = 0.0f;
};
