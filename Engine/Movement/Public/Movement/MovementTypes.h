// Movement vocabulary: the character's movement modes, the floor under it as
// the floor search found it, and the packing of a mode with its custom
// sub-mode into one byte (what saved moves and replication compare).
#pragma once
#include "World/HitResult.h"

#include "Core/CoreTypes.h"

enum EMovementMode : uint8
{
    MOVE_None,
    MOVE_Walking,
    MOVE_NavWalking,
    MOVE_Falling,
    MOVE_Swimming,
    MOVE_Flying,
    // A game's own modes; the custom sub-mode byte tells them apart.
    MOVE_Custom,
    MOVE_MAX,
};

const char* LexToString(EMovementMode Mode);

// Mode in the low four bits, custom sub-mode (0 to 15) in the high four.
uint8 PackMovementMode(EMovementMode Mode, uint8 CustomMode);
void UnpackMovementMode(uint8 Packed, EMovementMode& OutMode, uint8& OutCustomMode);

struct FFindFloorResult
{
    bool bBlockingHit = false;
    bool bWalkableFloor = false;
    // The floor came from the line trace below the centre, not the capsule sweep.
    bool bLineTrace = false;
    // Distance from the capsule's bottom to the floor by the sweep (negative when inside it), cm.
    float FloorDist = 0.0f;
    // The same by the line trace, when one was made.
    float LineDist = 0.0f;
    FHitResult HitResult;

    bool IsWalkableFloor() const { return bBlockingHit && bWalkableFloor; }
    float GetDistanceToFloor() const { return bLineTrace ? LineDist : FloorDist; }
    void Clear() { *this = FFindFloorResult(); }
    void SetFromSweep(const FHitResult& Hit, float SweepFloorDist, bool bIsWalkable);
    void SetFromLineTrace(const FHitResult& Hit, float SweepFloorDist, float LineFloorDist, bool bIsWalkable);
};

// A step-up that already found the floor it stepped onto.
struct FStepDownResult
{
    bool bComputedFloor = false;
    FFindFloorResult FloorResult;
};
