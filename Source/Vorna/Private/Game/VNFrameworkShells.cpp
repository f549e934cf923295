/*
 * Registers the game state class with the reflection system.
 */
#include "Vorna/Game/VNGameState.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AVNGameState)
