// FVNMoveInput: what the player asks of one move of the player movement. The
// character writes the held inputs through the movement's named operations
// between moves; the jump press and the crouch wish stay where the engine
// keeps them (the character's jump state, the movement's crouch wish) and are
// copied in at the start of each move, so that the move reads its whole input
// from this one value. A saved move keeps it and gives it back for a replay.
#pragma once
#include "Core/CoreTypes.h"

struct FVNMoveInput
{
    bool bSprintHeld = false;
    bool bCrouchHeld = false;
    bool bJumpPressed = false;
    bool bJumpHeld = false;
    // A dodge roll asked for; it stays asked for until a roll starts or the player cannot act.
    bool bRollRequested = false;

    bool operator==(const FVNMoveInput&) const = default;
};
