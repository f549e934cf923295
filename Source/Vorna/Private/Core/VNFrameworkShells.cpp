/*
 * Applies the class implementation macro to the game state and player state.
 */
#include "Core/VNGameState.h"
#include "Core/VNPlayerState.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AVNGameState)
VN_IMPLEMENT_CLASS(AVNPlayerState)
