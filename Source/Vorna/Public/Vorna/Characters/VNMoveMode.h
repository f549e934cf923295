// The player movement's own sub-modes of the engine's custom movement mode.
#pragma once
#include "Object/Enum.h"

VN_ENUM(EVNMoveMode, uint8, None, Mantle, Climb)
