// The player movement's modes: its own sub-modes of the engine's custom
// movement mode, and the manoeuvre other machines are told a player is in.
#pragma once
#include "Object/Enum.h"

VN_ENUM(EVNMoveMode, uint8, None, Mantle, Climb)

// Replicated to everyone but the owner (one byte on the wire).
VN_ENUM(EVNReplicatedMove, uint8, None, Rolling, Sliding)
