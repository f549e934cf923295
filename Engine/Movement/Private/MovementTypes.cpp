/*
 * Names movement modes, packs a mode and its custom mode into one byte and back, and fills floor
 * results from a sweep or a line trace.
 */
#include "Movement/MovementTypes.h"

const char* LexToString(EMovementMode Mode)
{
    switch (Mode)
    {
    case MOVE_None: return "None";
    case MOVE_Walking: return "Walking";
    case MOVE_NavWalking: return "NavWalking";
    case MOVE_Falling: return "Falling";
    case MOVE_Swimming: return "Swimming";
    case MOVE_Flying: return "Flying";
    case MOVE_Custom: return "Custom";
    case MOVE_MAX: break;
    }
    return "Unknown";
}

uint8 PackMovementMode(EMovementMode Mode, uint8 CustomMode)
{
    // The mode takes the low four bits and the custom mode the high four, so custom mode 3 adds
    // 0x30 and a custom mode above 15 loses its upper bits.
    return static_cast<uint8>((Mode & 0x0F) | ((CustomMode & 0x0F) << 4));
}

void UnpackMovementMode(uint8 Packed, EMovementMode& OutMode, uint8& OutCustomMode)
{
    const uint8 Mode = Packed & 0x0F;
    // A value at or past MOVE_MAX becomes MOVE_None, which also makes the next line drop its
    // custom bits.
    OutMode = Mode < MOVE_MAX ? static_cast<EMovementMode>(Mode) : MOVE_None;
    OutCustomMode = OutMode == MOVE_Custom ? static_cast<uint8>(Packed >> 4) : 0;
}

void FFindFloorResult::SetFromSweep(const FHitResult& Hit, float SweepFloorDist, bool bIsWalkable)
{
    bBlockingHit = Hit.IsValidBlockingHit();
    bWalkableFloor = bIsWalkable;
    bLineTrace = false;
    FloorDist = SweepFloorDist;
    LineDist = 0.0f;
    HitResult = Hit;
}

void FFindFloorResult::SetFromLineTrace(const FHitResult& Hit, float SweepFloorDist, float LineFloorDist, bool bIsWalkable)
{
    HitResult = Hit;
    bBlockingHit = Hit.IsValidBlockingHit();
    bWalkableFloor = bIsWalkable;
    bLineTrace = true;
    FloorDist = SweepFloorDist;
    LineDist = LineFloorDist;
}
