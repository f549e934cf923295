/*
 * Registers the player settings' fields with the reflection system.
 */
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNPlayerSettings, VN_SETTING_FIELDS(VN_PLAYER_SETTINGS))
